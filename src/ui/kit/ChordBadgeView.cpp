// SPDX-License-Identifier: MIT
#include "ui/kit/ChordBadgeView.h"

#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace lorvo {

// Shows a badge whose text, colours and minimum size are worked out once in setBadge and stored as
// a look. The size hint and the painting both measure through frame, so they agree on the size.
// The keyboard is consulted only in setBadge, so changed legends appear after the next call.
ChordBadgeView::ChordBadgeView(ChordBadge badge, const KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), keyboard_(keyboard) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBadge(std::move(badge));
}

void ChordBadgeView::setBadge(ChordBadge badge) {
    badge_ = std::move(badge);
    look_ = chordBadgeLook(badge_, keyboard_);
    // The look's font becomes the widget's font because frame measures with font().
    setFont(KitStyle::font(look_.font));
    setAccessibleName(QString::fromStdString(look_.spokenText));
    // The size policy is fixed, so the layout has to ask for the new size hint.
    updateGeometry();
    update();
}

QSizeF ChordBadgeView::frame() const {
    const QFontMetricsF metrics(font());
    return {look_.frameWidth(metrics.horizontalAdvance(QString::fromStdString(look_.text))),
            look_.frameHeight(metrics.height())};
}

QSize ChordBadgeView::sizeHint() const {
    const QSizeF size = frame();
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void ChordBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = frame();
    // The hint is rounded up but the lozenge is not: a width of 43.2 in a widget of 44 leaves 0.4
    // on each side.
    const QRectF rect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    ControlPainting::fill(painter, rect, look_.cornerRadius, ControlPainting::color(look_.fill));
    painter.setFont(font());
    painter.setPen(ControlPainting::color(look_.ink));
    // Never cut: the badge is as wide as its text and padding.
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(look_.text));
}

} // namespace lorvo
