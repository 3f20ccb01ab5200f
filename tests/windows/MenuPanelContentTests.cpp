// SPDX-License-Identifier: MIT
// The menu-bar panel's texts, which sections it shows in which state, and
// its enable switch.
#include "windows/MenuPanelContent.h"

#include "editing/SelectProfile.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks the menu panel's content as plain values, without building a window. Each test but the
// card-text one fills a ModelFixture with profiles, changes its controller or preferences, and
// builds a fresh MenuPanelContent through content(). After writing the controller's fields the
// tests refresh the model, directly or through setEnabled, before they read the content. The card
// texts come from static functions and need no model.
class MenuPanelContentTest : public ::testing::Test {
protected:
    // A null updates pointer stands for having no update status at all, and the panel then shows
    // no update notice.
    MenuPanelContent content(ModelFixture& fixture, const UpdateStatus* updates = nullptr) {
        return MenuPanelContent::make(fixture.model, updates, "Lorvo", state, keyboard,
                                      [](std::string_view) { return false; });
    }

    // Declared before keyboard, whose initializer uses it: members are constructed in the order of
    // their declaration.
    ManualScheduler clock;
    KeyboardPresentation keyboard{std::make_shared<InMemoryUserDefaults>(), std::make_shared<SimKeyboardLayouts>(),
                                  clock};
    LayerPreviewState state;
};

TEST_F(MenuPanelContentTest, SectionsAndHeaderPerState) {
    using P = LorvoProblem;
    // The rows below fill these fields by position, so a reordered field silently swaps the bools.
    struct Case {
        const char* what;
        bool trusted, enabled, active;
        std::optional<P> problem;
        std::string status;
        bool accessibilityCard, problemCard, preview;
        std::size_t profileRows;
    };
    // Access is decided first, then the switch, then the problem. "switched off" reports
    // notRunning like "not running" does, yet its status is "Off" and it has no problem card.
    const Case cases[] = {
        // Several profiles, yet neither list nor preview nor problem without access.
        {"access missing", false, true, false, P::notRunning, "Needs input access", true, false, false, 0},
        {"switched off", true, false, false, P::notRunning, "Off", false, false, true, 3},
        {"on", true, true, true, std::nullopt, "On", false, false, true, 3},
        {"not running", true, true, false, P::notRunning, "Not running", false, true, true, 3},
        {"secure input", true, true, true, P::secureInput, "Blocked by Secure Input", false, true, true, 3},
        {"caps lock", true, true, false, P::capsLockUnavailable, "Caps Lock layers aren't working", false, true, true,
         3},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so no state carries over. The base-only profile counts as
        // a row too, which makes three.
        ModelFixture fixture({triggeredProfile("Work"), triggeredProfile("Home"), baseOnlyProfile("Plain")});
        fixture.controller.trusted = c.trusted;
        fixture.controller.active = c.active;
        fixture.controller.currentProblem = c.problem;
        fixture.controller.prefs.setEnabled(c.enabled);
        fixture.model.refresh();
        const MenuPanelContent shown = content(fixture);
        EXPECT_EQ(shown.statusLine, c.status) << c.what;
        // Access alone decides whether the switch can be used, while its position follows the
        // stored preference: without access it stands on but is disabled.
        EXPECT_EQ(shown.switchEnabled, c.trusted) << c.what;
        EXPECT_EQ(shown.switchOn, c.enabled) << c.what;
        // The mark follows active and not the problem: under Secure Input it stays at 1.0 although
        // a problem card shows.
        EXPECT_EQ(shown.markOpacity, c.active ? 1.0 : 0.45) << c.what;
        EXPECT_EQ(shown.accessibility.has_value(), c.accessibilityCard) << c.what;
        EXPECT_EQ(shown.problem.has_value(), c.problemCard) << c.what;
        EXPECT_EQ(shown.preview.has_value(), c.preview) << c.what;
        EXPECT_EQ(shown.profiles.size(), c.profileRows) << c.what;
        EXPECT_EQ(shown.title, "Lorvo");
        EXPECT_EQ(shown.switchLabel, "Enable Lorvo");
    }
}

TEST_F(MenuPanelContentTest, CardTextsByteForByte) {
    // The application's name is passed in and appears twice in the body; problemCard takes only
    // the problem.
    const MenuPanelCard access = MenuPanelContent::accessibilityCard("Lorvo");
    EXPECT_EQ(access.label, "Input access required");
    EXPECT_EQ(access.body, "Lorvo needs input access to remap keys. Install Lorvo's input-access rule (see Help) "
                           "to start using your profiles.");
    EXPECT_EQ(access.buttonTitle, "How to Allow Access…");

    const struct {
        LorvoProblem problem;
        const char* label;
        const char* body;
    } problems[] = {
        {LorvoProblem::notRunning, "Lorvo isn't running",
         "Linux didn't let Lorvo start reading the keyboard, so your mappings aren't active. Lorvo keeps trying."},
        {LorvoProblem::secureInput, "Secure Input is blocking Lorvo",
         "An app turned on Secure Input, which hides keys from Lorvo, so your mappings won't work. It usually ends "
         "when you leave a password field. If it doesn't, check password managers and Terminal's Secure Keyboard "
         "Entry, or quit the app you typed a password in."},
        {LorvoProblem::capsLockUnavailable, "Caps Lock layers aren't working",
         "Lorvo couldn't set up Caps Lock, so layers it triggers won't work. Other keys still work. Lorvo keeps "
         "trying."},
    };
    for (const auto& p : problems) {
        const MenuPanelCard card = MenuPanelContent::problemCard(p.problem);
        EXPECT_EQ(card.label, p.label);
        EXPECT_EQ(card.body, p.body);
        // The ellipsis is one character.
        EXPECT_EQ(card.buttonTitle, "Report a Problem\u2026");
    }
}

TEST_F(MenuPanelContentTest, ProfileListOnlyWithTwoOrMoreProfiles) {
    ModelFixture one({triggeredProfile("Work")});
    EXPECT_TRUE(content(one).profiles.empty());

    ModelFixture two({triggeredProfile("Work"), triggeredProfile("Home")});
    std::vector<MenuPanelProfileRow> rows = content(two).profiles;
    // Stops the test here on a wrong count, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Work");
    // The first profile is selected from the start; the test has chosen none yet.
    EXPECT_TRUE(rows[0].isSelected);
    EXPECT_FALSE(rows[1].isSelected);

    // A row's click: the shared selection step.
    selectProfile(two.controller.store.profiles()[1], two.model);
    // The rows are a copy taken when the content was built, so they must be fetched again to show
    // the new selection.
    rows = content(two).profiles;
    EXPECT_FALSE(rows[0].isSelected);
    EXPECT_TRUE(rows[1].isSelected);
}

TEST_F(MenuPanelContentTest, UpdateNoticeWheneverAVersionIsAvailable) {
    ModelFixture fixture({triggeredProfile("Work")});
    const UpdateStatus available = UpdateStatus::available("2.1");
    EXPECT_EQ(content(fixture, &available).update, "Version 2.1 is available");
    // Also below the Accessibility card.
    fixture.controller.trusted = false;
    fixture.model.refresh();
    EXPECT_EQ(content(fixture, &available).update, "Version 2.1 is available");
    // The braced list lives until the loop ends, so the address of other stays valid for the call.
    // A failed check gives no notice either.
    for (const UpdateStatus& other :
         {UpdateStatus::checking(), UpdateStatus::upToDate(), UpdateStatus::idle(), UpdateStatus::failed("offline")}) {
        EXPECT_FALSE(content(fixture, &other).update.has_value());
    }
    EXPECT_FALSE(content(fixture).update.has_value());
}

TEST_F(MenuPanelContentTest, SwitchStoresOnlyAChangeAndAlwaysRefreshes) {
    ModelFixture fixture({triggeredProfile("Work")});
    // Counts calls of the preference's callback, while announced counts the model's announcements,
    // so storing and refreshing can be told apart.
    int stored = 0;
    int announced = 0;
    fixture.controller.prefs.onChange = [&] { ++stored; };
    const Subscription watching = fixture.model.observeChanges([&] { ++announced; });

    // The fixture starts enabled, so this call changes nothing and the callback must stay silent.
    MenuPanelContent::setEnabled(fixture.model, true);
    EXPECT_EQ(stored, 0);
    EXPECT_GE(announced, 1) << "the value it already has still refreshes the model";

    // The refresh sees the controller's answer to the change.
    fixture.controller.prefs.onChange = [&] {
        ++stored;
        // Runs while setEnabled is still at work, as a controller that stops once it is switched
        // off.
        fixture.controller.active = false;
    };
    // Set to true so that the false expected below can only come from the callback. If setEnabled
    // refreshed before storing, the model would still report active.
    fixture.controller.active = true;
    MenuPanelContent::setEnabled(fixture.model, false);
    // The counter was never reset: 0 from the first call plus 1 from this one.
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(fixture.controller.prefs.isEnabled());
    EXPECT_FALSE(fixture.model.isActive());
    EXPECT_EQ(content(fixture).statusLine, "Off");

    // Without a change callback (the preview) the value is still stored.
    fixture.controller.prefs.onChange = nullptr;
    // The preference is false at this point, so this is a real change, made with an empty
    // callback.
    MenuPanelContent::setEnabled(fixture.model, true);
    EXPECT_TRUE(fixture.controller.prefs.isEnabled());
}

} // namespace
} // namespace lorvo::testing
