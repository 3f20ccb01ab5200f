// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <string>

class QPainter;
class QVariantAnimation;
class QWidget;

// What the kit's controls share when they paint their looks.
namespace lorvo::ControlPainting {

// The colour a look names, fully transparent when it is clear.
QColor color(const ColorUse& use);
// The colour `amount` of the way from `from` to `to`; a clear end keeps the other's hue.
QColor mix(const QColor& from, const QColor& to, double amount);
// The whole pixels that hold `value`: its ceiling, forgiving a rounding error
// just above a whole number.
int ceilInt(double value);
// A rounded rectangle with continuous corners.
QPainterPath rounded(const QRectF& rect, double radius);
void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
// A line of `width` drawn inside the rounded rectangle's outline.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const StrokeUse& stroke);

// User text for the desktop's own tooltip, shown exactly as written: the
// desktop would read text with tags as markup.
QString plainToolTip(const std::string& text);

// Hides a widget that only decorates (an icon beside its text) from assistive technology.
void hideFromAccessibility(QWidget& widget);
bool isHiddenFromAccessibility(const QWidget& widget);

} // namespace lorvo::ControlPainting

namespace lorvo {

// A value between 0 and 1 that a control draws from, moved over a duration on
// the ease-out curve or at once, repainting its widget at each step.
class ControlTransition : public QObject {
public:
    ControlTransition(QWidget& widget, double initial);

    double value() const { return value_; }
    double target() const { return target_; }
    // A duration of 0 (or below) moves it at once.
    void moveTo(double target, double seconds);

private:
    QWidget& widget_;
    double value_;
    double target_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace lorvo
