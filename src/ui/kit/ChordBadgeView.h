// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"

#include <QWidget>

namespace lorvo {

class KeyboardPresentation;

// The lozenge that shows how a layer is triggered, on one line; a long
// trigger widens it past its minimum width.
class ChordBadgeView : public QWidget {
public:
    // The keyboard gives the trigger keys' legends; it outlives the view.
    ChordBadgeView(ChordBadge badge, const KeyboardPresentation& keyboard, QWidget* parent = nullptr);

    // A new layer, selection or keyboard legend: the owner sets the badge again.
    void setBadge(ChordBadge badge);
    const ChordBadgeLook& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF frame() const;

    ChordBadge badge_;
    const KeyboardPresentation& keyboard_;
    ChordBadgeLook look_;
};

} // namespace lorvo
