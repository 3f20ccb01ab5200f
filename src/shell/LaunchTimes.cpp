// SPDX-License-Identifier: MIT
#include "shell/LaunchTimes.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <fstream>
#include <string>

namespace lorvo {

// Appends timestamped marks to a file and can tie one to a window's first paint, ending the
// application after it.
void LaunchTimes::mark(std::string_view name) const {
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::ofstream(file_, std::ios::app) << name << ' ' << now.count() << '\n';
}

namespace {

class FirstPaint final : public QObject {
public:
    FirstPaint(LaunchTimes times, QWidget& window, std::string_view name)
        : QObject(&window), times_(std::move(times)), name_(name) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // The filter sees the paint before the window handles it, so marking here would be too
        // early; the zero timer waits for the event loop. `done_` keeps a second paint before that
        // from marking twice.
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, [this] {
                times_.mark(name_);
                QApplication::quit();
            });
        }
        // False lets the event go on to the window, which still has to draw itself.
        return false;
    }

private:
    LaunchTimes times_;
    std::string name_;
    bool done_ = false;
};

} // namespace

void LaunchTimes::markFirstPaintAndQuit(QWidget& window, std::string_view name) const {
    window.installEventFilter(new FirstPaint(*this, window, name));
}

} // namespace lorvo
