// SPDX-License-Identifier: MIT
#include "ui/kit/ApplicationContextButton.h"

#include "ui/kit/ApplicationControlStyle.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

using Look = ApplicationContextButtonLook;

// Builds one chip whose size, text area and painting all come from the same constants in
// ApplicationContextButtonLook, so a change to one of the three has to be matched in the others. A
// paint event goes through ApplicationControlStyle::draw, which calls paintLabel at the current
// press scale and lays the veil over the result. The font has to be set before the name is
// measured, since sizeHint and paintLabel both read it back from the widget.
ApplicationContextButton::ApplicationContextButton(std::optional<std::string> id, std::string name, bool isSelected,
                                                   std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)), name_(std::move(name)), action_(std::move(action)) {
    setFont(KitStyle::font(look().font));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    // Checkable so that accessibility reports the selected context as checked.
    setCheckable(true);
    setAccessibleName(QString::fromStdString(name_));
    setSelected(isSelected);
    if (id_) icon_.setApplication(*id_);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
    ApplicationControlStyle::apply(*this);
}

// Keeps the checked state equal to isSelected_. setChecked does not emit clicked, so selecting a
// chip from code never runs its action.
void ApplicationContextButton::setSelected(bool selected) {
    isSelected_ = selected;
    setChecked(selected);
    update();
}

QSize ApplicationContextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double textWidth = std::ceil(metrics.horizontalAdvance(QString::fromStdString(name_)));
    // A name 50.3 wide is rounded up to 51, which gives 24 + 22 + 7 + 51 = 104. The rounding keeps
    // the last letter from being elided at the chip's own size.
    const double width = 2 * Look::horizontalPadding + Look::iconSize + Look::spacing + textWidth;
    const double height = 2 * Look::verticalPadding + std::max(Look::iconSize, std::ceil(metrics.height()));
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRectF ApplicationContextButton::textRect() const {
    const double left = Look::horizontalPadding + Look::iconSize + Look::spacing;
    // Text starts at 12 + 22 + 7 = 41, so a chip 104 wide leaves 51, just what sizeHint measured.
    // The floor of 0 covers a chip narrower than its paddings and icon.
    return QRectF(left, 0, std::max(0.0, width() - left - Look::horizontalPadding), height());
}

void ApplicationContextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ApplicationControlStyle::draw(painter, *this, [this](QPainter& label) { paintLabel(label); });
}

void ApplicationContextButton::paintLabel(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = this->look();
    // The fill's token is read only after isClear has ruled out an empty fill, which is what an
    // unselected chip has.
    if (!look.fill.isClear()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Look::cornerRadius, Look::cornerRadius);
        painter.fillPath(path, KitStyle::color(*look.fill.token, look.fill.opacity));
    }
    const QColor ink = KitStyle::color(*look.ink.token, look.ink.opacity);
    const QRectF frame(Look::horizontalPadding, (height() - Look::iconSize) / 2, Look::iconSize, Look::iconSize);
    if (look.iconBundleID) {
        icon_.paint(painter, frame);
    } else {
        // The symbol at its own size, as text beside it would be, centred in the icon's frame.
        SymbolImages::paint(painter, frame, Look::defaultSymbol, look.font.size + 4, ink);
    }
    painter.setFont(font());
    painter.setPen(ink);
    const QRectF text = textRect();
    const QString elided =
        QFontMetricsF(font()).elidedText(QString::fromStdString(name_), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    if (hasFocus()) {
        QPen ring(KitStyle::color(Palette::accent, 0.8), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so insetting the path by 1 keeps the whole
        // ring inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Look::cornerRadius - 1, Look::cornerRadius - 1);
    }
}

} // namespace lorvo
