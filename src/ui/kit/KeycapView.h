// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Keycap.h"
#include "ui/kit/KeycapPainter.h"

#include <QWidget>

class QVariantAnimation;

namespace lorvo {

// A widget that shows one Keycap. Pressing animates with the press motion and
// lighting with the highlight motion; with Reduce Motion on both change at once.
// The widget is 2.5 points larger than the key on every side, for the selection ring.
class KeycapView : public QWidget {
public:
    explicit KeycapView(Keycap keycap = {}, QWidget* parent = nullptr);

    const Keycap& keycap() const { return keycap_; }
    void setKeycap(Keycap keycap);

    QSize sizeHint() const override;
    static constexpr double margin = 2.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animate(QVariantAnimation*& animation, double& value, double target, double duration);

    Keycap keycap_;
    double pressed_ = 0;
    double lit_ = 0;
    QVariantAnimation* pressAnimation_ = nullptr;
    QVariantAnimation* litAnimation_ = nullptr;
};

} // namespace lorvo
