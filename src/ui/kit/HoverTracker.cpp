// SPDX-License-Identifier: MIT
#include "ui/kit/HoverTracker.h"

#include "ui/kit/ControlPainting.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace lorvo {

// Turns a widget's enter and leave events into one hover state, reported through the callback and,
// with a duration, through an eased amount. The widget owns the tracker as its QObject parent, and
// the state stays false until an enter event arrives.
HoverTracker::HoverTracker(QWidget& widget, std::function<void(bool hovering)> changed)
    : QObject(&widget), changed_(std::move(changed)) {
    widget.installEventFilter(this);
}

HoverTracker::HoverTracker(QWidget& widget, double seconds, std::function<void(bool hovering)> changed)
    : HoverTracker(widget, std::move(changed)) {
    easing_ = new ControlTransition(widget, 0);
    seconds_ = seconds;
}

double HoverTracker::amount() const {
    if (easing_) return easing_->value();
    return hovering_ ? 1 : 0;
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A repeated enter or leave matches the state already held and is dropped, so it neither
    // restarts the easing nor calls back.
    if ((type == QEvent::Enter || type == QEvent::Leave) && (type == QEvent::Enter) != hovering_) {
        hovering_ = type == QEvent::Enter;
        if (easing_) easing_->moveTo(hovering_ ? 1 : 0, seconds_);
        if (changed_) changed_(hovering_);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lorvo
