// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Subscription.h"
#include "ui/kit/EditMenu.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace lorvo {

class AppModel;
class ProfileEditSession;

// The one window class of the application: the editor, the settings and the
// onboarding window are all EditorWindows. Each has its own menu bar with the
// main menu (the desktop has no global one) and keeps the window manager's
// decorations. For the editor it takes part in the Edit menu: Undo and Redo
// go to the edit session, Copy, Paste, "Paste to original keys" and Delete to
// the model's mapping clipboard; while a text field has the focus its own
// editing wins. Windows without a model or session leave those off.
class EditorWindow : public QMainWindow {
    Q_OBJECT

public:
    // Fills a new window's menu bar. The application installs the main menu
    // here once, before it builds a window; without one a window gets the
    // Edit menu alone.
    using MenuBuilder = std::function<void(EditorWindow& window, QMenuBar& menuBar)>;
    static void setMainMenuBuilder(MenuBuilder builder);

    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The window's background and palette, shared by every window.
    static void applyChrome(QWidget& window);

    // What the window manager adds above and below a window, a title bar and
    // borders, counted while the window's own frame is not known yet.
    static constexpr int assumedDecorations = 40;

    // Centres the window on its screen (the primary one before it has one).
    void centreOnScreen();
    // Shows it (restored when minimised) above the others with the focus.
    void showInFront();

    // The undo history the window reports as its own: the edit session's.
    // It must outlive the window or be cleared first.
    void setUndoSession(ProfileEditSession* session);
    ProfileEditSession* undoSession() const { return undoSession_; }
    // The model that receives the clipboard commands; only the editor has
    // one. It must outlive the window or be cleared first.
    void setMappingModel(AppModel* model);
    AppModel* mappingModel() const { return mappingModel_; }

    // Adds the Edit menu with its eight commands to `menuBar`; the main menu
    // builder calls it where the Edit menu belongs.
    QMenu* addEditMenu(QMenuBar& menuBar);
    // The action of a command in this window's Edit menu; null before the
    // menu is added.
    QAction* editAction(EditCommand command) const;

    // What the window knows now for the Edit menu.
    EditMenuContext editMenuContext() const;
    // Brings the Edit menu's enabled states and titles up to date. Runs when
    // the menu opens, when the model changes and when the focus moves, so
    // shortcuts follow the same rules with the menu closed.
    void validateEditMenu();
    // Runs a command as the Edit menu would, after checking it again.
    void perform(EditCommand command);

private:
    void observeModel();

    ProfileEditSession* undoSession_ = nullptr;
    AppModel* mappingModel_ = nullptr;
    Subscription modelChanges_;
    QMetaObject::Connection focusWatch_;
    std::array<QPointer<QAction>, editMenuEntries.size()> editActions_{};
};

} // namespace lorvo
