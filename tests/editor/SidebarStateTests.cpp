// SPDX-License-Identifier: MIT
#include "editor/LayerListState.h"
#include "editor/ProfileSectionState.h"
#include "editor/SidebarStatus.h"

#include "editing/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

using Dot = SidebarStatus::Dot;

// The four values after the name are passed to SidebarStatus::of in the same order. GoogleTest
// builds the test's name from the name field, so it must be unique within the suite and consist of
// letters and digits.
struct StatusCase {
    const char* name;
    bool trusted;
    bool enabled;
    std::optional<LorvoProblem> problem;
    bool active;
    SidebarStatus expected;
};

class SidebarStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The order of precedence is missing access, then switched off, then a problem, then active. A
// condition further down must not show through one above it.
TEST_P(SidebarStatusTest, ChoosesTheFirstTextThatAppliesAndItsDot) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(SidebarStatus::of(c.trusted, c.enabled, c.problem, c.active), c.expected);
}

// Several rows set two conditions at once to pin the order: with secureInput and enabled false the
// text is "Off", and with secureInput and active true the problem still wins. Without a problem
// the text is "Active" either way, and only the dot waits for the active flag: tertiary before,
// green after.
INSTANTIATE_TEST_SUITE_P(
    States, SidebarStatusTest,
    ::testing::Values(
        StatusCase{"UntrustedAndOff", false, false, {}, false, {"Needs input access", Dot::orange}},
        StatusCase{
            "UntrustedWithProblem", false, true, LorvoProblem::notRunning, false, {"Needs input access", Dot::orange}},
        StatusCase{"Off", true, false, {}, false, {"Off", Dot::tertiary}},
        StatusCase{"OffHidesAProblem", true, false, LorvoProblem::secureInput, false, {"Off", Dot::tertiary}},
        StatusCase{"NotRunning", true, true, LorvoProblem::notRunning, false, {"Not running", Dot::orange}},
        StatusCase{
            "SecureInput", true, true, LorvoProblem::secureInput, true, {"Blocked by Secure Input", Dot::orange}},
        StatusCase{"CapsLock",
                   true,
                   true,
                   LorvoProblem::capsLockUnavailable,
                   true,
                   {"Caps Lock layers aren't working", Dot::orange}},
        StatusCase{"Active", true, true, {}, true, {"Active", Dot::green}},
        StatusCase{"ActiveTextBeforeTheModelSaysSo", true, true, {}, false, {"Active", Dot::tertiary}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The empty braces are the modifiers of the binding, so the mapping sends the bare key.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Without the last argument the trigger asks for no modifiers, which is what makes two layers on
// the same key count as sharing it below.
Layer triggered(const std::string& name, TriggerKey key, std::vector<ModifierRequirement> modifiers = {}) {
    Layer layer = Layer::make(1);
    layer.name = name;
    layer.trigger = LayerTrigger{std::move(key), std::move(modifiers)};
    return layer;
}

// A base layer and `count` triggered layers on F1, F2, … with nothing mapped.
Profile withTriggeredLayers(std::size_t count) {
    Profile profile = baseOnlyProfile("Many");
    // Counting starts at 1 so that name and key agree: the second layer is "Layer 2" on "f2". Each
    // layer has its own key, so none of them share a trigger.
    for (std::size_t n = 1; n <= count; ++n)
        profile.layers.push_back(triggered("Layer " + std::to_string(n), TriggerKey::key("f" + std::to_string(n))));
    return profile;
}

// The base layer is not counted, so at "6/6" the profile holds seven layers. The first menu item
// is Duplicate, which would add a layer; at the limit it is disabled for each layer, the base
// layer included.
TEST(LayerListState, KeepsToSixTriggeredLayers) {
    for (const auto& [count, detail, canAdd] : std::vector<std::tuple<std::size_t, std::string, bool>>{
             {0, "0/6", true}, {5, "5/6", true}, {6, "6/6", false}}) {
        const Profile profile = withTriggeredLayers(count);
        const LayerListState state(profile, profile.layers.front().id);
        EXPECT_EQ(state.detail(), detail);
        EXPECT_EQ(state.canAddLayer(), canAdd) << detail;
        for (const Layer& layer : profile.layers) EXPECT_EQ(state.menu(layer).front().isEnabled, canAdd) << detail;
    }
    EXPECT_EQ(LayerListState::limitReason, "This profile already has 6 layers. Create another profile to add more.");
}

// The base layer cannot be removed, so its menu ends after Duplicate. The menu depends on the
// layer passed in and works without a selection.
TEST(LayerListState, OffersRemovalOnlyForTriggeredLayers) {
    const Profile profile = withTriggeredLayers(1);
    const LayerListState state(profile, std::nullopt);
    using Item = ContextMenuItem<LayerListState::Command>;
    EXPECT_EQ(state.menu(profile.layers[0]), (std::vector<Item>{{LayerListState::Command::duplicate, "Duplicate"}}));
    EXPECT_EQ(state.menu(profile.layers[1]),
              (std::vector<Item>{{LayerListState::Command::duplicate, "Duplicate"},
                                 {LayerListState::Command::remove, "Remove layer…", true, true, true}}));
}

// Nav and Twin both use Caps Lock without modifiers, so both rows are marked as shared. Apps needs
// leftShift as well, which makes its trigger a different one. Nav's count of 3 is two mappings
// plus one gesture, and a layer with nothing to count has no number instead of 0.
TEST(LayerListState, RowsShowSelectionSharedTriggersAndCounts) {
    Profile profile = baseOnlyProfile("Work");
    Layer nav = triggered("Nav", TriggerKey::capsLock());
    nav.mappings = {{"h", send("leftArrow")}, {"l", send("rightArrow")}};
    nav.gestures = {{"up", send("pageUp")}};
    Layer twin = triggered("Twin", TriggerKey::capsLock());
    Layer apps = triggered("Apps", TriggerKey::capsLock(), {ModifierRequirement::leftShift});
    apps.applications.emplace("P", ApplicationOverride{"Pages", {{"a", send("b")}}, {}});
    // The profile gets copies, but they keep their ids, so nav.id, twin.id and apps.id still
    // identify the rows.
    profile.layers.insert(profile.layers.end(), {nav, twin, apps});

    const auto rows = LayerListState(profile, twin.id).rows();
    // Stops here if the number of rows is wrong, because the next lines index up to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (LayerListState::Row{profile.layers[0].id, "Base", false, false, std::nullopt}));
    EXPECT_EQ(rows[1], (LayerListState::Row{nav.id, "Nav", false, true, 3}));
    EXPECT_EQ(rows[2], (LayerListState::Row{twin.id, "Twin", true, true, std::nullopt}));
    EXPECT_EQ(rows[3], (LayerListState::Row{apps.id, "Apps", false, false, std::nullopt}))
        << "other modifiers share nothing; overrides are not counted";
    // With no selected id no row is preselected, not even the base layer's.
    EXPECT_FALSE(LayerListState(profile, std::nullopt).rows()[0].isSelected);
}

// The title has three forms: no count at all for zero, "1 mapping" in the singular, and "3
// mappings" in the plural. The count differs from the one in the rows, which includes gestures.
TEST(LayerListState, AsksBeforeRemovingWithTheKeyMappingCount) {
    Layer nav = triggered("Nav", TriggerKey::capsLock());
    EXPECT_EQ(LayerListState::removal(nav), (Confirmation{"Remove “Nav”?", "", "Remove layer"}));
    nav.gestures = {{"up", send("pageUp")}};
    EXPECT_EQ(LayerListState::removal(nav).title, "Remove “Nav”?") << "swipes are not counted";
    nav.mappings = {{"h", send("leftArrow")}};
    EXPECT_EQ(LayerListState::removal(nav).title, "Remove “Nav” and its 1 mapping?");
    // Adds j and k to the h that is already there, which makes three.
    nav.mappings.merge(Mappings{{"j", send("downArrow")}, {"k", send("upArrow")}});
    EXPECT_EQ(LayerListState::removal(nav).title, "Remove “Nav” and its 3 mappings?");
}

// The fourth value is the icon, filled for the active profile. Here a count of zero is shown as 0,
// while the layer rows leave it out.
TEST(ProfileSectionState, RowsMarkTheActiveProfileAndCountItsTriggeredLayers) {
    const Profile work = triggeredProfile("Work");
    const Profile home = baseOnlyProfile("Home");
    const auto rows = ProfileSectionState({work, home}, home.id).rows();
    EXPECT_EQ(rows, (std::vector<ProfileSectionState::Row>{{work.id, "Work", false, "square.stack.3d.up", 2},
                                                           {home.id, "Home", true, "square.stack.3d.up.fill", 0}}));
}

// Puts the flags into the text, "| " for a divider before the entry and " !" for a destructive
// one, so one list comparison checks titles, order and both flags.
std::vector<std::string> titles(const std::vector<ContextMenuItem<ProfileSectionState::Command>>& items) {
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back((item.dividerBefore ? "| " : "") + item.title + (item.isDestructive ? " !" : ""));
    return titles;
}

// Delete appears only if another profile would remain, and switching only for a profile that is
// not active. The divider belongs to whichever entry follows the switch entry: History normally,
// Rename when the last constructor argument turns History off.
TEST(ProfileSectionState, MenuFollowsTheActiveProfileAndTheProfileCount) {
    const Profile work = triggeredProfile("Work");
    const Profile home = baseOnlyProfile("Home");
    EXPECT_EQ(titles(ProfileSectionState({work}, work.id).menu(work)),
              (std::vector<std::string>{"History", "Rename…", "Duplicate", "Export…"}));
    EXPECT_EQ(titles(ProfileSectionState({work, home}, work.id).menu(work)),
              (std::vector<std::string>{"History", "Rename…", "Duplicate", "Export…", "| Delete… !"}));
    EXPECT_EQ(
        titles(ProfileSectionState({work, home}, work.id).menu(home)),
        (std::vector<std::string>{"Switch to profile", "| History", "Rename…", "Duplicate", "Export…", "| Delete… !"}));
    EXPECT_EQ(titles(ProfileSectionState({work, home}, work.id, false).menu(home)),
              (std::vector<std::string>{"Switch to profile", "| Rename…", "Duplicate", "Export…", "| Delete… !"}))
        << "no History entry while the editor has no history page";
}

// The message is fixed text and carries no count, unlike the question for a layer. It is the same
// for a profile that has just its base layer.
TEST(ProfileSectionState, AsksBeforeDeleting) {
    EXPECT_EQ(ProfileSectionState::deletion(baseOnlyProfile("Home")),
              (Confirmation{"Delete “Home”?", "This deletes all of its layers and mappings.", "Delete profile"}));
}

// Blanks around a name do not prevent renaming, but a draft made up only of spaces and tabs does.
// The opacity follows the same answer, so the button looks dimmed exactly when it cannot be used.
TEST(RenameProfileForm, RenamesOnlyADraftWithMoreThanBlanks) {
    for (const auto& [draft, can] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"   ", false}, {" \t ", false}, {"  Home  ", true}, {"\tx", true}}) {
        const RenameProfileForm form(draft);
        // The quotes in the message make drafts of blanks visible when a row fails.
        EXPECT_EQ(form.canRename(), can) << "'" << draft << "'";
        EXPECT_EQ(form.renameOpacity(), can ? 1.0 : 0.4);
    }
}

} // namespace
} // namespace lorvo::testing
