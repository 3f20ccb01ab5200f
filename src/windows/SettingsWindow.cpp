/*
 * Hosts the preferences view in a main window that is hidden rather than closed, and supplies the
 * factory that makes such windows for the controller.
 */
#include "windows/SettingsWindow.h"

#include "windows/PreferencesView.h"

#include <QCloseEvent>
#include <QMenuBar>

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

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Kept, with its page, for the next showing.
    event->ignore();
    hide();
}

PreferencesWindowController::WindowFactory settingsWindows(AppModel& model, const PreferencesServices& services,
                                                           KeyboardPresentation& keyboard) {
    // The three objects are captured by reference and must outlive the factory; each call makes a
    // new window, owned by the caller.
    return [&model, &services, &keyboard](PreferencesNavigation& navigation) -> std::unique_ptr<PreferencesWindow> {
        return std::make_unique<SettingsWindow>(model, services, navigation, keyboard);
    };
}

} // namespace lorvo
