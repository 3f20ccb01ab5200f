// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/TrackpadPictureState.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace lorvo {

class Image;
class Scheduler;
class SwipePreviewView;
class TrackpadView;

// One swipe's tile: its arrow and what the swipe does, 48 × 42, all of it
// taking the pointer. It draws what the picture's state says of it.
class TrackpadTile final : public QAbstractButton {
public:
    TrackpadTile(TrackpadView& picture, TrackpadGesture gesture);

    TrackpadGesture gesture() const { return gesture_; }
    const TrackpadPictureState::Tile& tile() const { return tile_; }
    void setTile(TrackpadPictureState::Tile tile, bool reduceMotion);
    // The glyph text's font after shrinking to fit the box (never below 0.65 of 13).
    QFont textFont() const;
    double shownScale() const { return scale_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    void paintContent(QPainter& painter, const QRectF& box) const;

    TrackpadView& picture_;
    TrackpadGesture gesture_;
    TrackpadPictureState::Tile tile_;
    std::shared_ptr<Image> icon_;
    QFont textFont_;
    QString shownText_;
    double scale_ = TrackpadPictureState::inactiveScale;
    QVariantAnimation* scaleAnimation_ = nullptr;
};

// The small trackpad with a tile per two-finger swipe. The tile under the
// pointer, else the selected one, has the focus: it is lit, glows, its swipe
// plays in the middle and the caption names it. With a selection callback
// the tiles can be chosen and empty ones offer a plus.
class TrackpadView final : public QWidget {
public:
    TrackpadView(const KeyboardPresentation& keyboard, Scheduler& scheduler, QWidget* parent = nullptr);

    void setInputs(TrackpadInputs inputs);
    const TrackpadInputs& inputs() const { return inputs_; }
    std::function<void(TrackpadGesture)> onSelect;

    std::optional<TrackpadGesture> hovered() const { return hovered_; }
    void setHovered(std::optional<TrackpadGesture> hovered);
    TrackpadPictureState state() const { return TrackpadPictureState(inputs_, hovered_, keyboard_); }
    TrackpadTile* tile(TrackpadGesture gesture) const;
    SwipePreviewView* preview() const { return preview_; }
    QString captionText() const;
    // The caption as drawn: shortened in its middle when it does not fit.
    QString shownCaption() const;
    TrackpadPictureState::Size surfaceSize() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TrackpadTile;
    void refresh();
    QRectF surfaceRect() const;
    QRectF captionRect() const;
    void paintSurface(QPainter& painter, const QRectF& surface);
    // The surface's still layers, drawn once per size and pixel density.
    const QPixmap& surfacePicture(QSizeF size, double density);

    const KeyboardPresentation& keyboard_;
    Scheduler& scheduler_;
    TrackpadInputs inputs_;
    std::optional<TrackpadGesture> hovered_;
    std::array<TrackpadTile*, 4> tiles_{};
    SwipePreviewView* preview_ = nullptr;
    std::optional<TrackpadGesture> previewed_;
    QFont captionFont_;
    QPixmap surfacePicture_;
};

} // namespace lorvo
