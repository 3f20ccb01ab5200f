// SPDX-License-Identifier: MIT
#include "ui/kit/EditMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

using Field = EditMenuContext::TextField;
using History = EditMenuContext::UndoHistory;
using Clipboard = EditMenuContext::Mappings;

// Undo is on and redo is off. The undo title already holds the word Undo, and the menu is expected
// to show it unchanged.
const History someHistory{true, false, "Undo Use Default Mappings", "Redo"};

// One row of the table below: a command and the context it meets, then the three parts of the
// state expected for them.
struct EditCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    EditCommand command;
    // Holds the focused field, the undo history and the mappings, in that order, and {} leaves a
    // part out. The field's first three flags are a selection, read-only and an undo of its own.
    // The mappings' flags turn on copy and delete, then paste, then paste to original keys. With
    // {false, false, true}, two mappings were copied, so plain paste is off while paste to
    // original keys is on.
    EditMenuContext context;
    EditTarget target;
    // In the whole table this is false exactly where the target is nothing, so a new row should
    // keep the two in step.
    bool enabled;
    // Checked for disabled items too, because they still show in the menu and need their plain
    // title.
    std::string title;
};

class EditMenuStateTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditMenuStateTest, DecidesTargetEnablingAndTitle) {
    const EditCase& c = GetParam();
    // The state is worked out from the two arguments alone, so these cases need neither a window
    // nor an application object.
    const EditMenuItemState state = editMenuItemState(c.command, c.context);
    EXPECT_EQ(state.target, c.target);
    EXPECT_EQ(state.isEnabled, c.enabled);
    EXPECT_EQ(state.title, c.title);
}

// The rows go from an empty context to a focused field combined with the other parts. A field
// takes the clipboard commands away from the mappings even when it cannot run them:
// FieldCopyNoSelection has all three mapping flags on and still expects nothing, not a copy of
// mappings. Undo is different. A field with an undo of its own keeps it under the plain title, as
// in FieldOwnUndo, but one without lets the command through to the history, as in
// FieldWithoutUndoUsesHistory.
INSTANTIATE_TEST_SUITE_P(
    EditMenu, EditMenuStateTest,
    ::testing::Values(
        // No model and no history: the settings and onboarding windows.
        EditCase{"NoModelCopy", EditCommand::copy, {}, EditTarget::nothing, false, "Copy"},
        EditCase{"NoModelPaste", EditCommand::paste, {}, EditTarget::nothing, false, "Paste"},
        EditCase{"NoModelOriginal",
                 EditCommand::pasteToOriginalKeys,
                 {},
                 EditTarget::nothing,
                 false,
                 "Paste to original keys"},
        EditCase{"NoModelDelete", EditCommand::deleteMappings, {}, EditTarget::nothing, false, "Delete"},
        EditCase{"NoHistoryUndo", EditCommand::undo, {}, EditTarget::nothing, false, "Undo"},
        EditCase{"NoHistoryRedo", EditCommand::redo, {}, EditTarget::nothing, false, "Redo"},
        EditCase{"NoFieldCut", EditCommand::cut, {}, EditTarget::nothing, false, "Cut"},
        EditCase{"NoFieldSelectAll", EditCommand::selectAll, {}, EditTarget::nothing, false, "Select All"},
        // The edit session's titles.
        EditCase{"HistoryUndo",
                 EditCommand::undo,
                 {{}, someHistory, {}},
                 EditTarget::history,
                 true,
                 "Undo Use Default Mappings"},
        EditCase{"HistoryRedoOff", EditCommand::redo, {{}, someHistory, {}}, EditTarget::nothing, false, "Redo"},
        // The clipboard's three tests.
        EditCase{"CopyWithMappings",
                 EditCommand::copy,
                 {{}, {}, Clipboard{true, false, false}},
                 EditTarget::mappings,
                 true,
                 "Copy"},
        EditCase{"DeleteWithMappings",
                 EditCommand::deleteMappings,
                 {{}, {}, Clipboard{true, false, false}},
                 EditTarget::mappings,
                 true,
                 "Delete"},
        EditCase{"CopyWithout",
                 EditCommand::copy,
                 {{}, {}, Clipboard{false, true, true}},
                 EditTarget::nothing,
                 false,
                 "Copy"},
        EditCase{"PasteOntoSelection",
                 EditCommand::paste,
                 {{}, {}, Clipboard{false, true, true}},
                 EditTarget::mappings,
                 true,
                 "Paste"},
        EditCase{"PasteTwoCopied",
                 EditCommand::paste,
                 {{}, {}, Clipboard{false, false, true}},
                 EditTarget::nothing,
                 false,
                 "Paste"},
        EditCase{"OriginalTwoCopied",
                 EditCommand::pasteToOriginalKeys,
                 {{}, {}, Clipboard{false, false, true}},
                 EditTarget::mappings,
                 true,
                 "Paste to original keys"},
        // A focused text field keeps its own editing.
        EditCase{"FieldCopy",
                 EditCommand::copy,
                 {Field{true, false}, {}, Clipboard{true, true, true}},
                 EditTarget::textField,
                 true,
                 "Copy"},
        EditCase{"FieldCopyNoSelection",
                 EditCommand::copy,
                 {Field{false, false}, {}, Clipboard{true, true, true}},
                 EditTarget::nothing,
                 false,
                 "Copy"},
        EditCase{"FieldPaste", EditCommand::paste, {Field{}, {}, Clipboard{}}, EditTarget::textField, true, "Paste"},
        EditCase{
            "FieldReadOnlyPaste", EditCommand::paste, {Field{true, true}, {}, {}}, EditTarget::nothing, false, "Paste"},
        EditCase{"FieldCut", EditCommand::cut, {Field{true, false}, {}, {}}, EditTarget::textField, true, "Cut"},
        EditCase{"FieldDelete",
                 EditCommand::deleteMappings,
                 {Field{true, false}, {}, Clipboard{true, true, true}},
                 EditTarget::textField,
                 true,
                 "Delete"},
        EditCase{
            "FieldSelectAll", EditCommand::selectAll, {Field{}, {}, {}}, EditTarget::textField, true, "Select All"},
        EditCase{"FieldOriginalOff",
                 EditCommand::pasteToOriginalKeys,
                 {Field{}, {}, Clipboard{true, true, true}},
                 EditTarget::nothing,
                 false,
                 "Paste to original keys"},
        EditCase{"FieldOwnUndo",
                 EditCommand::undo,
                 {Field{false, false, true, false}, someHistory, {}},
                 EditTarget::textField,
                 true,
                 "Undo"},
        EditCase{"FieldWithoutUndoUsesHistory",
                 EditCommand::undo,
                 {Field{}, someHistory, {}},
                 EditTarget::history,
                 true,
                 "Undo Use Default Mappings"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EditMenuEntries, HoldTheMenuInOrderWithItsShortcuts) {
    // The whole menu is flattened into one string, so a change of order, title, shortcut or
    // separator shows up in a single comparison.
    std::string titles;
    // An entry gives its title, then a space and the shortcut if it has one, then a bar if a
    // separator follows or a semicolon if not. Redo becomes "Redo Ctrl+Shift+Z | ", while Delete,
    // with no shortcut and no separator, becomes "Delete; ".
    for (const EditMenuEntry& entry : editMenuEntries)
        titles += std::string(entry.title) + (entry.shortcut.empty() ? "" : " " + std::string(entry.shortcut)) +
                  (entry.separatorAfter ? " | " : "; ");
    // The last entry ends in "; " like the others, so the expected text keeps that trailing space.
    EXPECT_EQ(titles, "Undo Ctrl+Z; Redo Ctrl+Shift+Z | Cut Ctrl+X; Copy Ctrl+C; Paste Ctrl+V; Paste to original "
                      "keys; Delete; Select All Ctrl+A; ");
}

} // namespace
} // namespace lorvo
