// SPDX-License-Identifier: MIT
#include "ui/kit/MappingRowView.h"

#include "app/ApplicationIcon.h"
#include "platform/qt/QtImage.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace lorvo {
namespace {

using M = MappingRowMetrics;

Keycap sourceKeycap(const std::string& source) {
    Keycap keycap = legendKeycap(source, M::keycapSize, M::keycapSize, M::keycapLegendSize);
    keycap.isLit = true;
    return keycap;
}

} // namespace

MappingRowView::MappingRowView(MappingRow row, IconLookup icons, QWidget* parent)
    : QWidget(parent), icons_(std::move(icons)) {
    // Must come before setRow, which may call the lookup; calling an empty std::function throws.
    if (!icons_) icons_ = [](std::string_view bundleID) { return ApplicationIcon::cachedIcon(bundleID); };
    setFont(KitStyle::font(TypeScale::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRow(std::move(row));
}

// Chooses the icon here, once per row, so that painting and measuring only read the stored result.
void MappingRowView::setRow(MappingRow row) {
    row_ = std::move(row);
    image_.reset();
    // The lookup answers whether the application has an icon and, on the way, keeps the image for
    // paintEvent, which then needs no second lookup.
    icon_ = mappingRowIcon(row_.macAction, [this](std::string_view bundleID) {
        image_ = icons_(bundleID);
        return image_ != nullptr;
    });
    // An image found along the way is let go when another kind was chosen, so `image_` is only
    // held for an application icon.
    if (icon_.kind != MappingRowIcon::Kind::applicationIcon) image_.reset();
    // The icon is decoration; the key and the text are what the row says.
    setAccessibleName(QString::fromStdString(row_.source) + QStringLiteral(", ") +
                      QString::fromStdString(row_.shownText()));
    // The text and the icon both enter the size hints, so the layout has to ask for them again.
    updateGeometry();
    update();
}

double MappingRowView::arrowSlot() const { return M::arrowPointSize; }

// Zero means no icon: textRect and paintEvent then leave out both the slot and the gap after it.
double MappingRowView::iconSlot() const {
    switch (icon_.kind) {
    case MappingRowIcon::Kind::none: return 0;
    case MappingRowIcon::Kind::applicationIcon: return M::iconSize;
    case MappingRowIcon::Kind::symbol: return symbolSize;
    }
    return 0;
}

// Adds up the same steps as paintEvent, and the two must change together or the text would run
// into the icon. A row narrower than its fixed parts gets a text width of 0, never a negative one.
QRectF MappingRowView::textRect() const {
    double x = M::keycapSize + M::spacing + arrowSlot() + M::spacing;
    if (iconSlot() > 0) x += iconSlot() + M::spacing;
    return {x, 0, std::max(0.0, width() - x), static_cast<double>(height())};
}

// The left edge of the text does not depend on the widget's width, so it can be used before any
// layout. It leaves no room for the text itself, which may be elided away entirely.
QSize MappingRowView::minimumSizeHint() const {
    const double height = std::max(M::keycapSize, QFontMetricsF(font()).height());
    return {static_cast<int>(std::ceil(textRect().left())), static_cast<int>(std::ceil(height))};
}

// Rounding up keeps the text whole at this width: with the text starting at 60.5 and 40.2 wide,
// the hint is 102, which leaves 41.5 for it.
QSize MappingRowView::sizeHint() const {
    const double text = QFontMetricsF(font()).horizontalAdvance(QString::fromStdString(row_.shownText()));
    const QSize least = minimumSizeHint();
    return {static_cast<int>(std::ceil(least.width() + text)), least.height()};
}

void MappingRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double midY = height() / 2.0;
    paintKeycap(painter, QPointF(0, midY - M::keycapSize / 2), sourceKeycap(row_.source));
    double x = M::keycapSize + M::spacing;
    SymbolImages::paint(painter, QRectF(x, midY - arrowSlot() / 2, arrowSlot(), arrowSlot()), M::arrowSymbol,
                        M::arrowPointSize, KitStyle::color(Palette::inkTertiary));
    x += arrowSlot() + M::spacing;
    if (const double slot = iconSlot(); slot > 0) {
        const QRectF frame(x, midY - slot / 2, slot, slot);
        // Null when there is no image or it is not a QtImage; the slot then stays blank while the
        // text keeps its place.
        const auto* image = dynamic_cast<const QtImage*>(image_.get());
        if (icon_.kind == MappingRowIcon::Kind::applicationIcon && image) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Asked for at the screen's pixel ratio to stay sharp: at a ratio of 2 the pixmap may
            // have twice the slot's pixels each way. Its rect() counts those pixels, so the whole
            // pixmap is scaled into the frame.
            const QPixmap pixmap =
                image->icon().pixmap(QSize(int(std::ceil(slot)), int(std::ceil(slot))), devicePixelRatioF());
            painter.drawPixmap(frame, pixmap, QRectF(pixmap.rect()));
        } else if (icon_.kind == MappingRowIcon::Kind::symbol) {
            SymbolImages::paint(painter, frame, icon_.symbol, slot, KitStyle::color(Palette::inkSecondary));
        }
    }
    const QRectF text = textRect();
    painter.setFont(font());
    painter.setPen(KitStyle::color(Palette::ink));
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(font()).elidedText(QString::fromStdString(row_.shownText()), Qt::ElideRight, text.width()));
}

} // namespace lorvo
