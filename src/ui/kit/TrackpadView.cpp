// SPDX-License-Identifier: MIT
#include "ui/kit/TrackpadView.h"

#include "app/ApplicationIcon.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SwipePreviewView.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TooltipWidgets.h"
#include "ui/kit/ViewText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace lorvo {
namespace {

using S = TrackpadPictureState;

// Shows the trackpad picture as a widget with a child button for each swipe and a small preview
// behind them. New inputs, a change of hover and a resize all end in refresh(), which builds a
// fresh state, places the tiles and hands each its look; painting then works from what was stored.
// A tile reports the pointer to the picture through setHovered(), which restyles all tiles, and
// passes a click to onSelect without selecting itself. The surface's drawing is kept as a pixmap
// until its pixel size or density changes.
QPainterPath roundedPath(const QRectF& rect) {
    QPainterPath path;
    // Capped at half the shorter side, so a rectangle 10 high gets a radius of 5 instead of 7.
    const double radius = std::min({S::cornerRadius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A border `width` wide inside the edge of the rounded rectangle `rect`.
void strokeInside(QPainter& painter, const QRectF& rect, double width, const QBrush& brush) {
    // A pen straddles its path, so the path moves in by half the width: a border 1 wide runs 0.5
    // inside the edge and covers the outermost unit without spilling over.
    const double inset = width / 2;
    painter.strokePath(roundedPath(rect.adjusted(inset, inset, -inset, -inset)), QPen(brush, width));
}

} // namespace

TrackpadTile::TrackpadTile(TrackpadView& picture, TrackpadGesture gesture)
    : QAbstractButton(&picture), picture_(picture), gesture_(gesture) {
    setFixedSize(static_cast<int>(S::tileWidth), static_cast<int>(S::tileHeight));
    // The tile can be reached with the Tab key, but a click doesn't move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    // Checkable so that accessibility reports the selected swipe as checked.
    setCheckable(true);
    setCursor(Qt::ArrowCursor);
    scaleAnimation_ = new QVariantAnimation(this);
    scaleAnimation_->setEasingCurve(easeOutCurve());
    connect(scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (picture_.onSelect) picture_.onSelect(gesture_);
    });
}

void TrackpadTile::setTile(TrackpadPictureState::Tile tile, bool reduceMotion) {
    // Compared before the move below, which overwrites the old content. Refreshes that change just
    // the focus or the position then skip the icon lookup and the text measuring.
    const bool contentChanged = tile.content != tile_.content;
    tile_ = std::move(tile);
    // A click toggles a checkable button by itself; this puts the mark back to the owner's
    // selection at each refresh.
    setChecked(tile_.isSelected);
    setAccessibleName(QString::fromStdString(tile_.accessibilityLabel));
    TooltipModifier::set(*this, tile_.tooltip);
    if (contentChanged) {
        icon_ = tile_.content.kind == S::Content::Kind::applicationIcon
                    ? ApplicationIcon::cachedIcon(tile_.content.bundleID)
                    : nullptr;
        // The glyph text shrinks to fit the box, down to 0.65 of its size, and is cut at its end after that.
        const QString text = QString::fromStdString(tile_.content.text);
        // Starts again from the full size, since textFont_ may still be shrunk for the previous
        // text.
        textFont_ = KitStyle::font(S::textSize, FontWeight::medium);
        const double natural = QFontMetricsF(textFont_).horizontalAdvance(text);
        if (natural > S::contentWidth) {
            // Text 40 wide is scaled by 34 / 40 = 0.85 and fits. Text 68 wide would need 0.5,
            // stops at 0.65, is still about 44 wide and gets cut to 34 by the elision.
            const double factor = std::max(S::minimumTextScale, S::contentWidth / natural);
            textFont_.setPointSizeF(textFont_.pointSizeF() * factor);
        }
        shownText_ = QFontMetricsF(textFont_).elidedText(text, Qt::ElideRight, S::contentWidth);
    }
    const double target = tile_.contentScale;
    if (target != scale_) {
        // The running animation is stopped first so that it no longer writes scale_. The new one
        // starts from the scale reached so far, so a reversal halfway doesn't jump.
        scaleAnimation_->stop();
        const double seconds = S::scaleAnimation(reduceMotion);
        // With reduced motion, or while the tile isn't visible, the scale changes at once.
        if (seconds <= 0 || !isVisible()) {
            scale_ = target;
        } else {
            scaleAnimation_->setDuration(static_cast<int>(std::lround(seconds * 1000)));
            scaleAnimation_->setStartValue(scale_);
            scaleAnimation_->setEndValue(target);
            scaleAnimation_->start();
        }
    }
    update();
}

QFont TrackpadTile::textFont() const { return textFont_; }

QSize TrackpadTile::sizeHint() const { return {static_cast<int>(S::tileWidth), static_cast<int>(S::tileHeight)}; }

void TrackpadTile::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    picture_.setHovered(gesture_);
}

void TrackpadTile::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    // Qt delivers the leave before the next enter, so moving straight from one tile to another
    // passes briefly through no hover, and the focus falls back to the selection in between.
    picture_.setHovered(std::nullopt);
}

void TrackpadTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The arrow (9 points) and the content box, 3 apart, centred in the tile.
    const double arrow = S::arrowSize + 2;
    QRectF arrowRect;
    QRectF box;
    if (tile_.isVertical) {
        // In a tile 42 high, 11 + 3 + 20 = 34 leaves 4 above. With the arrow first it spans 4 to
        // 15 and the box 18 to 38; otherwise the box spans 4 to 24 and the arrow 27 to 38.
        const double top = (height() - (arrow + S::tileSpacing + S::contentHeight)) / 2;
        const double boxTop = tile_.arrowFirst ? top + arrow + S::tileSpacing : top;
        const double arrowTop = tile_.arrowFirst ? top : top + S::contentHeight + S::tileSpacing;
        arrowRect = QRectF((width() - arrow) / 2, arrowTop, arrow, arrow);
        box = QRectF((width() - S::contentWidth) / 2, boxTop, S::contentWidth, S::contentHeight);
    } else {
        // Side by side the pair is wider than the tile; it is centred and may reach past its edges.
        const double left = (width() - (arrow + S::tileSpacing + S::contentWidth)) / 2;
        // 11 + 3 + 34 = 48 is the tile's width, so left comes to 0: with the arrow first it spans
        // 0 to 11 and the box 14 to 48.
        const double boxLeft = tile_.arrowFirst ? left + arrow + S::tileSpacing : left;
        const double arrowLeft = tile_.arrowFirst ? left : left + S::contentWidth + S::tileSpacing;
        arrowRect = QRectF(arrowLeft, (height() - arrow) / 2, arrow, arrow);
        box = QRectF(boxLeft, (height() - S::contentHeight) / 2, S::contentWidth, S::contentHeight);
    }
    if (tile_.arrowInk)
        SymbolImages::paint(painter, arrowRect, tile_.arrowSymbol, S::arrowSize, KitStyle::color(*tile_.arrowInk));

    // Opacity and scale apply to the content alone; the arrow is already drawn. Moving to the
    // box's centre and back makes it shrink around its middle: at 0.96 a box 34 wide covers 32.64.
    painter.save();
    painter.setOpacity(tile_.contentOpacity);
    painter.translate(box.center());
    painter.scale(scale_, scale_);
    painter.translate(-box.center());
    paintContent(painter, box);
    painter.restore();
}

void TrackpadTile::paintContent(QPainter& painter, const QRectF& box) const {
    using Kind = S::Content::Kind;
    // The ink is null until setTile() has delivered a look, and there is nothing to draw before
    // that.
    if (!tile_.contentInk) return;
    const QColor ink = KitStyle::color(*tile_.contentInk);
    switch (tile_.content.kind) {
    case Kind::empty: return;
    case Kind::plus: SymbolImages::paint(painter, box, tile_.content.symbol, S::plusSize, ink); return;
    case Kind::symbol: SymbolImages::paint(painter, box, tile_.content.symbol, S::textSize, ink); return;
    case Kind::applicationIcon:
        if (icon_) {
            // Scaled to fit the box, its aspect ratio kept (icons are square).
            const double side = std::min(box.width(), box.height());
            // The side is the box's height, 20 of 34 by 20, so starting at the box's top also
            // centres the icon vertically.
            paintApplicationIcon(painter, QRectF(box.center().x() - side / 2, box.top(), side, side), icon_.get());
        } else {
            SymbolImages::paint(painter, box, tile_.content.symbol, S::textSize, ink);
        }
        return;
    case Kind::text:
        // shownText_ was shrunk and cut with this font's metrics; another font here could make it
        // too wide for the box.
        painter.setFont(textFont_);
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shownText_);
        return;
    }
}

TrackpadView::TrackpadView(const KeyboardPresentation& keyboard, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), keyboard_(keyboard), scheduler_(scheduler) {
    setAccessibleName(viewText(S::accessibilityLabel));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    captionFont_ = KitStyle::font(TypeScale::caption);
    preview_ = new SwipePreviewView(scheduler_, this);
    preview_->resize(static_cast<int>(S::previewSize), static_cast<int>(S::previewSize));
    preview_->hide();
    // tiles_ is indexed by the enumerator's value and refresh() uses each entry unchecked, so the
    // array has to be filled before the call below. The preview and the caption font are needed
    // there too.
    for (const TrackpadGesture gesture : allCases<TrackpadGesture>())
        tiles_[static_cast<std::size_t>(gesture)] = new TrackpadTile(*this, gesture);
    refresh();
}

void TrackpadView::setInputs(TrackpadInputs inputs) {
    inputs_ = std::move(inputs);
    // A select handler makes the tiles selectable even if the inputs don't say so. It is looked at
    // here and not when it is assigned, so set onSelect before calling setInputs().
    inputs_.isSelectable = inputs_.isSelectable || static_cast<bool>(onSelect);
    refresh();
}

void TrackpadView::setHovered(std::optional<TrackpadGesture> hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    refresh();
}

TrackpadTile* TrackpadView::tile(TrackpadGesture gesture) const { return tiles_[static_cast<std::size_t>(gesture)]; }

QString TrackpadView::captionText() const { return QString::fromStdString(state().caption()); }

QString TrackpadView::shownCaption() const {
    // Cut in the middle, so that the start of the caption and the end of the glyph text both stay
    // readable.
    return QFontMetricsF(captionFont_).elidedText(captionText(), Qt::ElideMiddle, captionRect().width());
}

// Rounded up so that the width stays the limit when surfaceSize() works backwards. With a caption
// 14 high, width 320 needs 221.5 and gets 222; taking off 24 leaves 198, enough for a surface 320
// wide. At 221 it would narrow to about 319.
int TrackpadView::heightForWidth(int width) const {
    return static_cast<int>(
        std::ceil(S::height(width, inputs_.showsCaption, std::ceil(QFontMetricsF(captionFont_).height()))));
}

QSize TrackpadView::sizeHint() const { return {320, heightForWidth(320)}; }

TrackpadPictureState::Size TrackpadView::surfaceSize() const {
    // The same spacing and rounded line height as in heightForWidth() and captionRect(); the three
    // have to change together.
    const double captionHeight =
        inputs_.showsCaption ? S::stackSpacing + std::ceil(QFontMetricsF(captionFont_).height()) : 0;
    return S::surface({double(width()), std::max(0.0, height() - captionHeight)});
}

QRectF TrackpadView::surfaceRect() const {
    const S::Size size = surfaceSize();
    // The left edge is rounded to a whole coordinate, so the surface's pixmap isn't drawn at a
    // fraction of one. Spare height stays below, as the surface starts at the top.
    return {std::round((width() - size.width) / 2), 0, size.width, size.height};
}

QRectF TrackpadView::captionRect() const {
    const QRectF surface = surfaceRect();
    return {0, surface.bottom() + S::stackSpacing, double(width()), std::ceil(QFontMetricsF(captionFont_).height())};
}

void TrackpadView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void TrackpadView::refresh() {
    const TrackpadPictureState state = this->state();
    const QRectF surface = surfaceRect();
    const S::Size size{surface.width(), surface.height()};
    const bool reduceMotion = ReduceMotion::isOn();
    for (TrackpadTile* tile : tiles_) {
        S::Tile look = state.tile(tile->gesture(), size);
        // Turns a centre in the surface's coordinates into the tile's top left corner in the
        // widget's. On a surface 324 by 200 starting at 0, the up tile lands at (138, 4). This has
        // to come before the look is moved away below.
        tile->move(static_cast<int>(std::lround(surface.left() + look.centre.x - S::tileWidth / 2)),
                   static_cast<int>(std::lround(surface.top() + look.centre.y - S::tileHeight / 2)));
        tile->setTile(std::move(look), reduceMotion);
    }
    const auto focus = state.focus();
    preview_->setVisible(focus.has_value());
    preview_->move(static_cast<int>(std::lround(surface.center().x() - S::previewSize / 2)),
                   static_cast<int>(std::lround(surface.center().y() - S::previewSize / 2)));
    // Keeps the preview beneath the tiles, which are its siblings.
    preview_->lower();
    if (focus) {
        // A new focus plays its swipe from the start.
        if (previewed_ != focus) {
            // refresh() also runs for resizes and new inputs, so the swipe restarts just when the
            // focus differs from the one last previewed.
            previewed_ = focus;
            preview_->reset();
        }
        preview_->update(*focus, reduceMotion);
    } else {
        // Forgotten when the focus goes, so that coming back to the same swipe plays it from the
        // start again.
        previewed_.reset();
    }
    update();
}

void TrackpadView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(painter, surfaceRect());
    if (inputs_.showsCaption) {
        painter.setFont(captionFont_);
        painter.setPen(KitStyle::color(Palette::textSecondary));
        painter.drawText(captionRect(), Qt::AlignCenter | Qt::TextSingleLine, shownCaption());
    }
}

void TrackpadView::paintSurface(QPainter& painter, const QRectF& surface) {
    if (surface.isEmpty()) return;
    painter.drawPixmap(surface.topLeft(), surfacePicture(surface.size(), painter.device()->devicePixelRatioF()));
    // The glow under the focused tile.
    const TrackpadPictureState state = this->state();
    if (const auto centre = state.glowCentre({surface.width(), surface.height()})) {
        // Back from unit coordinates to the widget's: a vertical 0.125 on a surface 200 high is 25
        // below its top, the centre of the up tile.
        const QPointF at(surface.left() + centre->x * surface.width(), surface.top() + centre->y * surface.height());
        QRadialGradient glow(at, S::glowRadius);
        glow.setColorAt(0, KitStyle::color(Palette::textPrimary, S::glowOpacity));
        glow.setColorAt(1, withAlpha(KitStyle::color(Palette::textPrimary), 0));
        // The fill stays 1 inside the edge and so off the outer border. Beyond the radius the
        // gradient goes on with its last colour, which is fully transparent.
        painter.fillPath(roundedPath(surface.adjusted(1, 1, -1, -1)), glow);
    }
}

// The reference is to the member pixmap, whose picture is replaced by a later call with another
// size or density. A surface 324 by 200 at density 2 is kept as 648 by 400 pixels.
const QPixmap& TrackpadView::surfacePicture(QSizeF size, double density) {
    const QSize pixels = (size * density).toSize();
    if (surfacePicture_.size() == pixels && surfacePicture_.devicePixelRatio() == density) return surfacePicture_;
    surfacePicture_ = QPixmap(pixels);
    // Set before the painter is made, so that the drawing below can use the widget's units at any
    // density.
    surfacePicture_.setDevicePixelRatio(density);
    // A new pixmap's pixels are undefined; clearing them keeps the corners outside the rounded
    // shape transparent.
    surfacePicture_.fill(Qt::transparent);
    QPainter painter(&surfacePicture_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface(QPointF(0, 0), size);
    const S::SurfaceLook look = S::surfaceLook(KitStyle::appearance);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The base, under everything.
    painter.fillPath(roundedPath(surface), withAlpha(black, look.baseOpacity));
    // The deck, and a sheen from its top leading to its bottom trailing corner.
    const QRectF inner = surface.adjusted(1, 1, -1, -1);
    const QPainterPath innerPath = roundedPath(inner);
    painter.fillPath(innerPath, KitStyle::color(Palette::deckFill));
    QLinearGradient sheen(inner.topLeft(), inner.bottomRight());
    sheen.setColorAt(0, withAlpha(white, 0.07));
    sheen.setColorAt(0.5, withAlpha(white, 0));
    sheen.setColorAt(1, withAlpha(black, 0.1));
    painter.fillPath(innerPath, sheen);
    // The outer border, dark at the top and lit at the bottom.
    QLinearGradient outer(surface.topLeft(), surface.bottomLeft());
    outer.setColorAt(0, withAlpha(black, look.borderTopOpacity));
    outer.setColorAt(0.5, withAlpha(white, 0.06));
    outer.setColorAt(1, withAlpha(white, 0.24));
    strokeInside(painter, surface, 1, outer);
    // A fine highlight along the top.
    const QRectF highlight = surface.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient top(highlight.topLeft(), highlight.bottomLeft());
    top.setColorAt(0, withAlpha(white, 0.12));
    top.setColorAt(1, withAlpha(white, 0));
    strokeInside(painter, highlight, 0.5, top);
    return surfacePicture_;
}

} // namespace lorvo
