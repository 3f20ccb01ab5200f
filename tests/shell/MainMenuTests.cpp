// SPDX-License-Identifier: MIT
#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

// Checks the main menu in two halves. The first builds it with mainMenu and flattens a menu's
// items to text rows, so that titles, order, separators and shortcuts are compared in one go; it
// then follows the targets, the tags and the preset submenu. The second feeds decideMenuCommand a
// table of command, target and focus state and compares the decision it returns. Small helpers
// build the state for a row, and named constants hold the expected decisions.
const std::vector<std::string> presets{"Navigation", "Vim", "Stacked", "Hyper Only"};

// "title [shortcut]" for each item, "-" for a separator, "title >" for a submenu.
std::vector<std::string> rows(const std::vector<MenuItem>& items) {
    std::vector<std::string> result;
    for (const MenuItem& item : items) {
        // The switch has no default, so an item of a kind not named here would add no row and the
        // list would come out short.
        switch (item.kind) {
        case MenuItem::Kind::separator: result.push_back("-"); break;
        case MenuItem::Kind::submenu: result.push_back(item.title + " >"); break;
        case MenuItem::Kind::command:
            result.push_back(item.shortcut.empty() ? item.title : item.title + " [" + item.shortcut + "]");
            break;
        }
    }
    return result;
}

TEST(MainMenu, HasTheFiveMenusWithTheirItemsAndShortcuts) {
    const auto menus = mainMenu("Lorvo", presets);
    // An assertion, because the lines below index up to menus[4], which would read past the end of
    // a shorter list.
    ASSERT_EQ(menus.size(), 5u);
    using Rows = std::vector<std::string>;
    EXPECT_EQ(menus[0].title, "Lorvo");
    EXPECT_EQ(rows(menus[0].items),
              (Rows{"About Lorvo", "-", "Edit layers…", "Settings… [Ctrl+,]", "-", "Quit Lorvo [Ctrl+Q]"}));
    EXPECT_EQ(menus[1].title, "File");
    EXPECT_EQ(rows(menus[1].items),
              (Rows{"New profile [Ctrl+N]", "New from preset >", "-", "Import profile… [Ctrl+Shift+I]",
                    "Export profile… [Ctrl+Shift+E]", "-", "Close [Ctrl+W]"}));
    EXPECT_EQ(menus[2].title, "Edit");
    EXPECT_EQ(rows(menus[2].items),
              (Rows{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "-", "Cut [Ctrl+X]", "Copy [Ctrl+C]", "Paste [Ctrl+V]",
                    "Paste to original keys", "Delete", "Select All [Ctrl+A]"}));
    EXPECT_EQ(menus[3].title, "Window");
    EXPECT_EQ(rows(menus[3].items), (Rows{"Minimize [Ctrl+M]", "Zoom"}));
    EXPECT_EQ(menus[4].title, "Help");
    EXPECT_EQ(rows(menus[4].items), (Rows{"Report a Problem…"}));
    // Comparing with index == 3 checks both sides: the Window menu must have the flag and the
    // other four must not.
    for (std::size_t index = 0; index < menus.size(); ++index) EXPECT_EQ(menus[index].listsWindows, index == 3);
}

TEST(MainMenu, TheAppMenuCarriesTheDisplayName) {
    const auto menus = mainMenu("Layers", presets);
    EXPECT_EQ(menus[0].title, "Layers");
    EXPECT_EQ(menus[0].items.front().title, "About Layers");
    EXPECT_EQ(menus[0].items.back().title, "Quit Layers");
}

TEST(MainMenu, PresetItemsCarryTheirIndexAndGoToTheDelegate) {
    const auto menus = mainMenu("Lorvo", presets);
    // The item is addressed by position, so reordering the File menu breaks this line.
    const MenuItem& submenu = menus[1].items[1];
    ASSERT_EQ(submenu.submenu.size(), presets.size());
    for (std::size_t index = 0; index < presets.size(); ++index) {
        const MenuItem& item = submenu.submenu[index];
        EXPECT_EQ(item.title, presets[index]);
        EXPECT_EQ(item.command, MenuCommand::newFromPreset);
        EXPECT_EQ(item.target, MenuTarget::delegate);
        // The preset items share one command, so the tag is what tells them apart: Vim, at index
        // 1, carries tag 1.
        EXPECT_EQ(item.tag, static_cast<int>(index));
        EXPECT_TRUE(item.shortcut.empty());
    }
}

TEST(MainMenu, TheApplicationsCommandsGoToTheDelegateAndTheRestToTheFocus) {
    for (const Menu& menu : mainMenu("Lorvo", presets)) {
        for (const MenuItem& item : menu.items) {
            // The submenu is skipped as a whole and its items are not visited; the preset test
            // checks their target.
            if (item.kind != MenuItem::Kind::command) continue;
            // Close sits in the File menu, whose other commands go to the delegate, so it is
            // matched by command and not by menu.
            const bool editing = menu.title == "Edit" || menu.title == "Window" || item.command == MenuCommand::close;
            EXPECT_EQ(item.target, editing ? MenuTarget::responder : MenuTarget::delegate) << item.title;
        }
    }
}

struct DecisionCase {
    const char* name;
    MenuCommand command;
    MenuTarget target;
    ResponderState state;
    MenuDecision expected;
};

// A default state still has a window, which the close and minimize rows rely on, but no text field
// and no content that answers.
ResponderState noFocus() { return {}; }
ResponderState fieldWith(ResponderState::TextField field) {
    ResponderState state;
    state.textField = field;
    return state;
}
// Builds a content that answers a fixed set of commands and allows the given ones. Answering
// decides the route, allowing the enabled flag: with {undo} allowed, redo is answered but refused
// and gives windowOff, while cut is not answered and gives nobody.
ResponderState editorAllowing(std::set<MenuCommand> allows) {
    ResponderState state;
    state.windowAnswers = {MenuCommand::undo,
                           MenuCommand::redo,
                           MenuCommand::copy,
                           MenuCommand::paste,
                           MenuCommand::pasteToOriginalKeys,
                           MenuCommand::deleteSelection};
    state.windowAllows = std::move(allows);
    return state;
}
ResponderState editorWithField(ResponderState::TextField field, std::set<MenuCommand> allows) {
    ResponderState state = editorAllowing(std::move(allows));
    state.textField = field;
    return state;
}

// Three bools in a row are easily swapped: field(false, true, true) is an editable field with
// selected text.
ResponderState::TextField field(bool readOnly, bool hasSelection, bool hasText) {
    ResponderState::TextField made;
    made.readOnly = readOnly;
    made.hasSelection = hasSelection;
    made.hasText = hasText;
    return made;
}
const ResponderState::TextField selectedText = field(false, true, true);
const ResponderState::TextField emptyField = field(false, false, false);
// Separates copy from cut: the selection enables copy, while the read-only flag turns cut off.
const ResponderState::TextField readOnlySelection = field(true, true, true);
ResponderState noWindow() {
    ResponderState state;
    state.hasWindow = false;
    return state;
}

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class MenuDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(MenuDecisions, RouteAndEnable) {
    const DecisionCase& c = GetParam();
    // The decision is compared as a whole, so a disabled item with the wrong route fails too.
    EXPECT_EQ(decideMenuCommand(c.command, c.target, c.state), c.expected) << c.name;
}

using enum MenuCommand;
constexpr MenuDecision delegateItem{MenuRoute::delegate, true};
constexpr MenuDecision fieldOn{MenuRoute::textField, true};
// Off but still routed: a field that knows the command ends the search even when it cannot perform
// it.
constexpr MenuDecision fieldOff{MenuRoute::textField, false};
constexpr MenuDecision windowOn{MenuRoute::window, true};
constexpr MenuDecision windowOff{MenuRoute::window, false};
constexpr MenuDecision nobody{MenuRoute::none, false};

// Read together, the rows give the order of the decision: a delegate target is settled at once,
// then comes a focused field that knows the command, then a content that answers it. Close and
// minimize need a window but no answer from its content.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuDecisions,
    ::testing::Values(
        DecisionCase{"delegate items are always on", exportProfile, MenuTarget::delegate, noFocus(), delegateItem},
        DecisionCase{"even without a window", newProfile, MenuTarget::delegate, noWindow(), delegateItem},
        DecisionCase{"copy of a selection in a field", copy, MenuTarget::responder, fieldWith(selectedText), fieldOn},
        DecisionCase{"copy without a selection", copy, MenuTarget::responder, fieldWith(emptyField), fieldOff},
        DecisionCase{"cut of a read-only field", cut, MenuTarget::responder, fieldWith(readOnlySelection), fieldOff},
        DecisionCase{"copy of a read-only field", copy, MenuTarget::responder, fieldWith(readOnlySelection), fieldOn},
        DecisionCase{"select all of an empty field", selectAll, MenuTarget::responder, fieldWith(emptyField), fieldOff},
        // The field answers before the editor, even when the editor would allow it.
        DecisionCase{"the field wins", undo, MenuTarget::responder, editorWithField(emptyField, {undo}), fieldOff},
        // A field knows nothing of pasting to original keys: the editor answers.
        DecisionCase{"paste to keys past the field", pasteToOriginalKeys, MenuTarget::responder,
                     editorWithField(selectedText, {pasteToOriginalKeys}), windowOn},
        DecisionCase{"editor undo allowed", undo, MenuTarget::responder, editorAllowing({undo}), windowOn},
        DecisionCase{"editor redo not allowed", redo, MenuTarget::responder, editorAllowing({undo}), windowOff},
        DecisionCase{"editor does not answer cut", cut, MenuTarget::responder, editorAllowing({copy}), nobody},
        DecisionCase{"no focus, no undo", undo, MenuTarget::responder, noFocus(), nobody},
        DecisionCase{"close a window", close, MenuTarget::responder, noFocus(), windowOn},
        DecisionCase{"minimize a window", minimize, MenuTarget::responder, noFocus(), windowOn},
        DecisionCase{"nothing to close", close, MenuTarget::responder, noWindow(), nobody}));

} // namespace
} // namespace lorvo
