// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Motion.h"

#include <QEasingCurve>
#include <QPointF>

namespace lorvo {

// The design's ease-out curve for Qt's animations.
inline QEasingCurve easeOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(Motion::easeOutControl1X, Motion::easeOutControl1Y),
                                QPointF(Motion::easeOutControl2X, Motion::easeOutControl2Y), QPointF(1, 1));
    return curve;
}

} // namespace lorvo
