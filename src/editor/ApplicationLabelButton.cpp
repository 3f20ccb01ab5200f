// SPDX-License-Identifier: MIT
#include "editor/ApplicationLabelButton.h"

#include "ui/kit/ApplicationControlStyle.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

// Lays out and paints a button of one symbol beside one line of text, all measured from the Look
// it is given. The constructor sets the font first, and sizeHint and paintEvent both work from
// font() and the same paddings, so a layout change in one must be matched in the other. Clicks are
// tested against the rounded shape, so a press in a cut-off corner is not a hit.
ApplicationLabelButton::ApplicationLabelButton(Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setFont(KitStyle::font(look_.fontSize, FontWeight::medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString::fromStdString(look_.title));
    ApplicationControlStyle::apply(*this);
}

QSize ApplicationLabelButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double symbol = look_.fontSize;
    // The symbol takes a square as wide as the font size: with the default Look that is 2 * 6 + 12
    // + 5 = 29 plus the text's advance, rounded up.
    const double width = 2 * look_.horizontalPadding + symbol + look_.spacing +
                         std::ceil(metrics.horizontalAdvance(QString::fromStdString(look_.title)));
    const double height = 2 * look_.verticalPadding + std::max(symbol, std::ceil(metrics.height()));
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

bool ApplicationLabelButton::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), look_.cornerRadius, look_.cornerRadius);
    return shape.contains(QPointF(pos));
}

void ApplicationLabelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ApplicationControlStyle::draw(painter, *this, [this](QPainter& label) {
        label.setRenderHint(QPainter::Antialiasing);
        const QColor ink = KitStyle::color(*look_.ink);
        const double symbol = look_.fontSize;
        const QRectF symbolRect(look_.horizontalPadding, (height() - symbol) / 2, symbol, symbol);
        SymbolImages::paint(label, symbolRect, look_.symbol, symbol, ink);
        label.setFont(font());
        label.setPen(ink);
        const double left = symbolRect.right() + look_.spacing;
        // At the hinted width this leaves the text its rounded-up advance plus one unit.
        label.drawText(QRectF(left, 0, width() - left - look_.horizontalPadding + 1, height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(look_.title));
    });
}

} // namespace lorvo
