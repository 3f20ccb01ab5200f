// SPDX-License-Identifier: MIT
#include "ui/kit/KeycapPainter.h"

#include "platform/qt/QtImage.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KeycapLayout.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PixelMerge.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace lorvo {
namespace {

using Legend = KeycapLayout::Legend;

// A token's colour, between the unlit and the lit layout's while lighting animates.
struct Colors {
    const KeycapLayout& off;
    const KeycapLayout& on;
    double lit;
    QColor pick(const PaletteColor& offToken, const PaletteColor& onToken, double opacity = 1) const {
        if (lit <= 0) return KitStyle::color(offToken, opacity);
        if (lit >= 1) return KitStyle::color(onToken, opacity);
        return ControlPainting::mix(KitStyle::color(offToken, opacity), KitStyle::color(onToken, opacity), lit);
    }
};

// A number in a picture's key: exact (the shortest text that reads back as
// the same double) and far cheaper than a formatted print.
void appendNumber(std::string& key, double value) {
    char digits[32];
    auto* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    key.append(digits, end);
}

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
    block.text = viewText(legend.content);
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

// Where a kept picture of `bounds` (logical coordinates) lands: on whole
// device pixels, so that it is copied without resampling, and the part of a
// pixel it starts into, so that what it holds is drawn where it would have
// been. Pictures at other scales, sizes and fractions are kept apart.
struct PicturePlace {
    double scale = 1;
    QRectF bounds;
    QPointF snapped; // the device pixel its corner lands on
    QPointF offset;  // the fraction of a pixel, in quarters
    std::string suffix;
    // Whether the scale is a power of two: then the offset and the scale add
    // no rounding of their own, and a shape painted into pictures at one
    // place lands on the same device pixels whichever key it is painted for,
    // so that keys may share pictures of their parts. At other scales the
    // offset's rounding can move a stroke's pixel: only whole keys are kept.
    bool isExact = false;
};

// None where pictures cannot be kept: under rotation, shear or uneven scales, and when printing.
std::optional<PicturePlace> picturePlace(const QPainter& painter, const QRectF& bounds) {
    const auto scale = evenScale(painter);
    if (!scale || bounds.isEmpty() || !painter.device() || painter.device()->devType() == QInternal::Printer) {
        return std::nullopt;
    }
    PicturePlace place;
    place.scale = *scale;
    int exponent = 0;
    place.isExact = std::frexp(*scale, &exponent) == 0.5;
    place.bounds = bounds;
    place.suffix = '|';
    appendNumber(place.suffix, *scale);
    place.suffix += '|';
    appendNumber(place.suffix, bounds.width());
    place.suffix += 'x';
    appendNumber(place.suffix, bounds.height());
    const QPointF corner = painter.deviceTransform().map(bounds.topLeft());
    place.snapped = QPointF(std::floor(corner.x()), std::floor(corner.y()));
    const QPointF fraction = corner - place.snapped;
    const auto quarter = [](double value) { return static_cast<int>(std::lround(value * 4)) % 4; };
    const int quarterX = quarter(fraction.x());
    const int quarterY = quarter(fraction.y());
    place.suffix += '@' + std::to_string(quarterX) + std::to_string(quarterY);
    place.offset = QPointF(quarterX / 4.0, quarterY / 4.0);
    return place;
}

// A transparent picture for `place`.
QImage blankPicture(const PicturePlace& place) {
    const QSize pixels(static_cast<int>(std::ceil(place.bounds.width() * place.scale + place.offset.x())) + 1,
                       static_cast<int>(std::ceil(place.bounds.height() * place.scale + place.offset.y())) + 1);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(place.scale);
    image.fill(Qt::transparent);
    return image;
}

// Paints with `paint` into a picture for `place`, in the logical coordinates of `bounds`.
template <class Paint> void paintInto(QImage& image, const PicturePlace& place, const Paint& paint) {
    QPainter imagePainter(&image);
    imagePainter.translate(place.offset / place.scale - place.bounds.topLeft());
    paint(imagePainter);
}

void keepPicture(const std::string& key, const PicturePlace& place, const QImage& picture) {
    PictureCache::shared().store(key + place.suffix, picture);
}

// Paints the picture `key` at `place` with `paint` (over a copy of `under`, a
// picture at the same place, when given) and keeps it.
template <class Paint>
QImage makePicture(const std::string& key, const PicturePlace& place, const Paint& paint,
                   const QImage* under = nullptr) {
    QImage image = under ? under->copy() : blankPicture(place);
    paintInto(image, place, paint);
    keepPicture(key, place, image);
    return image;
}

const QImage* findPicture(const std::string& key, const PicturePlace& place) {
    return PictureCache::shared().find(key + place.suffix);
}

// The kept picture `key` at `place`, made by `paint` (over a copy of `under`,
// when given) when there is none yet.
template <class Paint>
QImage keptPicture(const std::string& key, const PicturePlace& place, const Paint& paint,
                   const QImage* under = nullptr) {
    if (const QImage* picture = findPicture(key, place)) return *picture;
    return makePicture(key, place, paint, under);
}

PixelRows pixelRows(QImage& image) {
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(), image.bytesPerLine()};
}

ConstPixelRows pixelRows(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine()};
}

// Draws a kept picture at its place. The logical point that lands on the
// whole device pixel; the painter's own transform (a widget's offset, a
// graphics effect's) stays as it is.
void drawPicture(QPainter& painter, const PicturePlace& place, const QImage& picture) {
    painter.drawImage(painter.deviceTransform().inverted().map(place.snapped), picture);
}

// Everything of a keycap at rest that its picture depends on.
std::string pictureKey(const Keycap& keycap) {
    std::string key = "keycap|";
    const auto text = [&](const std::optional<std::string>& value) {
        key += value ? std::to_string(value->size()) + ':' + *value : std::string("-");
        key += '|';
    };
    const auto number = [&](std::optional<double> value) {
        if (value)
            appendNumber(key, *value);
        else
            key += '-';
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

namespace {

// One painting step: the painter saved, with smooth edges and text, and
// restored when the step ends.
class SmoothPainting {
public:
    explicit SmoothPainting(QPainter& painter) : painter_(painter) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
    }
    ~SmoothPainting() { painter_.restore(); }
    SmoothPainting(const SmoothPainting&) = delete;
    SmoothPainting& operator=(const SmoothPainting&) = delete;

private:
    QPainter& painter_;
};

// One key's painting in two parts: its body (the shadow, the base, the face
// and the face's sheen), which only the key's shape and colours decide and
// many keys of a board share, and what lies over it (the legends, the border,
// the indicator and the rings). The two one after the other paint the key.
class KeycapPainting {
public:
    KeycapPainting(QPointF origin, const Keycap& keycap, const KeycapTransition& transition)
        : keycap_(keycap), off_(KeycapLayout::make(withLit(keycap, false))),
          on_(KeycapLayout::make(withLit(keycap, true))),
          litAmount_(std::clamp(transition.lit.value_or(keycap.isLit ? 1.0 : 0.0), 0.0, 1.0)),
          pressAmount_(std::clamp(transition.pressed.value_or(keycap.isPressed ? 1.0 : 0.0), 0.0, 1.0)),
          layout_(litAmount_ >= 0.5 ? on_ : off_), colors_{off_, on_, litAmount_}, outline_(layout_.outline()),
          frame_(origin, QSizeF(keycap.width, keycap.height)),
          face_(origin.x(), origin.y() + layout_.pressOffset * pressAmount_, keycap.width, layout_.faceHeight) {}

    // Everything of a key at rest that its body depends on.
    static std::string bodyKey(const Keycap& keycap) {
        std::string key = "keycap-body|";
        for (const double length :
             {keycap.width, keycap.height, keycap.cornerRadius.value_or(-1), keycap.returnNotch}) {
            appendNumber(key, length);
            key += '|';
        }
        for (const bool flag : {keycap.isLit, keycap.isInactive, keycap.isPressed, keycap.castsShadow})
            key += flag ? '1' : '0';
        return key;
    }

    void paintBody(QPainter& painter) const {
        const SmoothPainting smooth(painter);
        // 1. The base, with its shadow under it.
        if (keycap_.castsShadow && layout_.shadow.opacity > 0) {
            const double offset = layout_.shadow.offsetY * (1 - pressAmount_);
            const QRectF shadowFrame = frame_.translated(0, offset);
            const double blur = std::max(layout_.shadow.blur, 0.5);
            // A soft edge: layers of falling opacity reaching out as far as the
            // blur, under the shape itself. Filled outlines cost far less than a
            // real blur or wide strokes, and a keyboard paints some eighty keys.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * layout_.shadow.opacity / 3)));
            for (int step = 3; step >= 1; --step) {
                painter.drawPath(keycapPath(outline_.inset(-blur * step / 3), shadowFrame));
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors_.pick(off_.baseColor, on_.baseColor, layout_.baseOpacity));
        painter.drawPath(keycapPath(outline_, frame_));

        // 2: the face, moved down while pressed.
        const QPainterPath facePath = keycapPath(outline_, face_);
        painter.setBrush(colors_.pick(off_.faceColor, on_.faceColor));
        painter.drawPath(facePath);
        QLinearGradient sheen(face_.topLeft(), face_.bottomRight());
        sheen.setColorAt(0, QColor(255, 255, 255, static_cast<int>(255 * KeycapLayout::faceSheenTop)));
        sheen.setColorAt(0.5, QColor(0, 0, 0, 0));
        sheen.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * KeycapLayout::faceSheenBottom)));
        painter.setBrush(sheen);
        painter.drawPath(facePath);
    }

    // Everything of a key at rest that the layers over its legends depend on.
    static std::string layersKey(const Keycap& keycap) {
        std::string key = bodyKey(keycap) + "|layers|";
        appendNumber(key, keycap.legendSize.value_or(-1));
        key += '|';
        for (const bool flag : {keycap.hasIndicator, keycap.isRinged, keycap.isSelected}) key += flag ? '1' : '0';
        return key;
    }

    // 3: the legends, on the face.
    void paintLegendsOnFace(QPainter& painter) const {
        const SmoothPainting smooth(painter);
        const QColor mainColor = colors_.pick(off_.main.color, on_.main.color);
        const QColor secondaryColor =
            off_.secondary && on_.secondary ? colors_.pick(off_.secondary->color, on_.secondary->color) : mainColor;
        paintLegends(painter, face_, layout_, keycap_, mainColor, secondaryColor);
    }

    // 4 to 7, over the legends: the border, the indicator and the rings. Each
    // lays one colour over the pixels its shape covers, so that where it
    // leaves a transparent picture transparent it leaves any picture as it is.
    // 6 and 7, the rings: lit or not, and the selection around the whole key.
    void paintLayers(QPainter& painter) const {
        const SmoothPainting smooth(painter);
        strokeInside(painter, outline_, face_, colors_.pick(off_.border.color, on_.border.color), layout_.border.width);
        if (layout_.indicator) {
            const auto& indicator = *layout_.indicator;
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors_.pick(off_.indicator->color, on_.indicator->color));
            painter.drawEllipse(QRectF(face_.right() - indicator.right - indicator.diameter,
                                       face_.top() + indicator.top, indicator.diameter, indicator.diameter));
        }
        if (layout_.ring) strokeInside(painter, outline_, face_, colors_.pick(off_.ring->color, on_.ring->color), 1.5);

        if (layout_.selection) {
            const auto& ring = *layout_.selection;
            const QRectF around = frame_.adjusted(-ring.outset, -ring.outset, ring.outset, ring.outset);
            strokeInside(painter, layout_.selectionOutline(), around, KitStyle::color(ring.color), ring.width);
        }
    }

    void paint(QPainter& painter) const {
        paintBody(painter);
        paintLegendsOnFace(painter);
        paintLayers(painter);
    }

private:
    static Keycap withLit(Keycap keycap, bool lit) {
        keycap.isLit = lit;
        return keycap;
    }

    const Keycap& keycap_;
    const KeycapLayout off_;
    const KeycapLayout on_;
    const double litAmount_;
    const double pressAmount_;
    const KeycapLayout& layout_;
    const Colors colors_;
    const KeycapOutline outline_;
    const QRectF frame_;
    const QRectF face_;
};

} // namespace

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

namespace {

// A key's picture at rest. Keys of one shape and colour at one place in the
// pixel share the pictures of their body and of the body with the layers
// over it: the key's legends are painted over a copy of its body, and every
// pixel they left as it was takes the layered body's. Where the legends
// changed a pixel a layer covers, the layers are painted over the legends
// instead, as always.
QImage makeKeycapPicture(const KeycapPainting& painting, const Keycap& keycap, const PicturePlace& place,
                         const std::string& key) {
    const QImage body =
        keptPicture(KeycapPainting::bodyKey(keycap), place, [&](QPainter& picture) { painting.paintBody(picture); });
    const std::string layersKey = KeycapPainting::layersKey(keycap);
    const auto layers = [&](QPainter& picture) { painting.paintLayers(picture); };
    const QImage layered = keptPicture(layersKey, place, layers, &body);
    const QImage alone = keptPicture(layersKey + "|alone", place, layers);
    QImage picture = body.copy();
    paintInto(picture, place, [&](QPainter& on) { painting.paintLegendsOnFace(on); });
    if (!takeUnchangedPixels(pixelRows(picture), pixelRows(body), pixelRows(layered), pixelRows(alone))) {
        paintInto(picture, place, layers);
    }
    keepPicture(key, place, picture);
    return picture;
}

} // namespace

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
        if (const auto place = picturePlace(painter, bounds)) {
            const std::string key = pictureKey(keycap);
            if (const QImage* kept = findPicture(key, *place)) return drawPicture(painter, *place, *kept);
            const KeycapPainting painting(origin, keycap, {});
            drawPicture(painter, *place,
                        place->isExact ? makeKeycapPicture(painting, keycap, *place, key)
                                       : makePicture(key, *place, [&](QPainter& picture) { painting.paint(picture); }));
            return;
        }
    }
    KeycapPainting(origin, keycap, transition).paint(painter);
}

void forgetKeycapPictures() { PictureCache::shared().clear(); }

void paintDeck(QPainter& painter, const QRectF& rect, double cornerRadius) {
    const QRectF bounds = rect.adjusted(-1, -1, 1, 1);
    if (const auto place = picturePlace(painter, bounds)) {
        std::string key = "deck|";
        appendNumber(key, cornerRadius);
        drawPicture(painter, *place,
                    keptPicture(key, *place, [&](QPainter& picture) { paintDeckNow(picture, rect, cornerRadius); }));
    } else {
        paintDeckNow(painter, rect, cornerRadius);
    }
}

} // namespace lorvo
