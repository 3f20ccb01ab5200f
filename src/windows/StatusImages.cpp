// SPDX-License-Identifier: MIT
#include "windows/StatusImages.h"

#include "ui/kit/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lorvo::StatusImages {
namespace {

const QColor lightInk(0xF3, 0xF3, 0xF5);
const QColor darkInk(0x22, 0x27, 0x31);

QColor ink(PanelTone tone, bool disabled) {
    // Near white on dark panels, near black on light ones, as symbolic icons
    // are; on a tray of unknown colour the dark ink inside a light outline.
    QColor color = tone == PanelTone::dark ? lightInk : darkInk;
    if (disabled) color.setAlphaF(static_cast<float>(disabledOpacity));
    return color;
}

// The outline's width, in pixels of an image `pixels` square.
double outlineWidth(int pixels) { return std::max(1.0, pixels / 16.0); }

// `drawn` (dark ink on transparency) inside a light outline: the ink spread
// by the outline's width in the light colour (as see-through as the ink),
// under the ink itself.
QImage outlined(const QImage& drawn) {
    QImage halo(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    {
        QPainter painter(&halo);
        const double reach = outlineWidth(drawn.width());
        for (int step = 0; step < 16; ++step) {
            const double angle = step * 3.14159265358979 / 8;
            painter.drawImage(QPointF(reach * std::cos(angle), reach * std::sin(angle)), drawn);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(halo.rect(), lightInk);
    }
    QPainter painter(&halo);
    painter.drawImage(0, 0, drawn);
    return halo;
}

// The application's mark as one ink: three keycaps stacked as layers, the top
// one whole with its legend cut out, the two below fading.
void paintMark(QPainter& painter, double size, const QColor& color) {
    const double unit = size / 22.0;
    const double left = 3.5 * unit;
    const double width = 15 * unit;
    const double height = 6 * unit;
    const double radius = 2 * unit;
    const struct {
        double top;
        double opacity;
    } layers[] = {{14.5, 0.4}, {9.5, 0.7}, {4.5, 1.0}};
    for (const auto& layer : layers) {
        QPainterPath path;
        path.addRoundedRect(QRectF(left, layer.top * unit, width, height), radius, radius);
        if (layer.opacity == 1.0) {
            // The legend of the top keycap, as the mark's.
            QPainterPath legend;
            legend.addRoundedRect(QRectF(left + 3 * unit, layer.top * unit + 2.2 * unit, 5 * unit, 1.6 * unit),
                                  0.8 * unit, 0.8 * unit);
            path = path.subtracted(legend);
        } else {
            // Each lower layer shows only below the one over it.
            QPainterPath over;
            over.addRoundedRect(
                QRectF(left - unit, (layer.top - 5) * unit - 0.8 * unit, width + 2 * unit, height + 0.8 * unit * 2),
                radius, radius);
            path = path.subtracted(over);
        }
        QColor shade = color;
        shade.setAlphaF(color.alphaF() * static_cast<float>(layer.opacity));
        painter.fillPath(path, shade);
    }
}

} // namespace

QImage image(StatusItemImage kind, PanelTone tone, bool disabled, int pixels) {
    const bool outline = tone == PanelTone::unknown;
    // Outlined, the ink and its outline are drawn whole and dimmed together.
    const QColor color = ink(tone, disabled && !outline);
    // Outlined, the picture keeps room for its outline inside the square.
    const int inner = outline ? pixels - 2 * static_cast<int>(std::ceil(outlineWidth(pixels))) : pixels;
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        const double offset = (pixels - inner) / 2.0;
        QImage symbol;
        // The kit's own triangle, as the panel's cards show it.
        if (kind == StatusItemImage::warning) symbol = SymbolImages::image("exclamationmark.triangle", inner, color);
        if (!symbol.isNull()) {
            painter.drawImage(QRectF(offset, offset, inner, inner), symbol);
        } else {
            painter.translate(offset, offset);
            paintMark(painter, inner, color);
        }
    }
    if (!outline) return drawn;
    QImage whole = outlined(drawn);
    if (!disabled) return whole;
    QImage dimmed(whole.size(), QImage::Format_ARGB32_Premultiplied);
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(disabledOpacity);
    painter.drawImage(0, 0, whole);
    return dimmed;
}

QIcon icon(StatusItemImage kind, PanelTone tone, bool disabled) {
    QIcon made;
    for (const int pixels : {16, 22, 24, 32, 44, 48, 64})
        made.addPixmap(QPixmap::fromImage(image(kind, tone, disabled, pixels)));
    return made;
}

} // namespace lorvo::StatusImages
