// SPDX-License-Identifier: MIT
#include "ui/kit/ControlPainting.h"

#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lorvo::ControlPainting {
namespace {

// Joins the two halves of hiding: hideFromAccessibility() sets this dynamic property, and
// hiddenFactory() reads it when Qt asks for a widget's interface. A widget that lacks it yields an
// invalid QVariant, whose toBool() is false, so it counts as not hidden.
constexpr const char* hiddenProperty = "lorvoAccessibilityHidden";

// A widget that assistive technology skips: it reports itself invisible.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.invisible = true;
        return result;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* hiddenFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(hiddenProperty).toBool()) return new HiddenAccessible(widget);
    // A null answer lets Qt go on to the other installed factories, so unmarked widgets keep their
    // usual interface.
    return nullptr;
}

} // namespace

QColor color(const ColorUse& use) {
    // The clear case has to leave first, since the next line dereferences the token.
    if (use.isClear()) return QColor(0, 0, 0, 0);
    return KitStyle::color(*use.token, use.opacity);
}

QColor mix(const QColor& from, const QColor& to, double amount) {
    const double t = std::clamp(amount, 0.0, 1.0);
    QColor a = from;
    QColor b = to;
    // Without this, a fade from clear would pass through the clear colour's own black. From clear
    // to opaque white at 0.5 gives white at half alpha, not a half-transparent grey. If both ends
    // are clear, the result is clear too.
    if (a.alpha() == 0) a = QColor(b.red(), b.green(), b.blue(), 0);
    if (b.alpha() == 0) b = QColor(a.red(), a.green(), a.blue(), 0);
    const auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    QColor result;
    result.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                   lerp(a.alphaF(), b.alphaF()));
    return result;
}

// For example, 20.0000000001 gives 20, while 20.2 gives 21.
int ceilInt(double value) { return static_cast<int>(std::ceil(value - 1e-9)); }

QPainterPath rounded(const QRectF& rect, double radius) { return keycapPath(KeycapOutline{radius, 0, 0}, rect); }

void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    if (color.alpha() == 0) return;
    painter.fillPath(rounded(rect, radius), color);
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const StrokeUse& stroke) {
    if (stroke.color.isClear() || stroke.width <= 0) return;
    // A pen is centred on its path, so the path moves in by half the width and its corners tighten
    // by as much. A stroke of 2 on a radius of 10 follows a path 1 inside with radius 9 and covers
    // the outer 2 units. A radius below half the width is held at 0.
    const double half = stroke.width / 2;
    QPen pen(color(stroke.color), stroke.width);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    painter.restore();
}

QString plainToolTip(const std::string& text) {
    // Returned without the markup, which would turn an empty text into a tooltip string that is
    // not empty.
    if (text.empty()) return {};
    // Escaped and marked as markup, so every character shows as it is written.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + QString::fromStdString(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

void hideFromAccessibility(QWidget& widget) {
    // Each time: the list of factories is emptied with the application object; a factory is listed once.
    QAccessible::installFactory(hiddenFactory);
    // The property takes effect when Qt creates the widget's interface, and Qt caches that
    // interface, so mark a widget before anything queries it.
    widget.setProperty(hiddenProperty, true);
}

bool isHiddenFromAccessibility(const QWidget& widget) { return widget.property(hiddenProperty).toBool(); }

} // namespace lorvo::ControlPainting

namespace lorvo {

// The widget is also the QObject parent and deletes the transition, so the reference stays valid
// for as long as the transition is in use.
ControlTransition::ControlTransition(QWidget& widget, double initial)
    : QObject(&widget), widget_(widget), value_(initial), target_(initial) {}

void ControlTransition::moveTo(double target, double seconds) {
    // Covers a value already at rest on its target. A repeated target during a run goes on below
    // and restarts from the value reached so far, with the full new duration.
    if (target == target_ && (!animation_ || animation_->state() != QAbstractAnimation::Running)) {
        value_ = target;
        return;
    }
    target_ = target;
    if (animation_) animation_->stop();
    if (seconds <= 0) {
        value_ = target;
        widget_.update();
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(Motion::easeOutControl1X, Motion::easeOutControl1Y),
                                    QPointF(Motion::easeOutControl2X, Motion::easeOutControl2Y), QPointF(1, 1));
        animation_->setEasingCurve(curve);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& now) {
            value_ = now.toDouble();
            widget_.update();
        });
    }
    animation_->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    // Starting from the current value keeps a reversal free of jumps: turned back at 0.4, it runs
    // from 0.4 to 0.
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

} // namespace lorvo
