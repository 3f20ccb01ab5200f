// SPDX-License-Identifier: MIT
#include "ui/kit/WrappedLabel.h"

#include "ui/kit/LongWords.h"
#include "ui/kit/TooltipWidgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace lorvo {
namespace {

// Lays the text out in lines `width` wide and returns its height.
double layOut(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    // A text line's height leaves out the leading by default, so it is added after each line, the
    // last one included: two lines of 15 with a leading of 1 give 32.
    const double leading = QFontMetricsF(layout.font()).leading();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, since it decides what the line holds.
        // The minimum of 1 covers a label that has no width yet.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height() + leading;
    }
    layout.endLayout();
    return height;
}

} // namespace

WrappedLabel::WrappedLabel(const QFont& font, QColor color, QWidget* parent, LongWords longWords)
    : QWidget(parent), font_(font), color_(color), longWords_(longWords) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedLabel::setText(const std::string& text) {
    // The same text again costs nothing; a new one may need another height, so the parent layout
    // is told as well as the painter.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(QString::fromStdString(text_));
    refreshTooltip();
    updateGeometry();
    update();
}

// Measuring, painting and shownText() all go through here, so they agree on where words are cut.
// In broken mode the text stays whole and layOut() breaks long words itself.
QString WrappedLabel::fitted(double width) const {
    QString text = QString::fromStdString(text_);
    if (longWords_ == LongWords::broken) return text;
    return cutLongWords(text, QFontMetricsF(font_), width);
}

std::string WrappedLabel::shownText() const { return fitted(width()).toStdString(); }

void WrappedLabel::refreshTooltip() {
    if (longWords_ == LongWords::broken) return;
    // There is a tooltip text only when the cut changed something, found by comparing the shown
    // text with the stored one.
    TooltipModifier::set(*this, shownText() != text_ ? std::optional(text_) : std::nullopt);
}

int WrappedLabel::heightForWidth(int width) const {
    QTextLayout layout(fitted(width), font_);
    // Rounded up, so that a fraction of a pixel does not clip the last line.
    return static_cast<int>(std::ceil(layOut(layout, width)));
}

QSize WrappedLabel::sizeHint() const {
    const double natural = QFontMetricsF(font_).horizontalAdvance(QString::fromStdString(text_));
    // A text 612.3 wide asks for 480 and wraps, while one of 100.2 asks for 101, rounded up to
    // stay on its single line.
    const int width = static_cast<int>(std::ceil(std::min(natural, 480.0)));
    return {width, heightForWidth(width)};
}

// A minimum width of 0 lets a column shrink the label freely; the height keeps room for one line.
QSize WrappedLabel::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(QFontMetricsF(font_).height()))}; }

// Which words are cut depends on the width, so the tooltip can change while the text stays the
// same.
void WrappedLabel::resizeEvent(QResizeEvent*) { refreshTooltip(); }

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    QTextLayout layout(fitted(width()), font_);
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace lorvo
