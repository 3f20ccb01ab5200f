// SPDX-License-Identifier: MIT
#include "shell/MainMenu.h"

namespace lorvo {

namespace {

// Describes a window's menus as plain data and decides, without touching a widget, where a chosen
// command goes. mainMenu builds the descriptions, giving each command item a target;
// decideMenuCommand later takes that target with a snapshot of the focus and returns a route and
// whether the item is enabled. A command that needs the focus therefore has to carry the responder
// target, as delegate items skip the snapshot altogether.
MenuItem item(std::string title, MenuCommand command, MenuTarget target, std::string shortcut = {}) {
    MenuItem made;
    made.title = std::move(title);
    made.command = command;
    made.target = target;
    made.shortcut = std::move(shortcut);
    return made;
}

constexpr MenuTarget delegate = MenuTarget::delegate;
constexpr MenuTarget responder = MenuTarget::responder;

} // namespace

std::vector<Menu> mainMenu(std::string_view displayName, const std::vector<std::string>& presetNames) {
    const std::string name(displayName);
    std::vector<Menu> menus;

    menus.push_back(Menu{name,
                         {
                             item("About " + name, MenuCommand::about, delegate),
                             MenuItem::separator(),
                             // Every window's way to the editor, the input-access window's too.
                             item("Edit layers…", MenuCommand::openEditor, delegate),
                             item("Settings…", MenuCommand::openSettings, delegate, "Ctrl+,"),
                             MenuItem::separator(),
                             item("Quit " + name, MenuCommand::quit, delegate, "Ctrl+Q"),
                         }});

    MenuItem presets;
    presets.kind = MenuItem::Kind::submenu;
    presets.title = "New from preset";
    for (std::size_t index = 0; index < presetNames.size(); ++index) {
        MenuItem preset = item(presetNames[index], MenuCommand::newFromPreset, delegate);
        // The items share one command, so the tag is what tells the delegate which preset was
        // chosen: the third name gets tag 2. The order of `presetNames` must match the list the
        // delegate indexes.
        preset.tag = static_cast<int>(index);
        presets.submenu.push_back(std::move(preset));
    }
    menus.push_back(Menu{"File",
                         {
                             item("New profile", MenuCommand::newProfile, delegate, "Ctrl+N"),
                             std::move(presets),
                             MenuItem::separator(),
                             item("Import profile…", MenuCommand::importProfile, delegate, "Ctrl+Shift+I"),
                             item("Export profile…", MenuCommand::exportProfile, delegate, "Ctrl+Shift+E"),
                             MenuItem::separator(),
                             item("Close", MenuCommand::close, responder, "Ctrl+W"),
                         }});

    // fillMenuBar compares this title with "Edit" to let a caller supply its own menu, so both
    // strings have to change together.
    menus.push_back(Menu{"Edit",
                         {
                             item("Undo", MenuCommand::undo, responder, "Ctrl+Z"),
                             item("Redo", MenuCommand::redo, responder, "Ctrl+Shift+Z"),
                             MenuItem::separator(),
                             item("Cut", MenuCommand::cut, responder, "Ctrl+X"),
                             item("Copy", MenuCommand::copy, responder, "Ctrl+C"),
                             item("Paste", MenuCommand::paste, responder, "Ctrl+V"),
                             item("Paste to original keys", MenuCommand::pasteToOriginalKeys, responder),
                             item("Delete", MenuCommand::deleteSelection, responder),
                             item("Select All", MenuCommand::selectAll, responder, "Ctrl+A"),
                         }});

    menus.push_back(Menu{"Window",
                         {
                             item("Minimize", MenuCommand::minimize, responder, "Ctrl+M"),
                             item("Zoom", MenuCommand::zoom, responder),
                         },
                         true});

    menus.push_back(Menu{"Help", {item("Report a Problem…", MenuCommand::reportProblem, delegate)}});
    return menus;
}

namespace {

// None and false mean different things: none says that the command is no editing command of a
// field and may go on to the window, while false claims it for the field and disables it.
std::optional<bool> textFieldAllows(MenuCommand command, const ResponderState::TextField& field) {
    switch (command) {
    case MenuCommand::undo: return field.canUndo && !field.readOnly;
    case MenuCommand::redo: return field.canRedo && !field.readOnly;
    case MenuCommand::cut: return field.hasSelection && !field.readOnly;
    // Copying and selecting change nothing, so unlike the other commands here they also work in a
    // read-only field.
    case MenuCommand::copy: return field.hasSelection;
    case MenuCommand::paste: return field.canPaste && !field.readOnly;
    case MenuCommand::deleteSelection: return field.hasSelection && !field.readOnly;
    case MenuCommand::selectAll: return field.hasText;
    default: return std::nullopt;
    }
}

bool windowItself(MenuCommand command) {
    return command == MenuCommand::close || command == MenuCommand::minimize || command == MenuCommand::zoom;
}

} // namespace

MenuDecision decideMenuCommand(MenuCommand command, MenuTarget target, const ResponderState& state) {
    if (target == MenuTarget::delegate) return {MenuRoute::delegate, true};
    // A field that knows the command ends the search even when it refuses. Cut in a read-only
    // field gives the textField route, disabled, although the window's content might allow it;
    // "Paste to original keys" is unknown to fields and falls through.
    if (state.textField)
        if (const auto allowed = textFieldAllows(command, *state.textField)) return {MenuRoute::textField, *allowed};
    // Content that answers a command but does not allow it now disables the item; Close, for
    // instance, then does not fall back to the window itself.
    if (state.windowAnswers.contains(command)) return {MenuRoute::window, state.windowAllows.contains(command)};
    if (windowItself(command) && state.hasWindow) return {MenuRoute::window, true};
    return {MenuRoute::none, false};
}

} // namespace lorvo
