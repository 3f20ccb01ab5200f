// SPDX-License-Identifier: MIT
#include "shell/PreviewSnapshot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace lorvo {

namespace {

// Long enough for the window manager to map the windows and for a first paint.
constexpr int settleMilliseconds = 1500;

// The active window wins. Without one, as can happen offscreen, the first visible top-level window
// that is not a tool window stands in, and null means there is none.
QWidget* frontWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->windowFlags().testFlag(Qt::Tool)) return window;
    return nullptr;
}

} // namespace

void snapshotAndQuit(const std::filesystem::path& file) {
    // The timer returns at once and fires from the event loop, so `file` is captured by value: the
    // caller's path may be gone by then.
    QTimer::singleShot(settleMilliseconds, qApp, [file] {
        QPixmap picture;
        QScreen* screen = QGuiApplication::primaryScreen();
        if (QGuiApplication::platformName() == "xcb" && screen)
            picture = screen->grabWindow(0);
        else if (QWidget* window = frontWindow())
            picture = window->grab();
        // A null picture also covers the case where no window was found, so that ends with status
        // 1 as a failed write does.
        if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "lorvo: could not write the picture %s\n", file.c_str());
            QApplication::exit(1);
            return;
        }
        QApplication::quit();
    });
}

} // namespace lorvo
