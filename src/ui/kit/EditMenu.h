// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The commands of the Edit menu, in menu order.
enum class EditCommand { undo, redo, cut, copy, paste, pasteToOriginalKeys, deleteMappings, selectAll };

// One entry of the Edit menu: its command, its title and its shortcut in
// Qt's portable text form (Ctrl stands for Command); an empty shortcut means
// none. A separator follows the entry when `separatorAfter` is set.
struct EditMenuEntry {
    EditCommand command;
    std::string_view title;
    std::string_view shortcut;
    bool separatorAfter = false;
};

inline constexpr std::array<EditMenuEntry, 8> editMenuEntries{{
    {EditCommand::undo, "Undo", "Ctrl+Z"},
    {EditCommand::redo, "Redo", "Ctrl+Shift+Z", true},
    {EditCommand::cut, "Cut", "Ctrl+X"},
    {EditCommand::copy, "Copy", "Ctrl+C"},
    {EditCommand::paste, "Paste", "Ctrl+V"},
    {EditCommand::pasteToOriginalKeys, "Paste to original keys", ""},
    {EditCommand::deleteMappings, "Delete", ""},
    {EditCommand::selectAll, "Select All", "Ctrl+A"},
}};

// What a window knows at the moment the Edit menu is validated or one of
// its commands runs.
struct EditMenuContext {
    // The text field that has the keyboard focus, when one has it.
    struct TextField {
        bool hasSelectedText = false;
        bool isReadOnly = false;
        bool canUndo = false;
        bool canRedo = false;
    };
    // The window's undo history, when it has one.
    struct UndoHistory {
        bool canUndo = false;
        bool canRedo = false;
        std::string undoTitle;
        std::string redoTitle;
    };
    // The mapping clipboard's tests, when the window edits mappings.
    struct Mappings {
        bool selectionHasMappings = false;
        bool canPasteOntoSelection = false;
        bool canPasteMappings = false;
    };

    std::optional<TextField> textField;
    std::optional<UndoHistory> history;
    std::optional<Mappings> mappings;
};

// Where a command goes: to the focused text field's own editing, to the
// window's undo history, to the mapping clipboard, or nowhere.
enum class EditTarget { nothing, textField, history, mappings };

struct EditMenuItemState {
    EditTarget target = EditTarget::nothing;
    bool isEnabled = false;
    std::string title;
};

// The target, enabled state and title of `command` in `context`. A focused
// text field answers the text commands and its own undo first, so typing
// stays the field's; "Paste to original keys" is no text command and is off
// while a field is edited.
EditMenuItemState editMenuItemState(EditCommand command, const EditMenuContext& context);

} // namespace lorvo
