// SPDX-License-Identifier: MIT
#include "ui/kit/KeycapView.h"

#include "ui/kit/Motion.h"
#include "ui/kit/ReduceMotion.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace lorvo {
namespace {

// Moves two numbers, one for pressed and one for lit, towards 0 or 1 and paints the key from them.
// setKeycap stores the new key and animates just the flags that flipped; each step writes its
// number and asks for a repaint, where paintEvent hands both numbers to paintKeycap. The
// constructor sets them directly, so a first key appears without motion.
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(Motion::easeOutControl1X, Motion::easeOutControl1Y),
                                QPointF(Motion::easeOutControl2X, Motion::easeOutControl2Y), QPointF(1, 1));
    return curve;
}

} // namespace

KeycapView::KeycapView(Keycap keycap, QWidget* parent) : QWidget(parent), keycap_(std::move(keycap)) {
    pressed_ = keycap_.isPressed ? 1 : 0;
    lit_ = keycap_.isLit ? 1 : 0;
    setAttribute(Qt::WA_TranslucentBackground);
}

void KeycapView::setKeycap(Keycap keycap) {
    // The old key is compared before the move below replaces it.
    const bool pressChanged = keycap.isPressed != keycap_.isPressed;
    const bool litChanged = keycap.isLit != keycap_.isLit;
    const bool resized = keycap.width != keycap_.width || keycap.height != keycap_.height;
    keycap_ = std::move(keycap);
    if (pressChanged) animate(pressAnimation_, pressed_, keycap_.isPressed ? 1 : 0, Motion::press.duration);
    if (litChanged) animate(litAnimation_, lit_, keycap_.isLit ? 1 : 0, Motion::highlight.duration);
    if (resized) updateGeometry();
    update();
}

void KeycapView::animate(QVariantAnimation*& animation, double& value, double target, double duration) {
    // Stopped first, so that a running animation can't overwrite the value Reduce Motion sets at
    // once.
    if (animation) animation->stop();
    if (ReduceMotion::isOn()) {
        value = target;
        return;
    }
    if (!animation) {
        animation = new QVariantAnimation(this);
        animation->setEasingCurve(easeOut());
        // The reference outlives this call because setKeycap passes the members pressed_ and lit_;
        // a local would dangle.
        connect(animation, &QVariantAnimation::valueChanged, this, [this, &value](const QVariant& now) {
            value = now.toDouble();
            update();
        });
    }
    animation->setDuration(static_cast<int>(std::lround(duration * 1000)));
    // Starts from the value now shown: a key released at 0.4 returns from 0.4 to 0 without a jump.
    animation->setStartValue(value);
    animation->setEndValue(target);
    animation->start();
}

QSize KeycapView::sizeHint() const {
    return {static_cast<int>(std::ceil(keycap_.width + 2 * margin)),
            static_cast<int>(std::ceil(keycap_.height + 2 * margin))};
}

void KeycapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintKeycap(painter, QPointF(margin, margin), keycap_, KeycapTransition{pressed_, lit_});
}

} // namespace lorvo
