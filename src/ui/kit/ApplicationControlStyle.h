// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ApplicationControlLooks.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QPainter;
class QVariantAnimation;

namespace lorvo {

class ApplicationControlSurface;

// The button style of clickable application rows and chips: under the
// pointer a white veil of 4 % lies over the button, and while it is pressed
// it shrinks to 96 % about its centre, eased out over 0.12 s; with Reduce
// Motion on it never shrinks and nothing animates.
//
// A button takes the style with `apply` and draws its label through `draw`
// in its paint event, so that the label is scaled and veiled as one.
class ApplicationControlStyle {
public:
    ApplicationControlStyle() = delete;

    // Gives the button the style (once); the surface lives as long as the button.
    static ApplicationControlSurface& apply(QAbstractButton& button);
    // The surface of a button that has the style, else none.
    static ApplicationControlSurface* surfaceOf(const QAbstractButton& button);

    // Draws the label (in the button's coordinates) at the button's scale and lays the veil over it.
    static void draw(QPainter& painter, const QAbstractButton& button, const std::function<void(QPainter&)>& label);
};

// The state the style draws for one button: its hover, and the scale its press animates.
class ApplicationControlSurface final : public QObject {
public:
    explicit ApplicationControlSurface(QAbstractButton& button);

    bool isHovered() const { return hovered_; }
    bool isPressed() const;
    // The look for the button's state now; the scale it shows may still be on its way.
    ApplicationControlLook look() const;
    double shownScale() const { return scale_; }
    bool isAnimating() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovered(bool hovered);
    void pressChanged();
    void setScale(double scale);

    QAbstractButton& button_;
    QVariantAnimation* animation_ = nullptr;
    bool hovered_ = false;
    double scale_ = 1;
};

} // namespace lorvo
