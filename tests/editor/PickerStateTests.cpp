// SPDX-License-Identifier: MIT
#include "editor/KeyChooserState.h"
#include "editor/ModifierChipsState.h"
#include "editor/TriggerKeyFieldState.h"

#include "ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

using Groups = std::vector<KeyChooserState::Group>;

// Keeps the order of the groups, so comparing the result with a list checks the sequence as well
// as the titles.
std::vector<std::string> titles(const Groups& groups) {
    std::vector<std::string> shown;
    for (const auto& group : groups) shown.push_back(group.title);
    return shown;
}

// GoogleTest builds a new fixture object for each test, so no test sees a keyboard that another
// one used.
class KeyChooserStateTest : public ::testing::Test {
protected:
    test::PresentationFixture presentation;
    // Members are initialised in the order they are declared, and this initialiser calls make() on
    // the fixture above. Swapping the two would use an object that is not built yet.
    KeyboardPresentation& keyboard = presentation.make();
};

// The constructor's flag says whether the chooser picks a source key. It adds one group,
// Modifiers, just before International, so the other seven titles keep their relative order in
// both lists.
TEST_F(KeyChooserStateTest, AnEmptySearchShowsEveryGroupModifiersOnlyForSources) {
    const std::vector<std::string> seven{"Letters",  "Numbers",     "Navigation",   "Editing",
                                         "Function", "Punctuation", "International"};
    EXPECT_EQ(titles(KeyChooserState(keyboard, false).visibleGroups("")), seven);
    const Groups sources = KeyChooserState(keyboard, true).visibleGroups("");
    EXPECT_EQ(titles(sources), (std::vector<std::string>{"Letters", "Numbers", "Navigation", "Editing", "Function",
                                                         "Punctuation", "Modifiers", "International"}));
    // Counting from 0, Modifiers is the seventh title in the list above, hence index 6. The names
    // inside a group are compared in order too.
    EXPECT_EQ(sources[6].keys,
              (std::vector<std::string>{"capsLock", "function", "leftCommand", "leftOption", "leftControl", "leftShift",
                                        "rightCommand", "rightOption", "rightControl", "rightShift"}));
    // The total covers all eight groups, with the ten modifier names above among them. A key added
    // to a group or dropped from it changes this number, even where no list of names here mentions
    // it.
    std::size_t count = 0;
    for (const auto& group : sources) count += group.keys.size();
    EXPECT_EQ(count, 92u);
}

TEST_F(KeyChooserStateTest, SearchMatchesNameLegendOrDisplayNameAsPlainText) {
    // An empty expected list means that no group is left. A group without a matching key is
    // dropped, not returned with an empty key list.
    struct Case {
        const char* query;
        bool isSource;
        Groups expected;
    };
    using G = KeyCatalog::Group;
    const std::vector<Case> cases{
        // Case is ignored on both sides; "leftArrow" is searched as "leftarrow".
        {"ARROW", false, {{G::navigation, "Navigation", {"leftArrow", "rightArrow", "downArrow", "upArrow"}}}},
        // Caps Lock's name and display name both hold "lock"; no other key does.
        {"lock", true, {{G::modifiers, "Modifiers", {"capsLock"}}}},
        {"lock", false, {}},
        // A display name only: "Left Super" is "leftCommand", found by its words.
        {"left sup", true, {{G::modifiers, "Modifiers", {"leftCommand"}}}},
        // The other platform's word names no key here.
        {"left com", true, {}},
        // A legend only: the semicolon key's legend is ";".
        {";", false, {{G::punctuation, "Punctuation", {"semicolon"}}}},
        // Pattern and markup characters are just characters.
        {".*", false, {}},
        {"<b>", false, {}},
        {"zzz", false, {}},
        // Not trimmed: with a leading blank "tab" is not found.
        {" tab", false, {}},
        {"tab", false, {{G::editing, "Editing", {"tab"}}}},
    };
    // Whole groups are compared: the group value, the title, and the matching keys in order. The
    // query is added to the message because the rows share one assertion.
    for (const Case& c : cases) {
        const Groups found = KeyChooserState(keyboard, c.isSource).visibleGroups(c.query);
        EXPECT_EQ(found, c.expected) << c.query;
    }
}

// The line takes the query as it is, without trimming or escaping, so a leading blank and tags
// stay between the curly quotes. Unlike the search, isSelected minds case: "leftarrow" does not
// select "leftArrow".
TEST_F(KeyChooserStateTest, TheNoMatchLineQuotesTheQueryAsTypedAndCellsCompareNamesExactly) {
    EXPECT_EQ(KeyChooserState::noMatchText("zzz"), "No keys match \u201Czzz\u201D");
    EXPECT_EQ(KeyChooserState::noMatchText(" <i>x</i>"), "No keys match \u201C <i>x</i>\u201D");
    EXPECT_TRUE(KeyChooserState::isSelected("leftArrow", "leftArrow"));
    EXPECT_FALSE(KeyChooserState::isSelected("leftArrow", "leftarrow"));
    EXPECT_FALSE(KeyChooserState::isSelected("a", ""));
    const KeyChooserState chooser(keyboard, true);
    // The tooltip carries the display name, while the label of a cell is the key's legend, as the
    // semicolon cell below shows.
    EXPECT_EQ(chooser.cellTooltip("leftCommand"), "Left Super");
    EXPECT_EQ(chooser.cellTooltip("capsLock"), "Caps Lock");
    EXPECT_EQ(chooser.cellLabel("semicolon"), ";");
}

// The menu's entries as "title" lines, "[x] " before the checked one and
// "# header" before a headed section, "--" between sections.
std::vector<std::string> menu(const TriggerKeyFieldState& field) {
    std::vector<std::string> lines;
    for (const auto& section : field.sections()) {
        // The divider goes in front of each section that follows printed lines, so the first
        // section gets none and no divider trails at the end.
        if (!lines.empty()) lines.push_back("--");
        if (section.header) lines.push_back("# " + *section.header);
        // Section and entry order come straight from the field, so the expected lists below also
        // fix the order of the menu.
        for (const auto& entry : section.entries) lines.push_back((entry.isChecked ? "[x] " : "") + entry.title);
    }
    return lines;
}

// Caps Lock has an entry of its own, so that one is checked and the chooser has nothing selected.
// The semicolon has none, so the last section gains a checked entry for it and the chooser starts
// on that key.
TEST_F(KeyChooserStateTest, TheTriggerMenuHasItsSectionsAndTheCurrentCatalogueKeyAboveOtherKey) {
    const TriggerKeyFieldState caps(TriggerKey::capsLock(), keyboard);
    EXPECT_EQ(caps.title(), "Caps Lock");
    EXPECT_EQ(menu(caps),
              (std::vector<std::string>{"[x] Caps Lock", "Fn", "--", "# Right side", "Right Super", "Right Alt",
                                        "Right Ctrl", "Right Shift", "--", "# Left side", "Left Super", "Left Alt",
                                        "Left Ctrl", "Left Shift", "--", "Other key\u2026"}));
    EXPECT_EQ(caps.chooserSelection(), "");
    // "Other key…" has to stay the last entry of the last section. Its choice stands for opening
    // the chooser, not for a trigger of its own.
    EXPECT_TRUE(caps.sections().back().entries.back().choice.isOther());

    const TriggerKeyFieldState semicolon(TriggerKey::key("semicolon"), keyboard);
    EXPECT_EQ(semicolon.title(), ";");
    // Kept in a variable because both iterators below must come from the same vector. The last
    // three lines are the divider, the added entry and "Other key…", which also shows that this
    // section has no header.
    const auto lines = menu(semicolon);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"--", "[x] ;", "Other key\u2026"}));
    EXPECT_EQ(semicolon.chooserSelection(), "semicolon");
    // Picking the added entry again yields the trigger that is already set, so it changes nothing.
    EXPECT_EQ(semicolon.sections().back().entries.front().choice,
              TriggerKeyFieldState::Choice::use(TriggerKey::key("semicolon")));
    // A name the catalogue lacks is shown as stored.
    EXPECT_EQ(TriggerKeyFieldState(TriggerKey::key("mysteryKey"), keyboard).title(), "mysteryKey");
    EXPECT_EQ(TriggerKeyFieldState::chosenKey("semicolon"), TriggerKey::key("semicolon"));
}

using R = ModifierRequirement;
using Family = ModifierChipsState::Family;

// A chip click over a trigger held in a variable; every write is recorded.
struct Binding {
    LayerTrigger trigger;
    std::vector<std::vector<R>> writes;

    // The getter returns the present trigger and the setter stores before it records. This matters
    // because cycle reads the trigger again after its first write and goes on only if that write
    // took effect.
    void click(Family family) {
        ModifierChipsState::cycle(
            family, [this] { return trigger; },
            [this](const LayerTrigger& written) {
                trigger = written;
                writes.push_back(written.modifiers);
            });
    }
};

// The states follow one another as off, any, left, right and off again. Each click first writes
// the list without the family, then, unless the next state is off, a second list with the new
// requirement at the end. Starting from command and leftShift, a click on shift writes {command}
// and then {command, rightShift}.
TEST(ModifierChipsStateTest, ClicksCycleOffAnyLeftRightWithTheFirstWriteWithoutTheFamily) {
    struct Case {
        std::vector<R> before;
        Family family;
        std::vector<std::vector<R>> writes;
    };
    // The rows from rightShift and from rightOption end in off, so they have one write. The first
    // write happens even if it changes nothing: from {} a shift click writes {} and then {shift}.
    const std::vector<Case> cases{
        {{}, Family::shift, {{}, {R::shift}}},
        {{R::shift}, Family::shift, {{}, {R::leftShift}}},
        {{R::leftShift}, Family::shift, {{}, {R::rightShift}}},
        {{R::rightShift}, Family::shift, {{}}},
        {{R::command, R::leftShift}, Family::shift, {{R::command}, {R::command, R::rightShift}}},
        // Both sides stored: left is shown, so the next state is right.
        {{R::leftShift, R::rightShift}, Family::shift, {{}, {R::rightShift}}},
        // Fn has no chip and keeps its place; the new side goes last.
        {{R::shift, R::function}, Family::shift, {{R::function}, {R::function, R::leftShift}}},
        {{R::shift}, Family::command, {{R::shift}, {R::shift, R::command}}},
        {{R::rightOption, R::control}, Family::option, {{R::control}}},
    };
    for (const Case& c : cases) {
        Binding binding{{TriggerKey::capsLock(), c.before}, {}};
        binding.click(c.family);
        EXPECT_EQ(binding.writes, c.writes);
        // Cycling touches the modifiers alone; the key of the trigger has to come through both
        // writes unchanged.
        EXPECT_EQ(binding.trigger.key, TriggerKey::capsLock());
    }
}

TEST(ModifierChipsStateTest, ChipsShowTheSymbolLitWithTheSideLetter) {
    struct Case {
        std::vector<R> modifiers;
        std::optional<std::string> detail;
        bool isOn;
    };
    // Off and any both lack a side letter, so only isOn tells them apart. In the last row any wins
    // over right although it is stored second.
    const std::vector<Case> cases{{{}, std::nullopt, false},
                                  {{R::shift}, std::nullopt, true},
                                  {{R::leftShift}, "L", true},
                                  {{R::rightShift}, "R", true},
                                  {{R::rightShift, R::shift}, std::nullopt, true}};
    for (const Case& c : cases) {
        const auto chips = ModifierChipsState::chips({TriggerKey::capsLock(), c.modifiers});
        // An ASSERT, since the lines below index into the list and must not run if it is too
        // short.
        ASSERT_EQ(chips.size(), 4u);
        EXPECT_EQ(chips[0].symbol, "\u21E7");
        EXPECT_EQ(chips[0].detail, c.detail);
        EXPECT_EQ(chips[0].isOn, c.isOn);
    }
    // Fn is a modifier without a chip, so a trigger that requires only Fn leaves all four chips
    // unlit.
    const auto chips = ModifierChipsState::chips({TriggerKey::capsLock(), {R::function}});
    std::vector<std::string> symbols, tooltips;
    for (const auto& chip : chips) {
        symbols.push_back(chip.symbol);
        tooltips.push_back(chip.tooltip);
        EXPECT_FALSE(chip.isOn);
    }
    EXPECT_EQ(symbols, (std::vector<std::string>{"\u21E7", "\u2303", "\u2325", "\u2318"}));
    EXPECT_EQ(tooltips[0], "Shift \u00B7 click to cycle through any, left, and right");
    EXPECT_EQ(tooltips[1], "Ctrl \u00B7 click to cycle through any, left, and right");
    EXPECT_EQ(tooltips[2], "Alt \u00B7 click to cycle through any, left, and right");
    EXPECT_EQ(tooltips[3], "Super \u00B7 click to cycle through any, left, and right");
}

// The setter counts but stores nothing, so the getter still returns leftShift after the first
// write. The click then gives up: one write instead of two, and rightShift is not attempted.
TEST(ModifierChipsStateTest, ARefusedFirstWriteStopsTheClick) {
    LayerTrigger stored{TriggerKey::capsLock(), {R::leftShift}};
    int writes = 0;
    ModifierChipsState::cycle(
        Family::shift, [&] { return stored; }, [&](const LayerTrigger&) { ++writes; });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored.modifiers, (std::vector<R>{R::leftShift}));
}

} // namespace
} // namespace lorvo
