// SPDX-License-Identifier: MIT
#include "onboarding/OnboardingWindow.h"

#include "onboarding/PermissionView.h"
#include "ui/kit/EditorWindow.h"
#include "ui/kit/ScrollStyle.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace lorvo {
namespace {

class OnboardingWindow final : public EditorWindow, public PermissionWindow {
public:
    OnboardingWindow(AppModel& model, KeyboardPresentation& keyboard, const SwitchServices& services,
                     std::function<void()> onOpenSettings, std::function<void()> onOpenEditor)
        : view_(new PermissionView(model, keyboard, services, std::move(onOpenSettings), std::move(onOpenEditor))),
          scroll_(new QScrollArea) {
        styleScrollArea(*scroll_);
        scroll_->setWidget(view_);
        scroll_->viewport()->setAutoFillBackground(false);
        setCentralWidget(scroll_);
        setWindowTitle(QString::fromStdString(view_->content().windowTitle()));
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        applyChrome(*this);
        // The content's size, followed when a text takes another line.
        view_->installEventFilter(this);
        fitToScreen();
    }

    void centre() override {
        fitToScreen();
        centreOnScreen();
    }
    void bringForward() override { showInFront(); }
    void performClose() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        EditorWindow::closeEvent(event);
        if (event->isAccepted() && onWillClose) onWillClose(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Resize) fitToScreen();
        return EditorWindow::eventFilter(watched, event);
    }
    bool event(QEvent* event) override {
        const bool handled = EditorWindow::event(event);
        // The window manager's frame is known once the window is placed: the
        // window is fitted again to the room it really leaves.
        if (event->type() == QEvent::Move && !framed_ && frameGeometry().height() > height()) {
            framed_ = true;
            fitToScreen();
            if (QScreen* shownOn = screen(); shownOn && !shownOn->availableGeometry().contains(frameGeometry()))
                centreOnScreen();
        }
        return handled;
    }

private:
    // The view's width, and its height where the screen has room for it;
    // else as tall as the room, the view scrolling inside.
    void fitToScreen() {
        const QSize natural = view_->sizeHint();
        const int bar = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
        int room = 0;
        if (QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const int decorations =
                frameGeometry().height() > height() ? frameGeometry().height() - height() : assumedDecorations;
            room = shownOn->availableGeometry().height() - decorations - bar;
        }
        const PermissionContent::WindowFit fit = PermissionContent::fitWindow(natural.height(), room);
        scroll_->setVerticalScrollBarPolicy(fit.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        const int bars = fit.scrolls ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
        setFixedSize(natural.width() + bars, fit.height + bar);
    }

    PermissionView* view_;
    QScrollArea* scroll_;
    bool framed_ = false;
};

} // namespace

PermissionWindowController::WindowFactory permissionWindows(AppModel& model, KeyboardPresentation& keyboard,
                                                            const SwitchServices& services,
                                                            std::function<void()> onOpenSettings,
                                                            std::function<void()> onOpenEditor) {
    return [&model, &keyboard, &services, onOpenSettings = std::move(onOpenSettings),
            onOpenEditor = std::move(onOpenEditor)]() -> std::unique_ptr<PermissionWindow> {
        return std::make_unique<OnboardingWindow>(model, keyboard, services, onOpenSettings, onOpenEditor);
    };
}

} // namespace lorvo
