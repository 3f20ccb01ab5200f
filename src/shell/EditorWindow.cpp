/*
 * Puts the editor's content and the main menu into one top-level window that outlives its closing.
 * A close request is refused and turned into a hide, then passed outward through two onClose
 * callbacks, the window's and the handle's. The handle owns the window, and showInFront brings the
 * same one back with its content intact.
 */
#include "shell/EditorWindow.h"

#include "app/BundleInfo.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace lorvo {

EditorMainWindow::EditorMainWindow(QWidget* content) {
    setCentralWidget(content);
    setWindowTitle(QString::fromStdString(appDisplayName()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, KitStyle::color(Palette::background));
    setPalette(palette);
    setAutoFillBackground(true);
}

void EditorMainWindow::closeEvent(QCloseEvent* event) {
    // Kept for the next opening, with its size and place.
    event->ignore();
    hide();
    if (onClose) onClose();
}

QtEditorWindow::QtEditorWindow(QWidget* content, const std::vector<Menu>& menus, DelegateCommands commands)
    : window_(std::make_unique<EditorMainWindow>(content)) {
    // The menu bar may ask for its responder after the content is gone; the QPointer then reads
    // null and the lookup gives no responder.
    QPointer<QWidget> responderWidget(content);
    installMenuBar(*window_, menus, std::move(commands), [responderWidget]() -> MenuResponder* {
        return responderWidget ? dynamic_cast<MenuResponder*>(responderWidget.data()) : nullptr;
    });
    // The sizes are the content's; the menu bar comes on top of them.
    const int bar = window_->menuBar()->sizeHint().height();
    // With a bar 24 high, a content height of 700 makes a window 724 high.
    window_->setMinimumSize(minimumContentWidth, minimumContentHeight + bar);
    window_->resize(contentWidth, contentHeight + bar);
    window_->onClose = [this] {
        if (onClose) onClose();
    };
}

QtEditorWindow::~QtEditorWindow() = default;

void QtEditorWindow::center() {
    // Uses the frame, title bar included, because move() places the frame's corner and not the
    // content's.
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
}

void QtEditorWindow::showInFront() {
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtEditorWindow::setFloating(bool floating) {
    // Changing a window flag hides a shown window in Qt, so visibility is read first and restored
    // after; a hidden window stays hidden.
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (visible) window_->show();
}

bool QtEditorWindow::isVisible() const { return window_->isVisible(); }

QWidget* makeEmptyEditorContent(AppModel&, std::function<void()>) {
    auto* content = new QWidget;
    content->setObjectName("editorContent");
    return content;
}

} // namespace lorvo
