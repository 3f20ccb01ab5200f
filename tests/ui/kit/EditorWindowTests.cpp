// SPDX-License-Identifier: MIT
#include "ui/kit/EditorWindow.h"

#include "editing/ProfileEditSession.h"
#include "support/WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// The empty braces mean no modifiers, so the mapping sends the bare key.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Work: the Stacked preset's Move layer with "a" and "b" of its own and an
// override for Pages that maps "a".
Profile work() {
    Profile profile = triggeredProfile("Work");
    // The tests rely on this index: the fixture selects layer 1 and the checks read layers[1]
    // again.
    Layer& move = profile.layers[1];
    move.mappings = {{"a", send("b")}, {"b", send("c")}};
    // "P" is the application's ID, which the tests use to select and look up the override, and
    // "Pages" is its name. With just one mapping in it, a single delete empties it.
    move.applications.emplace("P", ApplicationOverride{"Pages", {{"a", send("q")}}, {}});
    return profile;
}

class EditorWindowTest : public ::testing::Test {
protected:
    // The members below are already built when this body runs, so the window can be given the
    // model and its edit session here.
    EditorWindowTest() {
        window.setUndoSession(&fixture.model.edits());
        window.setMappingModel(&fixture.model);
        fixture.selectLayer(1);
    }

    // Dereferences without a check, so it may only be asked for commands that have an action.
    QAction& action(EditCommand command) { return *window.editAction(command); }
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper. The
    // calling test goes on, so it should check the focus itself if it depends on it.
    void showWithField() {
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in the active window, so the wait has to come
        // before setFocus().
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QApplication::processEvents();
    }

    // Declared first because widgets need the application object to exist. The order below matters
    // too: members are destroyed in reverse, so the window goes before the model it points to.
    QApplication& application = testApplication();
    ModelFixture fixture{{work()}};
    EditorWindow window;
    QLineEdit* field = nullptr;
};

TEST_F(EditorWindowTest, DeleteInAnOverrideUsesTheDefaultMappingsAndNamesTheUndoStep) {
    fixture.model.setSelectedApplicationID("P");
    fixture.model.setSelectedKeys({"a"});
    // trigger() does nothing on a disabled action, so the steps after it would be meaningless
    // without this.
    ASSERT_TRUE(action(EditCommand::deleteMappings).isEnabled());
    action(EditCommand::deleteMappings).trigger();
    // at() throws for a missing entry, so this also requires the emptied override to stay in the
    // layer.
    EXPECT_TRUE(fixture.current().layers[1].applications.at("P").mappings.empty());
    EXPECT_EQ(action(EditCommand::undo).text().toStdString(), "Undo Use Default Mappings");
    EXPECT_TRUE(action(EditCommand::undo).isEnabled());
    EXPECT_FALSE(action(EditCommand::redo).isEnabled());

    action(EditCommand::undo).trigger();
    EXPECT_EQ(fixture.current().layers[1].applications.at("P").mappings.size(), 1u);
    EXPECT_EQ(action(EditCommand::redo).text().toStdString(), "Redo Use Default Mappings");
}

TEST_F(EditorWindowTest, PasteFollowsHowManyMappingsWereCopied) {
    fixture.model.setSelectedKeys({"a"});
    action(EditCommand::copy).trigger();
    fixture.model.setSelectedKeys({"e", "f"});
    EXPECT_TRUE(action(EditCommand::paste).isEnabled()) << "one mapping pastes onto a selection";

    // The keys to copy are selected first, then copied, and only then is the selection moved to
    // the targets. This second copy replaces the single mapping.
    fixture.model.setSelectedKeys({"a", "b"});
    action(EditCommand::copy).trigger();
    fixture.model.setSelectedKeys({"e", "f"});
    EXPECT_FALSE(action(EditCommand::paste).isEnabled()) << "two mappings only to their own keys";
    EXPECT_TRUE(action(EditCommand::pasteToOriginalKeys).isEnabled());
}

TEST_F(EditorWindowTest, AFocusedTextFieldKeepsItsOwnEditing) {
    fixture.model.setSelectedKeys({"a", "b"});
    // Mappings are copied first so that pasting to original keys would be possible. Only the
    // focused field can then be what turns it off.
    action(EditCommand::copy).trigger();
    fixture.model.setSelectedKeys({});
    // A copy of the profile, not a reference, so later changes could not slip into it.
    const auto before = fixture.current();
    showWithField();

    EXPECT_FALSE(action(EditCommand::pasteToOriginalKeys).isEnabled());
    // Calls the window directly and so goes round the disabled action, which means perform has to
    // make its own check.
    window.perform(EditCommand::pasteToOriginalKeys);
    EXPECT_EQ(fixture.current(), before) << "run by its action anyway, it does nothing";

    QGuiApplication::clipboard()->setText(QStringLiteral("Nav"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text().toStdString(), "Nav");
    field->selectAll();
    // The field's selection has just changed, so the actions are brought up to date before cut is
    // read.
    window.validateEditMenu();
    EXPECT_TRUE(action(EditCommand::cut).isEnabled());
    EXPECT_EQ(fixture.current(), before) << "Ctrl+V pasted text, no mappings";

    // No validation is asked for this time: losing the focus has to refresh the actions by itself.
    // The mappings copied at the start must still count, although text went onto the clipboard
    // since.
    field->clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(action(EditCommand::pasteToOriginalKeys).isEnabled()) << "back once the field lets go";
    EXPECT_FALSE(action(EditCommand::cut).isEnabled());
}

TEST_F(EditorWindowTest, AKeyClickEndsTheEditingOfAField) {
    showWithField();
    // Without this the check below would also pass for a field that never had the focus.
    ASSERT_TRUE(field->hasFocus());
    // The key is selected on the model, not through the window, so the window has to notice the
    // change and take the focus away.
    fixture.model.selectKey("a");
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"a"}));
}

TEST(EditorWindowWithoutModel, LeavesTheClipboardAndHistoryOff) {
    // Called for its effect: the application object has to exist before the window does.
    testApplication();
    EditorWindow window;
    for (EditCommand command : {EditCommand::copy, EditCommand::paste, EditCommand::pasteToOriginalKeys,
                                EditCommand::deleteMappings, EditCommand::undo, EditCommand::redo})
        EXPECT_FALSE(window.editAction(command)->isEnabled());
    EXPECT_EQ(window.editAction(EditCommand::undo)->text().toStdString(), "Undo");
    EXPECT_EQ(window.menuBar()->actions().size(), 1) << "the Edit menu alone without the application's menu";
}

TEST(EditorWindowMenu, TheApplicationsBuilderFillsEveryNewWindowsMenuBar) {
    testApplication();
    // The builder is shared by all windows and has to be set before the one under test is
    // constructed.
    EditorWindow::setMainMenuBuilder([](EditorWindow& window, QMenuBar& bar) {
        bar.addMenu(QStringLiteral("Lorvo"));
        window.addEditMenu(bar);
    });
    EditorWindow window;
    // Cleared at once so that windows in later tests get the default menu bar. The two menus
    // checked below therefore come from the construction above.
    EditorWindow::setMainMenuBuilder({});
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    EXPECT_EQ(window.menuBar()->actions()[1]->text().toStdString(), "Edit");
    EXPECT_EQ(window.editAction(EditCommand::paste)->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
}

} // namespace
} // namespace lorvo::testing
