// SPDX-License-Identifier: MIT
#include "shell/QtEditorWindow.h"

#include "app/BundleInfo.h"
#include "editing/AppModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace lorvo {

// Puts the editor's content into a top-level window that survives being closed, and wraps that
// window in the handle the delegate works with. The handle connects the model to the window while
// it lives and disconnects it before the window goes. A close travels from the window's event
// through two `onClose` callbacks to whoever set the handle's. The main menu is hooked in
// separately, for the shared window class as a whole.
EditorTopWindow::EditorTopWindow(QWidget* content) {
    setCentralWidget(content);
    setWindowTitle(QString::fromStdString(appDisplayName()));
    applyChrome(*this);
}

void EditorTopWindow::closeEvent(QCloseEvent* event) {
    // Kept for the next opening, with its size and place.
    event->ignore();
    // Hidden before the callback, so `onClose` already finds the window not visible.
    hide();
    if (onClose) onClose();
}

QtEditorWindow::QtEditorWindow(AppModel& model, QWidget* content)
    : window_(std::make_unique<EditorTopWindow>(content)) {
    window_->setUndoSession(&model.edits());
    window_->setMappingModel(&model);
    // The sizes are the content's; the menu bar comes on top of them. The
    // window opens as tall as the screen leaves room for, up to the roomy height.
    const int bar = window_->menuBar()->sizeHint().height();
    // With the content minimum of 620 and a menu bar 25 high, the window's minimum height is 645.
    window_->setMinimumSize(minimumContentWidth, minimumContentHeight + bar);
    int room = contentHeight;
    // Without any screen `room` stays at the full content height.
    if (const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen())
        room = screen->availableGeometry().height() - EditorWindow::assumedDecorations - bar;
    window_->resize(contentWidth, initialContentHeight(room) + bar);
    window_->onClose = [this] {
        if (onClose) onClose();
    };
}

QtEditorWindow::~QtEditorWindow() {
    // This body runs before `window_` is destroyed, so the window is torn down holding neither
    // pointer.
    window_->setMappingModel(nullptr);
    window_->setUndoSession(nullptr);
}

void QtEditorWindow::center() { window_->centreOnScreen(); }

void QtEditorWindow::showInFront() { window_->showInFront(); }

void QtEditorWindow::setFloating(bool floating) {
    // Changing a window flag makes Qt hide a visible window, so its state is read first and it is
    // shown again; a hidden one stays hidden.
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (visible) window_->show();
}

bool QtEditorWindow::isVisible() const { return window_->isVisible(); }

void installMainMenuBuilder(std::function<const std::vector<Menu>&()> menus, DelegateCommands commands) {
    // `menus` is called each time a bar is filled, so the builder keeps no list of its own. The
    // empty responder leaves these bars without one.
    EditorWindow::setMainMenuBuilder([menus = std::move(menus), commands = std::move(commands)](EditorWindow& window,
                                                                                                QMenuBar& bar) {
        fillMenuBar(window, bar, menus(), commands, {}, [&window](QMenuBar& menuBar) { window.addEditMenu(menuBar); });
    });
}

} // namespace lorvo
