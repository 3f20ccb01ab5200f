// SPDX-License-Identifier: MIT
#pragma once

#include "app/ProblemReport.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchOptions.h"

#include <QObject>

#include <memory>

class QApplication;

class QMessageBox;

namespace lorvo {

class KeyboardPresentation;

// Everything the delegate runs over on this desktop, owned for the life of
// the process. A normal launch gets the real services: the Qt main loop,
// logind, the X11 desktop, the keyboards through evdev and one uinput virtual
// keyboard, the autostart entry, the desktop's applications and its opener.
// A preview launch keeps the keyboard, the login item and the system events
// simulated (the controller is never started) and works on its own defaults
// suite; its windows, clipboard and file panels are the desktop's. Main thread.
class ApplicationHost {
public:
    ApplicationHost(QApplication& application, const LaunchOptions& options);
    ~ApplicationHost();
    ApplicationHost(const ApplicationHost&) = delete;
    ApplicationHost& operator=(const ApplicationHost&) = delete;

    // The delegate's host with the windows it is to build.
    AppDelegateHost delegateHost(ShellWindowFactories windows);
    // Connects what the controller reports outward (keyboard type, keyboards,
    // the session) and serves the instance channel; once the delegate exists,
    // before it finishes launching.
    void connect(AppDelegate& delegate);

    Scheduler& scheduler();
    // The shape and legends every keyboard picture draws: the desktop's
    // layouts, with the shape the user chose kept in the launch's defaults.
    KeyboardPresentation& keyboard();
    // The desktop's applications, files and links (recorded in a preview).
    Workspace& workspace();
    // The process's log (kept in memory in a preview).
    std::shared_ptr<Log> log();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The alert of a store that cannot be opened, in the application's dark look
// (nothing else has given it yet): the heading, the message, the cause below
// it when there is one, and the one button.
std::unique_ptr<QMessageBox> storeOpeningAlert(const ProfileStoreOpeningFailure& failure);
// Shows that alert, modally.
void showStoreOpeningAlert(const ProfileStoreOpeningFailure& failure);

} // namespace lorvo
