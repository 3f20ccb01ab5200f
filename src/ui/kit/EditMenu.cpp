// SPDX-License-Identifier: MIT
#include "ui/kit/EditMenu.h"

#include <algorithm>
#include <utility>

namespace lorvo {

namespace {

// Decides where an Edit command goes, whether it is enabled and what title it shows, working only
// from a snapshot of the window's state. editMenuItemState starts from the table's title, picks a
// target by command and focus, and passes the matching test through state(), which turns a
// disabled result into the target nothing. A caller can therefore dispatch on the target without
// looking at isEnabled.
std::string defaultTitle(EditCommand command) {
    // Relies on editMenuEntries listing each EditCommand; a new command needs an entry there
    // before its title can be looked up.
    const auto* const entry = std::ranges::find(editMenuEntries, command, &EditMenuEntry::command);
    return std::string(entry->title);
}

EditMenuItemState state(EditTarget target, bool enabled, std::string title) {
    return {enabled ? target : EditTarget::nothing, enabled, std::move(title)};
}

} // namespace

EditMenuItemState editMenuItemState(EditCommand command, const EditMenuContext& context) {
    const auto& field = context.textField;
    const auto& history = context.history;
    const auto& mappings = context.mappings;
    std::string title = defaultTitle(command);

    switch (command) {
    case EditCommand::undo:
    case EditCommand::redo: {
        const bool undo = command == EditCommand::undo;
        // A field with nothing to undo lets the command go on to the window's history: with
        // canUndo false in the field and true in the history, Undo targets history under
        // undoTitle.
        if (field && (undo ? field->canUndo : field->canRedo)) return state(EditTarget::textField, true, title);
        if (!history) return state(EditTarget::nothing, false, title);
        return state(EditTarget::history, undo ? history->canUndo : history->canRedo,
                     undo ? history->undoTitle : history->redoTitle);
    }
    case EditCommand::cut:
        return state(EditTarget::textField, field && field->hasSelectedText && !field->isReadOnly, title);
    case EditCommand::selectAll: return state(EditTarget::textField, field.has_value(), title);
    case EditCommand::copy:
        // While a field has the focus the mappings are not consulted, so Copy is off without
        // selected text even if mappings are selected.
        if (field) return state(EditTarget::textField, field->hasSelectedText, title);
        return state(EditTarget::mappings, mappings && mappings->selectionHasMappings, title);
    case EditCommand::deleteMappings:
        if (field) return state(EditTarget::textField, field->hasSelectedText && !field->isReadOnly, title);
        return state(EditTarget::mappings, mappings && mappings->selectionHasMappings, title);
    case EditCommand::paste:
        if (field) return state(EditTarget::textField, !field->isReadOnly, title);
        return state(EditTarget::mappings, mappings && mappings->canPasteOntoSelection, title);
    case EditCommand::pasteToOriginalKeys:
        return state(EditTarget::mappings, !field && mappings && mappings->canPasteMappings, title);
    }
    return state(EditTarget::nothing, false, title);
}

} // namespace lorvo
