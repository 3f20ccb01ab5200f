// SPDX-License-Identifier: MIT
#include "ui/kit/ElidedLabel.h"

#include "ui/kit/TooltipWidgets.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace lorvo {

// Draws a single line of text that is shortened to the widget's current width. Text and width
// together decide whether it is cut, so setText and resizeEvent both refresh the tooltip, while a
// colour change only repaints.
ElidedLabel::ElidedLabel(const QFont& font, QColor color, QWidget* parent)
    : QWidget(parent), font_(font), color_(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    // A new text may leave the width as it is, in which case no resize event would refresh the
    // tooltip.
    refreshTooltip();
    update();
}

void ElidedLabel::setColor(QColor color) {
    color_ = color;
    update();
}

bool ElidedLabel::isElided() const {
    // The half pixel absorbs fractional advances: at width 80, text 80.2 wide does not count as
    // cut, but 80.6 does.
    return QFontMetricsF(font_).horizontalAdvance(QString::fromStdString(text_)) > width() + 0.5;
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return {int(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text_)))) + 1,
            int(std::ceil(metrics.height()))};
}

// Zero width lets a layout squeeze the label below its text.
QSize ElidedLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent*) { refreshTooltip(); }

void ElidedLabel::refreshTooltip() { TooltipModifier::set(*this, isElided() ? std::optional(text_) : std::nullopt); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_);
    const QString shown = painter.fontMetrics().elidedText(QString::fromStdString(text_), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace lorvo
