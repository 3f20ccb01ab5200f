// SPDX-License-Identifier: MIT
#include "history/HistoryActionButton.h"

#include "ui/kit/ControlLooks.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

namespace {

// Paints a push button by hand: a rounded, bordered box with an optional symbol and the title,
// centred as a pair. The size hint and the painting each work out the content width from the
// title, the font and the symbol, so a change to one must be made in the other too. The look is
// asked for anew at each paint from the button's current state.
constexpr double fontSize = 12;
constexpr double symbolSize = 12;
constexpr double symbolGap = 6;
constexpr double radius = 8;

} // namespace

HistoryActionButton::HistoryActionButton(const std::string& title, bool prominent, std::string symbol, QWidget* parent)
    : QPushButton(QString::fromStdString(title), parent), prominent_(prominent), symbol_(std::move(symbol)) {
    setFont(KitStyle::font(fontSize, FontWeight::medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The width is rounded up so that the text never loses a fraction of a pixel. A symbol adds 12 + 6
// = 18; without one neither the symbol nor its gap takes room.
QSize HistoryActionButton::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const double symbolWidth = symbol_.empty() ? 0 : symbolSize + symbolGap;
    const double width = textWidth + symbolWidth + 2 * RoundedActionLook::horizontalMargin;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(RoundedActionLook::height)};
}

void HistoryActionButton::paintEvent(QPaintEvent*) {
    const RoundedActionLook look = roundedActionLook({prominent_, isEnabled(), isDown(), ReduceMotion::isOn()});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const QRectF bounds = QRectF(rect());
    // Moving the origin to the centre and back makes the scale work about the middle: at 0.5, a
    // point 40 from the centre is drawn 20 from it. Everything painted below gets this transform
    // and the opacity.
    painter.translate(bounds.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-bounds.center());

    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter.fillPath(shape, ControlPainting::color(look.fill));
    painter.setPen(QPen(ControlPainting::color(look.border.color), look.border.width));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(KitStyle::color(Palette::accent, 0.7), 1));
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    const QColor ink = ControlPainting::color(look.ink);
    const QFontMetricsF metrics(font());
    const double textWidth = metrics.horizontalAdvance(text());
    const double symbolWidth = symbol_.empty() ? 0 : symbolSize + symbolGap;
    // A title 80 wide with a symbol takes 98, so the symbol starts 49 left of the centre and the
    // title 18 after it.
    double x = bounds.center().x() - (textWidth + symbolWidth) / 2;
    if (!symbol_.empty()) {
        const QRectF symbolRect(x, bounds.center().y() - symbolSize / 2, symbolSize, symbolSize);
        SymbolImages::paint(painter, symbolRect, symbol_, symbolSize, ink);
        x += symbolWidth;
    }
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(QRectF(x, bounds.top(), textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace lorvo
