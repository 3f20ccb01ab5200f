// SPDX-License-Identifier: MIT
#include "ui/kit/ApplicationControlStyle.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/ReduceMotion.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace lorvo {
namespace {

// Adds a hover veil and an animated press scale to a button by means of a child object that
// watches it. Enter, leave and hide events change the hover, the pressed and released signals
// start or redirect the animation, and each change requests a repaint. The button's paint event is
// expected to call draw, which finds the child by this name and reads its scale and veil.
constexpr const char* surfaceName = "lorvo-application-control-surface";

} // namespace

ApplicationControlSurface& ApplicationControlStyle::apply(QAbstractButton& button) {
    // A second call returns the surface already there, so the button never gets a second event
    // filter or animation. A new one is owned by the button as its QObject parent.
    if (ApplicationControlSurface* existing = surfaceOf(button)) return *existing;
    return *new ApplicationControlSurface(button);
}

ApplicationControlSurface* ApplicationControlStyle::surfaceOf(const QAbstractButton& button) {
    // The surface class has no Q_OBJECT macro, so the type alone does not tell it from other child
    // objects; the name does, and no other direct child may use it.
    return button.findChild<ApplicationControlSurface*>(QString::fromLatin1(surfaceName), Qt::FindDirectChildrenOnly);
}

void ApplicationControlStyle::draw(QPainter& painter, const QAbstractButton& button,
                                   const std::function<void(QPainter&)>& label) {
    const ApplicationControlSurface* surface = surfaceOf(button);
    const double scale = surface ? surface->shownScale() : 1.0;
    const double veil = surface ? surface->look().veilOpacity : 0.0;
    const QRectF bounds(button.rect());
    painter.save();
    if (scale != 1) {
        // Moving the origin to the centre and back makes the label shrink evenly: at 0.96 a button
        // 100 wide is drawn from 2 to 98.
        painter.translate(bounds.center());
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
    }
    label(painter);
    // Filled after the label and under the same transform, so the veil covers the label and
    // shrinks with it.
    if (veil > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(bounds, ApplicationControlMetrics::veilCornerRadius,
                            ApplicationControlMetrics::veilCornerRadius);
        QColor white(255, 255, 255);
        white.setAlphaF(static_cast<float>(veil));
        painter.fillPath(path, white);
    }
    painter.restore();
}

ApplicationControlSurface::ApplicationControlSurface(QAbstractButton& button) : QObject(&button), button_(button) {
    setObjectName(QString::fromLatin1(surfaceName));
    button_.installEventFilter(this);
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(easeOutCurve());
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& value) { setScale(value.toDouble()); });
    // Also sent when a press is dragged off the button and back onto it.
    QObject::connect(&button_, &QAbstractButton::pressed, this, [this] { pressChanged(); });
    // Qt updates isDown before it emits either signal, so pressChanged already sees the new state.
    QObject::connect(&button_, &QAbstractButton::released, this, [this] { pressChanged(); });
}

bool ApplicationControlSurface::isPressed() const { return button_.isDown(); }

bool ApplicationControlSurface::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

ApplicationControlLook ApplicationControlSurface::look() const {
    return applicationControlLook(isPressed(), hovered_, ReduceMotion::isOn());
}

bool ApplicationControlSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &button_) {
        switch (event->type()) {
        case QEvent::Enter: setHovered(true); break;
        case QEvent::Leave:
        // Hiding also ends the hover, so a button hidden under the pointer does not come back with
        // its veil.
        case QEvent::Hide: setHovered(false); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationControlSurface::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    button_.update();
}

void ApplicationControlSurface::pressChanged() {
    const ApplicationControlLook target = look();
    const bool running = isAnimating();
    // While the animation runs, scale_ is only a value on the way, so the target is compared with
    // the end value instead. A release at 0.98 during a shrink to 0.96 finds target 1 and restarts
    // from 0.98 without a jump.
    if (running && animation_->endValue().toDouble() == target.scale) return;
    if (!running && scale_ == target.scale) return;
    // Stopping comes first, or a running animation would overwrite a scale set directly below.
    animation_->stop();
    if (target.pressAnimation <= 0) {
        setScale(target.scale);
        return;
    }
    animation_->setDuration(static_cast<int>(target.pressAnimation * 1000));
    animation_->setStartValue(scale_);
    animation_->setEndValue(target.scale);
    animation_->start();
}

void ApplicationControlSurface::setScale(double scale) {
    scale_ = scale;
    button_.update();
}

} // namespace lorvo
