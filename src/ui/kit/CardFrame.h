// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace lorvo {

// The shared card look: a rounded rectangle filled with the control fill and
// a 0.5-point separator border drawn inside its edge, behind the card's
// children.
class CardFrame : public QWidget {
public:
    static constexpr double borderWidth = 0.5;

    explicit CardFrame(double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
};

} // namespace lorvo
