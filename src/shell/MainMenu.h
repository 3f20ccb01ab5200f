// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// Everything the menus of a window can ask for.
enum class MenuCommand {
    about,
    openSettings,
    openEditor,
    quit,
    newProfile,
    newFromPreset,
    importProfile,
    exportProfile,
    close,
    undo,
    redo,
    cut,
    copy,
    paste,
    pasteToOriginalKeys,
    deleteSelection,
    selectAll,
    minimize,
    zoom,
    reportProblem,
};

// Who answers an item: the application delegate, or whatever has the focus
// (a text field, else the window and its content).
enum class MenuTarget { delegate, responder };

struct MenuItem {
    enum class Kind { command, separator, submenu };

    Kind kind = Kind::command;
    std::string title;
    MenuCommand command = MenuCommand::about;
    MenuTarget target = MenuTarget::responder;
    // In Qt's portable form ("Ctrl+Shift+I"); empty for none. Ctrl stands for Command.
    std::string shortcut;
    // The preset's index for the items of "New from preset".
    int tag = -1;
    std::vector<MenuItem> submenu;

    static MenuItem separator() {
        MenuItem item;
        item.kind = Kind::separator;
        return item;
    }

    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
    // The Window menu: the open windows follow its items.
    bool listsWindows = false;

    friend bool operator==(const Menu&, const Menu&) = default;
};

// The menus every window built on the editor's window class carries, in
// order: the application menu (titled with the display name), File, Edit,
// Window, Help. Hiding applications and bringing every window to the front
// have no counterpart on a Linux desktop and are left out; About opens the
// settings window's About page.
std::vector<Menu> mainMenu(std::string_view displayName, const std::vector<std::string>& presetNames);

// What the focus can do now, read when a menu opens or a shortcut fires.
struct ResponderState {
    // The text field that has the focus.
    struct TextField {
        bool readOnly = false;
        bool hasSelection = false;
        bool hasText = false;
        bool canUndo = false;
        bool canRedo = false;
        bool canPaste = false;
    };
    std::optional<TextField> textField;
    // The commands the window's content answers and, of those, the ones it allows now.
    std::set<MenuCommand> windowAnswers;
    std::set<MenuCommand> windowAllows;
    // Whether there is a window at all (a menu of no window has nothing to close).
    bool hasWindow = true;
};

enum class MenuRoute { delegate, textField, window, none };

struct MenuDecision {
    MenuRoute route = MenuRoute::none;
    bool enabled = false;

    friend bool operator==(const MenuDecision&, const MenuDecision&) = default;
};

// Where a command goes and whether its item is enabled. The delegate's items
// are always enabled. A responder's item goes to the focused text field when
// it is an editing command the field knows, else to the window's content when
// that answers it (enabled as the content says), else to the window itself for
// Close, Minimize and Zoom; nothing else answers, so the item is disabled.
MenuDecision decideMenuCommand(MenuCommand command, MenuTarget target, const ResponderState& state);

} // namespace lorvo
