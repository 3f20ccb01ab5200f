// SPDX-License-Identifier: MIT
#include "settings/SettingsWindow.h"

#include "settings/PreferencesView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace lorvo {

SettingsWindow::SettingsWindow(AppModel& model, const PreferencesServices& services, PreferencesNavigation& navigation,
                               KeyboardPresentation& keyboard)
    : view_(new PreferencesView(model, services, navigation, keyboard)) {
    setCentralWidget(view_);
    setWindowTitle(QStringLiteral("Settings"));
    applyChrome(*this);
    // The sizes are the content's; the menu bar comes on top of them.
    const int bar = menuBar()->sizeHint().height();
    view_->setMinimumSize(minimumContentWidth, minimumContentHeight);
    setMinimumSize(minimumContentWidth, minimumContentHeight + bar);
    resize(contentWidth, contentHeight + bar);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    EditorWindow::showEvent(event);
    if (fitted_) return;
    fitted_ = true;
    fitPage();
}

void SettingsWindow::fitPage() {
    // Laid out at the first size, the page tells how much it would scroll;
    // the window grows by that where the screen has the room.
    const QScrollArea* area = view_->pageArea();
    const QWidget* page = area ? area->widget() : nullptr;
    if (!page) return;
    const int pageWidth = area->viewport()->width();
    const int wanted = page->hasHeightForWidth() ? page->heightForWidth(pageWidth) : page->sizeHint().height();
    const int overflow = wanted - area->viewport()->height();
    if (overflow <= 0) return;
    int grown = height() + overflow;
    if (const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen())
        grown = std::min(grown, shownOn->availableGeometry().height() - assumedDecorations);
    if (grown > height()) resize(width(), grown);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Kept, with its page, for the next showing.
    event->ignore();
    hide();
}

PreferencesWindowController::WindowFactory settingsWindows(AppModel& model, const PreferencesServices& services,
                                                           KeyboardPresentation& keyboard) {
    return [&model, &services, &keyboard](PreferencesNavigation& navigation) -> std::unique_ptr<PreferencesWindow> {
        return std::make_unique<SettingsWindow>(model, services, navigation, keyboard);
    };
}

} // namespace lorvo
