#include "windows/StatusImages.h"

#include "ui/kit/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>

namespace lorvo::StatusImages {
namespace {

QColor ink(PanelTone tone, bool disabled) {
    // Near white on dark panels, near black on light ones, as symbolic icons are.
    QColor color = tone == PanelTone::dark ? QColor(0xF3, 0xF3, 0xF5) : QColor(0x22, 0x27, 0x31);
    if (disabled) color.setAlphaF(static_cast<float>(disabledOpacity));
    return color;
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
    const QColor color = ink(tone, disabled);
    if (kind == StatusItemImage::warning) {
        // The kit's own triangle, as the panel's cards show it.
        QImage symbol = SymbolImages::image("exclamationmark.triangle", pixels, color);
        if (!symbol.isNull()) return symbol;
    }
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMark(painter, pixels, color);
    return drawn;
}

QIcon icon(StatusItemImage kind, PanelTone tone, bool disabled) {
    QIcon made;
    for (const int pixels : {16, 22, 24, 32, 44, 48, 64})
        made.addPixmap(QPixmap::fromImage(image(kind, tone, disabled, pixels)));
    return made;
}

} // namespace lorvo::StatusImages
