// SPDX-License-Identifier: MIT
#include "ui/kit/EditorWindow.h"

#include "editing/AppModel.h"
#include "editing/ProfileEditSession.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/ViewText.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace lorvo {

namespace {

// Connects a window's Edit menu to the focused text field, the undo session and the mapping model.
// editMenuContext takes a snapshot of all three, editMenuItemState turns it into a target per
// command, validateEditMenu writes the results into the actions and perform carries one out. Focus
// moves, model changes and the opening of the menu lead to validation. The session and the model
// are plain pointers the window does not own, and the window also places a callback in the model
// that has to be taken back when the model is replaced or the window goes away.
EditorWindow::MenuBuilder& mainMenuBuilder() {
    static EditorWindow::MenuBuilder builder;
    return builder;
}

// The enumerator's value is its slot in editActions_, which has as many slots as editMenuEntries;
// the enum must therefore stay numbered from 0 without gaps.
std::size_t indexOf(EditCommand command) { return static_cast<std::size_t>(command); }

// The text field among the window's widgets that has the keyboard focus.
QWidget* focusedTextField(const QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    // The focus widget is application-wide, so a field in another window or dialog must not count
    // as this window's.
    if (!focus || focus->window() != &window) return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

// Expects a widget returned by focusedTextField: the last cast is used without a null check, so a
// new field type accepted there needs a branch here too. The braces follow the member order of
// TextField: selection, read-only, undo, redo.
EditMenuContext::TextField textFieldState(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return {line->hasSelectedText(), line->isReadOnly(), line->isUndoAvailable(), line->isRedoAvailable()};
    if (auto* text = qobject_cast<QTextEdit*>(field)) {
        auto* document = text->document();
        return {text->textCursor().hasSelection(), text->isReadOnly(), document->isUndoAvailable(),
                document->isRedoAvailable()};
    }
    auto* plain = qobject_cast<QPlainTextEdit*>(field);
    auto* document = plain->document();
    return {plain->textCursor().hasSelection(), plain->isReadOnly(), document->isUndoAvailable(),
            document->isRedoAvailable()};
}

// Runs a text command on the focused field through the field's own slots.
void runOnTextField(QWidget* field, EditCommand command) {
    const auto run = [command](auto* edit) {
        switch (command) {
        case EditCommand::undo: edit->undo(); break;
        case EditCommand::redo: edit->redo(); break;
        case EditCommand::cut: edit->cut(); break;
        case EditCommand::copy: edit->copy(); break;
        case EditCommand::paste: edit->paste(); break;
        case EditCommand::selectAll: edit->selectAll(); break;
        case EditCommand::deleteMappings:
            // QLineEdit has del() while the two text edits do not, so the choice is made at
            // compile time for each type. textCursor() returns a copy, but removing through it
            // still edits the shared document.
            if constexpr (requires { edit->del(); })
                edit->del();
            else
                edit->textCursor().removeSelectedText();
            break;
        case EditCommand::pasteToOriginalKeys: break;
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(field))
        run(line);
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        run(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        run(plain);
}

} // namespace

void EditorWindow::setMainMenuBuilder(MenuBuilder builder) { mainMenuBuilder() = std::move(builder); }

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("editorWindow"));
    // An empty std::function tests false, which selects the Edit menu alone. The builder runs
    // inside this constructor, so it sees a window with no session or model yet.
    if (const auto& builder = mainMenuBuilder())
        builder(*this, *menuBar());
    else
        addEditMenu(*menuBar());
    // The focus moving into or out of a text field changes what the Edit
    // menu's commands do.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { validateEditMenu(); });
}

EditorWindow::~EditorWindow() {
    // Tearing down the widgets moves the focus, after this class is gone.
    disconnect(focusWatch_);
    // The callback sits in the model, which outlives the window, so it is taken back here.
    if (mappingModel_) mappingModel_->onEndTextEditing = nullptr;
}

void EditorWindow::applyChrome(QWidget& window) { fillBackground(window, Palette::windowBackground); }

void EditorWindow::centreOnScreen() {
    QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn) return;
    // The frame includes the window manager's decorations, and move() also places the frame's
    // corner. An 800 by 600 frame on an available area of 1920 by 1040 at the origin goes to (560,
    // 220).
    QRect frame = frameGeometry();
    frame.moveCenter(shownOn->availableGeometry().center());
    move(frame.topLeft());
}

void EditorWindow::showInFront() {
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void EditorWindow::setUndoSession(ProfileEditSession* session) {
    undoSession_ = session;
    validateEditMenu();
}

void EditorWindow::setMappingModel(AppModel* model) {
    // Must run before the pointer is replaced, or the old model would keep ending the editing in
    // this window.
    if (mappingModel_) mappingModel_->onEndTextEditing = nullptr;
    mappingModel_ = model;
    // A click on a key first ends the editing of a field, which commits it.
    if (mappingModel_)
        mappingModel_->onEndTextEditing = [window = QPointer<EditorWindow>(this)] {
            // The QPointer turns null once the window is destroyed, so a late call does nothing.
            if (!window) return;
            if (QWidget* field = focusedTextField(*window)) field->clearFocus();
        };
    observeModel();
    validateEditMenu();
}

void EditorWindow::observeModel() {
    // Dropped before the null check, so that clearing the model also lets go of the old model's
    // subscription.
    modelChanges_ = {};
    if (!mappingModel_) return;
    // The model announces every change of the selection, the clipboard and
    // the profiles, and every undo or redo.
    modelChanges_ = mappingModel_->observeChanges([this] { validateEditMenu(); });
}

QMenu* EditorWindow::addEditMenu(QMenuBar& menuBar) {
    QMenu* menu = menuBar.addMenu(QStringLiteral("Edit"));
    menu->setObjectName(QStringLiteral("editMenu"));
    for (const EditMenuEntry& entry : editMenuEntries) {
        QAction* action = menu->addAction(viewText(entry.title));
        if (!entry.shortcut.empty()) action->setShortcut(QKeySequence(viewText(entry.shortcut)));
        const EditCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { perform(command); });
        editActions_[indexOf(command)] = action;
        if (entry.separatorAfter) menu->addSeparator();
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { validateEditMenu(); });
    // Gives the shortcuts their right enabled state before the menu is first opened.
    validateEditMenu();
    return menu;
}

QAction* EditorWindow::editAction(EditCommand command) const { return editActions_[indexOf(command)].data(); }

EditMenuContext EditorWindow::editMenuContext() const {
    EditMenuContext context;
    if (QWidget* field = focusedTextField(*this)) context.textField = textFieldState(field);
    if (undoSession_)
        context.history =
            EditMenuContext::UndoHistory{undoSession_->canUndo(), undoSession_->canRedo(),
                                         undoSession_->undoMenuItemTitle(), undoSession_->redoMenuItemTitle()};
    if (mappingModel_)
        context.mappings =
            EditMenuContext::Mappings{mappingModel_->selectionHasMappings(), mappingModel_->canPasteOntoSelection(),
                                      mappingModel_->canPasteMappings()};
    return context;
}

void EditorWindow::validateEditMenu() {
    const EditMenuContext context = editMenuContext();
    for (const EditMenuEntry& entry : editMenuEntries) {
        QAction* action = editAction(entry.command);
        // Null while the menu has not been added, and again after the action is deleted, since the
        // slots are QPointers. Focus changes can arrive in either state.
        if (!action) continue;
        const EditMenuItemState state = editMenuItemState(entry.command, context);
        action->setEnabled(state.isEnabled);
        action->setText(QString::fromStdString(state.title));
    }
}

// Decides from a fresh snapshot, not from the action's last enabled state. The pointers below need
// no null check: a disabled command has the target nothing, and the other targets are enabled only
// if the snapshot found a field, a session or a model.
void EditorWindow::perform(EditCommand command) {
    const EditMenuItemState state = editMenuItemState(command, editMenuContext());
    switch (state.target) {
    case EditTarget::nothing: break;
    case EditTarget::textField: runOnTextField(focusedTextField(*this), command); break;
    case EditTarget::history:
        if (command == EditCommand::undo)
            undoSession_->undo();
        else
            undoSession_->redo();
        break;
    case EditTarget::mappings:
        switch (command) {
        case EditCommand::copy: mappingModel_->copySelectedMappings(); break;
        case EditCommand::paste: mappingModel_->pasteMappings(false); break;
        case EditCommand::pasteToOriginalKeys: mappingModel_->pasteMappings(true); break;
        case EditCommand::deleteMappings: mappingModel_->clearSelectedMappings(); break;
        default: break;
        }
        break;
    }
    // The command may have changed the selection, the clipboard or the undo state, so the actions
    // are refreshed at once.
    validateEditMenu();
}

} // namespace lorvo
