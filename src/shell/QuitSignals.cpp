// SPDX-License-Identifier: MIT
#include "shell/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lorvo {

namespace {

// Carries quit signals from the handler to the main loop through a pipe: the handler writes the
// signal's number as one byte, and a socket notifier reads it back and calls `onQuit`. Both ends
// are -1 until the first installation, which needs the application object to exist already.
int quitPipe[2] = {-1, -1};

void onSignal(int number) {
    const auto byte = static_cast<unsigned char>(number);
    // The interrupted code may be about to read `errno`, which `write` can change.
    const int saved = errno;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quitApplication() { QCoreApplication::exit(0); }

void installQuitSignals(std::function<void(int signal)> onQuit) {
    // Non-blocking on both ends: the handler cannot stall on a full pipe, and the read loop below
    // stops once the pipe is empty. If no pipe can be made, the signals keep their previous
    // handling.
    if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit = std::move(onQuit)] {
        unsigned char byte = 0;
        while (::read(quitPipe[0], &byte, 1) == 1) onQuit(byte);
    });
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Last, so that a signal finds the pipe and its reader ready.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(number, &action, nullptr);
}

} // namespace lorvo
