// SPDX-License-Identifier: MIT
#include "actions/MappingOutputPicker.h"

#include "ui/kit/ApplicationControlStyle.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TypeScale.h"
#include "ui/kit/ViewText.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

// Draws a row of tiles, one for each output kind, and reports which one is clicked. The click
// handler only calls onSelect and leaves selection_ alone; setSelection is the step that marks a
// tile, taking its looks from mappingOutputButtons. Buttons are children of the picker and are
// found by the enum's numeric value.
MappingOutputPickerButton::MappingOutputPickerButton(MappingOutput output, QWidget* parent)
    : QAbstractButton(parent), output_(output) {
    setCheckable(true);
    setFont(KitStyle::font(TypeScale::caption));
    setText(viewText(rawValue(output)));
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ApplicationControlStyle::apply(*this);
}

void MappingOutputPickerButton::setSelected(bool selected) {
    setChecked(selected);
    update();
}

QSize MappingOutputPickerButton::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Room for the wider of text and symbol, plus 16: a text 40 wide over a narrower symbol gives
    // 56.
    return {static_cast<int>(std::ceil(std::max(textWidth, symbolSize) + 16)), static_cast<int>(buttonHeight)};
}

QSize MappingOutputPickerButton::minimumSizeHint() const {
    // The minimum allows just 4 beyond the text, so the tiles can move close together before any
    // title is cut.
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(textWidth + 4)), static_cast<int>(buttonHeight)};
}

void MappingOutputPickerButton::focusInEvent(QFocusEvent* event) {
    // Kept for paintEvent, since hasFocus alone cannot tell a Tab from a window being activated.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void MappingOutputPickerButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void MappingOutputPickerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ApplicationControlStyle::draw(painter, *this, [this](QPainter& label) {
        label.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
            label.fillPath(path, KitStyle::color(Palette::rowSelectionFill));
        }
        const QColor ink = KitStyle::color(selected ? Palette::textPrimary : Palette::textSecondary);
        const QFontMetricsF metrics(font());
        const double textHeight = metrics.height();
        // Centres symbol, gap and text as one block. Were the button 50 high, the symbol 18, the
        // gap 4 and the text 14, then 14 would be left over and the block would start at 7.
        const double top = (buttonHeight - symbolSize - spacing - textHeight) / 2;
        const QRectF symbol((width() - symbolSize) / 2, top, symbolSize, symbolSize);
        SymbolImages::paint(label, symbol, mappingOutputSymbol(output_), symbolSize, ink);
        label.setFont(font());
        label.setPen(ink);
        const QRectF textRect(0, symbol.bottom() + spacing, width(), textHeight);
        label.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                       metrics.elidedText(text(), Qt::ElideRight, width()));
        if (hasFocus() && keyboardFocus_) {
            label.setPen(QPen(KitStyle::color(Palette::accent, 0.8), 2));
            label.setBrush(Qt::NoBrush);
            // Inset by half the pen's width so the ring is not clipped at the widget's edge.
            label.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
        }
    });
}

MappingOutputPicker::MappingOutputPicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    const auto cases = allCases<MappingOutput>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto* button = new MappingOutputPickerButton(cases[i], this);
        buttons_[i] = button;
        // Equal stretch shares the row's width evenly, whatever the length of the titles.
        row->addWidget(button, 1, Qt::AlignVCenter);
        connect(button, &QAbstractButton::clicked, this, [this, output = cases[i]] {
            // onSelect is looked up at the time of the click, so it may be set or replaced after
            // construction, or left empty.
            if (onSelect) onSelect(output);
        });
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes after the loop because it reaches every button through buttons_.
    setSelection(MappingOutput::key);
}

void MappingOutputPicker::setSelection(MappingOutput selection) {
    selection_ = selection;
    // All the buttons are written, not just the new one, which is how the earlier selection is
    // cleared.
    for (const MappingOutputButton& look : mappingOutputButtons(selection)) {
        button(look.output)->setSelected(look.selected);
    }
}

MappingOutputPickerButton* MappingOutputPicker::button(MappingOutput output) const {
    // Relies on the enum's values counting from zero in the order in which allCases filled the
    // array.
    return buttons_[static_cast<std::size_t>(output)];
}

void MappingOutputPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, KitStyle::color(Palette::controlFill));
}

} // namespace lorvo
