// SPDX-License-Identifier: MIT
#include "ui/kit/SymbolView.h"

#include "ui/kit/SymbolImages.h"

#include <QPainter>

#include <cmath>

namespace lorvo {

// A width of zero or less means "as wide as the symbol's size".
SymbolView::SymbolView(std::string symbol, double size, QColor color, double width, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), size_(size), color_(color), width_(width > 0 ? width : size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads size_ and width_, so both must be set by now. The box never follows a later symbol.
    setFixedSize(sizeHint());
}

void SymbolView::setSymbol(std::string symbol) {
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    update();
}

void SymbolView::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

// Size 13 without a width gives 13 × 15; size 6 gives 6 × 12, since the height counts at least 10.
QSize SymbolView::sizeHint() const { return {int(std::ceil(width_)), int(std::ceil(std::max(size_, 10.0) + 2))}; }

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImages::paint(painter, QRectF(rect()), symbol_, size_, color_);
}

} // namespace lorvo
