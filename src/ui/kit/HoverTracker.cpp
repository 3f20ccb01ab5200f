#include "ui/kit/HoverTracker.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace lorvo {

HoverTracker::HoverTracker(QWidget& widget, std::function<void(bool hovering)> changed)
    : QObject(&widget), changed_(std::move(changed)) {
    widget.installEventFilter(this);
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Enter || type == QEvent::Leave) && (type == QEvent::Enter) != hovering_) {
        hovering_ = type == QEvent::Enter;
        if (changed_) changed_(hovering_);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lorvo
