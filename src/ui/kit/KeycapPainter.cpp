#include "ui/kit/KeycapPainter.h"

#include "platform/qt/QtImage.h"
#include "ui/kit/KeycapLayout.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace lorvo {
namespace {

using Legend = KeycapLayout::Legend;

QColor mix(const QColor& from, const QColor& to, double amount) {
    const auto channel = [&](float a, float b) { return a + (b - a) * static_cast<float>(amount); };
    QColor result;
    result.setRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                   channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
    return result;
}

// A token's colour, between the unlit and the lit layout's while lighting animates.
struct Colors {
    const KeycapLayout& off;
    const KeycapLayout& on;
    double lit;
    QColor pick(const PaletteColor& offToken, const PaletteColor& onToken, double opacity = 1) const {
        if (lit <= 0) return KitStyle::color(offToken, opacity);
        if (lit >= 1) return KitStyle::color(onToken, opacity);
        return mix(KitStyle::color(offToken, opacity), KitStyle::color(onToken, opacity), lit);
    }
};

QString qText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A text legend laid out in lines no wider than `width` (one line, shrunk at
// most to the legend's minimum scale and then cut short, when it is single-line).
struct TextBlock {
    QFont font;
    QString text;
    double height = 0;
    bool singleLine = false;
};

TextBlock textBlock(const Legend& legend, double width) {
    TextBlock block;
    block.text = qText(legend.content);
    block.singleLine = legend.singleLine;
    double size = legend.size;
    block.font = KitStyle::font(size, legend.weight);
    if (legend.singleLine) {
        const double natural = QFontMetricsF(block.font).horizontalAdvance(block.text);
        if (natural > width && natural > 0) {
            // Text does not scale exactly with its size (hinting, rounding), so
            // shrink in small steps until it fits or reaches its smallest size.
            const double smallest = legend.size * legend.minimumScale;
            size = std::max(smallest, legend.size * width / natural);
            block.font = KitStyle::font(size, legend.weight);
            while (size > smallest && QFontMetricsF(block.font).horizontalAdvance(block.text) > width) {
                size = std::max(smallest, size * 0.97);
                block.font = KitStyle::font(size, legend.weight);
            }
        }
        block.height = QFontMetricsF(block.font).height();
        return block;
    }
    const QRectF bounds =
        QFontMetricsF(block.font)
            .boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap | Qt::AlignLeft, block.text);
    block.height = bounds.height();
    return block;
}

Qt::Alignment horizontal(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::leading: return Qt::AlignLeft;
    case HorizontalAlignment::trailing: return Qt::AlignRight;
    case HorizontalAlignment::center: break;
    }
    return Qt::AlignHCenter;
}

void drawText(QPainter& painter, const TextBlock& block, const QRectF& rect, Qt::Alignment alignment,
              const QColor& color) {
    painter.setFont(block.font);
    painter.setPen(color);
    if (block.singleLine) {
        const QString shown =
            QFontMetricsF(block.font).elidedText(block.text, Qt::ElideRight, rect.width(), Qt::TextSingleLine);
        painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    } else {
        painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextWordWrap), block.text);
    }
}

// One legend in the stack: its height and how to draw it in a row of the stack.
struct StackItem {
    const Legend* legend = nullptr;
    TextBlock text;
    double height = 0;
};

StackItem stackItem(const Legend& legend, double width) {
    StackItem item{&legend, {}, 0};
    if (legend.kind == Legend::Kind::text) {
        item.text = textBlock(legend, width);
        item.height = item.text.height;
    } else {
        item.height = legend.size;
    }
    return item;
}

void drawItem(QPainter& painter, const StackItem& item, const QRectF& row, Qt::Alignment alignment, const QColor& color,
              const Keycap& keycap) {
    const Legend& legend = *item.legend;
    switch (legend.kind) {
    case Legend::Kind::text: drawText(painter, item.text, row, alignment, color); return;
    case Legend::Kind::symbol: {
        QRectF square(row.x(), row.y(), legend.size, row.height());
        if (alignment & Qt::AlignHCenter) square.moveLeft(row.center().x() - legend.size / 2);
        if (alignment & Qt::AlignRight) square.moveRight(row.right());
        SymbolImages::paint(painter, square, legend.content, legend.size, color);
        return;
    }
    case Legend::Kind::image: {
        // The platform's application icons are Qt icons; any other image draws nothing.
        const auto* image = dynamic_cast<const QtImage*>(keycap.secondaryImage.get());
        if (!image || image->icon().isNull()) return;
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const int side = static_cast<int>(std::lround(legend.size));
        const QPixmap pixmap = image->icon().pixmap(QSize(side, side), scale);
        if (pixmap.isNull()) return;
        const QSizeF fitted =
            (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).scaled(legend.size, legend.size, Qt::KeepAspectRatio);
        const QRectF target(row.center().x() - fitted.width() / 2, row.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        return;
    }
    }
}

void paintLegends(QPainter& painter, const QRectF& face, const KeycapLayout& layout, const Keycap& keycap,
                  const QColor& mainColor, const QColor& secondaryColor) {
    painter.save();
    painter.setClipRect(face, Qt::IntersectClip);
    if (layout.arrangement == KeycapLayout::Arrangement::mapping) {
        const QRectF inner = face.adjusted(layout.horizontalPadding, layout.verticalPadding, -layout.horizontalPadding,
                                           -layout.verticalPadding);
        TextBlock label = textBlock(layout.main, inner.width());
        label.singleLine = true;
        label.height = QFontMetricsF(label.font).height();
        QColor labelColor = mainColor;
        labelColor.setAlphaF(labelColor.alphaF() * static_cast<float>(layout.main.opacity));
        drawText(painter, label, QRectF(inner.x(), inner.y(), inner.width(), label.height), Qt::AlignLeft, labelColor);
        const StackItem mapping = stackItem(*layout.secondary, inner.width());
        const QRectF rest(inner.x(), inner.y() + label.height, inner.width(), inner.height() - label.height);
        const QRectF row(rest.x(), rest.center().y() - mapping.height / 2, rest.width(), mapping.height);
        drawItem(painter, mapping, row, Qt::AlignHCenter, secondaryColor, keycap);
        painter.restore();
        return;
    }
    const QRectF frame = face.adjusted(layout.horizontalPadding, 0, -layout.horizontalPadding, 0);
    const Qt::Alignment alignment = horizontal(keycap.alignment);
    const StackItem main = stackItem(layout.main, frame.width());
    std::optional<StackItem> secondary;
    if (layout.secondary) secondary = stackItem(*layout.secondary, frame.width());
    const double total = main.height + (secondary ? layout.spacing + secondary->height : 0);
    double y = frame.center().y() - total / 2;
    const auto place = [&](const StackItem& item, const QColor& color) {
        drawItem(painter, item, QRectF(frame.x(), y, frame.width(), item.height), alignment, color, keycap);
        y += item.height + layout.spacing;
    };
    if (secondary && layout.secondaryAbove) place(*secondary, secondaryColor);
    place(main, mainColor);
    if (secondary && !layout.secondaryAbove) place(*secondary, secondaryColor);
    painter.restore();
}

// A stroke that lies inside the outline's edge.
void strokeInside(QPainter& painter, const KeycapOutline& outline, const QRectF& rect, const QColor& color,
                  double width) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawPath(keycapPath(outline.inset(width / 2), rect));
}

// Finished pictures of keycaps and decks at rest, by everything that decides
// how they look and the pixel density: a keyboard repaints most of its keys
// unchanged (a hover, a press, a new mapping change one or two), and copying
// a picture costs a small part of painting it again.
class PictureCache {
public:
    static PictureCache& shared() {
        static PictureCache cache;
        return cache;
    }
    const QImage* find(const std::string& key) const {
        const auto found = pictures_.find(key);
        return found == pictures_.end() ? nullptr : &found->second;
    }
    void clear() { pictures_.clear(); }
    const QImage& store(std::string key, QImage picture) {
        // A bound on memory: a few keyboards' worth of keys at any density.
        if (pictures_.size() >= 1024) pictures_.clear();
        return pictures_.insert_or_assign(std::move(key), std::move(picture)).first->second;
    }

private:
    std::unordered_map<std::string, QImage> pictures_;
};

// The painter's scale to device pixels when it only scales evenly and moves
// (as on every screen and image); none under rotation, shear or uneven scales.
std::optional<double> evenScale(const QPainter& painter) {
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || transform.m11() <= 0) {
        return std::nullopt;
    }
    return transform.m11();
}

// Draws what `paint` draws into `bounds` (logical coordinates) from the cache,
// painting it there first when it is not yet kept. The picture lands on whole
// device pixels, so it is copied without resampling.
template <class Paint> bool paintCached(QPainter& painter, const QRectF& bounds, std::string key, const Paint& paint) {
    const auto scale = evenScale(painter);
    if (!scale || bounds.isEmpty() || !painter.device() || painter.device()->devType() == QInternal::Printer) {
        return false;
    }
    key += '|';
    key += std::to_string(*scale);
    key += '|';
    key += std::to_string(bounds.width()) + 'x' + std::to_string(bounds.height());
    const QTransform device = painter.deviceTransform();
    const QPointF corner = device.map(bounds.topLeft());
    const QPointF snapped(std::floor(corner.x()), std::floor(corner.y()));
    // The part of a pixel the picture starts into, so that it is drawn where it
    // would have been; pictures at other fractions are kept apart.
    const QPointF fraction = corner - snapped;
    const auto quarter = [](double value) { return static_cast<int>(std::lround(value * 4)) % 4; };
    key += '@' + std::to_string(quarter(fraction.x())) + std::to_string(quarter(fraction.y()));
    const QImage* picture = PictureCache::shared().find(key);
    if (!picture) {
        const QPointF offset(quarter(fraction.x()) / 4.0, quarter(fraction.y()) / 4.0);
        const QSize pixels(static_cast<int>(std::ceil(bounds.width() * *scale + offset.x())) + 1,
                           static_cast<int>(std::ceil(bounds.height() * *scale + offset.y())) + 1);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(*scale);
        image.fill(Qt::transparent);
        {
            QPainter imagePainter(&image);
            imagePainter.translate(offset / *scale - bounds.topLeft());
            paint(imagePainter);
        }
        picture = &PictureCache::shared().store(std::move(key), std::move(image));
    }
    // The logical point that lands on the whole device pixel; the painter's
    // own transform (a widget's offset, a graphics effect's) stays as it is.
    painter.drawImage(device.inverted().map(snapped), *picture);
    return true;
}

// Everything of a keycap at rest that its picture depends on.
std::string pictureKey(const Keycap& keycap) {
    std::string key = "keycap|";
    const auto text = [&](const std::optional<std::string>& value) {
        key += value ? std::to_string(value->size()) + ':' + *value : std::string("-");
        key += '|';
    };
    const auto number = [&](std::optional<double> value) {
        key += value ? std::to_string(*value) : std::string("-");
        key += '|';
    };
    text(keycap.label);
    text(keycap.symbol);
    text(keycap.secondary);
    text(keycap.secondarySymbol);
    number(keycap.width);
    number(keycap.height);
    number(keycap.legendSize);
    number(keycap.cornerRadius);
    number(keycap.returnNotch);
    key += std::to_string(static_cast<int>(keycap.alignment));
    for (const bool flag :
         {keycap.secondaryAbove, keycap.secondaryIsMapping, keycap.isLit, keycap.isRinged, keycap.hasIndicator,
          keycap.isInactive, keycap.isGhosted, keycap.isSelected, keycap.isPressed, keycap.castsShadow}) {
        key += flag ? '1' : '0';
    }
    return key;
}

} // namespace

QPainterPath toPainterPath(const KitPath& path) {
    QPainterPath result;
    using Kind = KitPath::Segment::Kind;
    for (const auto& segment : path.segments()) {
        switch (segment.kind) {
        case Kind::move: result.moveTo(segment.to.x, segment.to.y); break;
        case Kind::line: result.lineTo(segment.to.x, segment.to.y); break;
        case Kind::cubic:
            result.cubicTo(segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y, segment.to.x,
                           segment.to.y);
            break;
        case Kind::close: result.closeSubpath(); break;
        }
    }
    return result;
}

QPainterPath keycapPath(const KeycapOutline& outline, const QRectF& rect) {
    return toPainterPath(outline.path({rect.x(), rect.y(), rect.width(), rect.height()}));
}

static void paintKeycapNow(QPainter& painter, QPointF origin, const Keycap& keycap,
                           const KeycapTransition& transition) {
    Keycap unlit = keycap;
    unlit.isLit = false;
    Keycap lit = keycap;
    lit.isLit = true;
    const KeycapLayout off = KeycapLayout::make(unlit);
    const KeycapLayout on = KeycapLayout::make(lit);
    const double litAmount = std::clamp(transition.lit.value_or(keycap.isLit ? 1.0 : 0.0), 0.0, 1.0);
    const double pressAmount = std::clamp(transition.pressed.value_or(keycap.isPressed ? 1.0 : 0.0), 0.0, 1.0);
    const KeycapLayout& layout = litAmount >= 0.5 ? on : off;
    const Colors colors{off, on, litAmount};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const KeycapOutline outline = layout.outline();
    const QRectF frame(origin, QSizeF(keycap.width, keycap.height));

    // 1. The base, with its shadow under it.
    if (keycap.castsShadow && layout.shadow.opacity > 0) {
        const double offset = layout.shadow.offsetY * (1 - pressAmount);
        const QRectF shadowFrame = frame.translated(0, offset);
        const double blur = std::max(layout.shadow.blur, 0.5);
        // A soft edge: layers of falling opacity reaching out as far as the
        // blur, under the shape itself. Filled outlines cost far less than a
        // real blur or wide strokes, and a keyboard paints some eighty keys.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * layout.shadow.opacity / 3)));
        for (int step = 3; step >= 1; --step) {
            painter.drawPath(keycapPath(outline.inset(-blur * step / 3), shadowFrame));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.pick(off.baseColor, on.baseColor, layout.baseOpacity));
    painter.drawPath(keycapPath(outline, frame));

    // 2 to 6: the face, moved down while pressed.
    const QRectF face(origin.x(), origin.y() + layout.pressOffset * pressAmount, keycap.width, layout.faceHeight);
    const QPainterPath facePath = keycapPath(outline, face);
    painter.setBrush(colors.pick(off.faceColor, on.faceColor));
    painter.drawPath(facePath);
    QLinearGradient sheen(face.topLeft(), face.bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, static_cast<int>(255 * KeycapLayout::faceSheenTop)));
    sheen.setColorAt(0.5, QColor(0, 0, 0, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * KeycapLayout::faceSheenBottom)));
    painter.setBrush(sheen);
    painter.drawPath(facePath);

    const QColor mainColor = colors.pick(off.main.color, on.main.color);
    const QColor secondaryColor =
        off.secondary && on.secondary ? colors.pick(off.secondary->color, on.secondary->color) : mainColor;
    paintLegends(painter, face, layout, keycap, mainColor, secondaryColor);

    strokeInside(painter, outline, face, colors.pick(off.border.color, on.border.color), layout.border.width);
    if (layout.indicator) {
        const auto& indicator = *layout.indicator;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.pick(off.indicator->color, on.indicator->color));
        painter.drawEllipse(QRectF(face.right() - indicator.right - indicator.diameter, face.top() + indicator.top,
                                   indicator.diameter, indicator.diameter));
    }
    if (layout.ring) strokeInside(painter, outline, face, colors.pick(off.ring->color, on.ring->color), 1.5);

    // 7. The selection ring, around the whole key.
    if (layout.selection) {
        const auto& ring = *layout.selection;
        const QRectF around = frame.adjusted(-ring.outset, -ring.outset, ring.outset, ring.outset);
        strokeInside(painter, layout.selectionOutline(), around, KitStyle::color(ring.color), ring.width);
    }
    painter.restore();
}

static void paintDeckNow(QPainter& painter, const QRectF& rect, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const KeycapOutline outline{cornerRadius, 0, 0};
    const QPainterPath shape = keycapPath(outline, rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitStyle::color(Palette::deck));
    painter.drawPath(shape);
    QLinearGradient sheen(rect.topLeft(), rect.bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, static_cast<int>(255 * 0.08)));
    sheen.setColorAt(0.45, QColor(0, 0, 0, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * 0.09)));
    painter.setBrush(sheen);
    painter.drawPath(shape);
    QLinearGradient edge(rect.topLeft(), rect.bottomLeft());
    edge.setColorAt(0, QColor(255, 255, 255, static_cast<int>(255 * 0.16)));
    edge.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * 0.3)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(edge), 1));
    painter.drawPath(keycapPath(outline.inset(0.5), rect));
    painter.restore();
}

void paintKeycap(QPainter& painter, QPointF origin, const Keycap& keycap, const KeycapTransition& transition) {
    const bool pressedAtRest = !transition.pressed || *transition.pressed == (keycap.isPressed ? 1.0 : 0.0);
    const bool litAtRest = !transition.lit || *transition.lit == (keycap.isLit ? 1.0 : 0.0);
    // An application image is not part of the key's fields: such keys are painted each time.
    const bool showsImage = keycap.secondaryImage && keycap.secondaryIsMapping;
    if (pressedAtRest && litAtRest && !showsImage) {
        // Room for the shadow below and the selection ring around the key.
        const double depth = KeycapLayout::make(keycap).depth;
        const double margin = std::ceil(std::max(3.5, depth + 1));
        const QRectF bounds(origin.x() - margin, origin.y() - margin, keycap.width + 2 * margin,
                            keycap.height + 2 * margin);
        const bool cached = paintCached(painter, bounds, pictureKey(keycap),
                                        [&](QPainter& picture) { paintKeycapNow(picture, origin, keycap, {}); });
        if (cached) return;
    }
    paintKeycapNow(painter, origin, keycap, transition);
}

void forgetKeycapPictures() { PictureCache::shared().clear(); }

void paintDeck(QPainter& painter, const QRectF& rect, double cornerRadius) {
    const QRectF bounds = rect.adjusted(-1, -1, 1, 1);
    const std::string key = "deck|" + std::to_string(cornerRadius);
    if (!paintCached(painter, bounds, key, [&](QPainter& picture) { paintDeckNow(picture, rect, cornerRadius); })) {
        paintDeckNow(painter, rect, cornerRadius);
    }
}

} // namespace lorvo
