// SPDX-License-Identifier: MIT
#include "ui/kit/CardFrame.h"

#include "ui/kit/KitStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace lorvo {

// Paints a card's background over the whole widget, first the fill and then a thin border on top
// of it.
CardFrame::CardFrame(double cornerRadius, QWidget* parent) : QWidget(parent), cornerRadius_(cornerRadius) {}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    // A radius of 20 in a card 100 by 30 is cut to 15, half the shorter side.
    const double radius = std::min({cornerRadius_, outer.width() / 2, outer.height() / 2});
    QPainterPath card;
    card.addRoundedRect(outer, radius, radius);
    painter.fillPath(card, KitStyle::color(Palette::controlFill));
    // A pen is centred on its path, so 0.25 inwards keeps the line inside the widget.
    const double inset = borderWidth / 2;
    painter.setPen(QPen(KitStyle::color(Palette::separator), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace lorvo
