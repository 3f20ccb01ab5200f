// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace lorvo {

class ControlTransition;

// Whether the pointer is over a widget. Made with the widget as its parent, it watches
// the widget's enter and leave events and calls `changed` with the new state when it
// changes. Made with a duration, it also eases `amount()` toward 1 while the pointer is
// over the widget and back toward 0 once it leaves (repainting the widget as it goes).
class HoverTracker : public QObject {
public:
    HoverTracker(QWidget& widget, std::function<void(bool hovering)> changed);
    HoverTracker(QWidget& widget, double seconds, std::function<void(bool hovering)> changed = {});

    bool hovering() const { return hovering_; }
    // How far the eased hover has come, from 0 to 1; 0 or 1 at once without a duration.
    double amount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> changed_;
    ControlTransition* easing_ = nullptr;
    double seconds_ = 0;
    bool hovering_ = false;
};

} // namespace lorvo
