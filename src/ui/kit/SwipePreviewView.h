// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/SwipePreviewAnimation.h"

#include <QPointer>
#include <QWidget>

namespace lorvo {

// Draws the swipe preview's two finger dots in the middle of its frame and
// tells the animation when the window around it can be seen: shown and not
// minimised. A hidden, minimised or closing window runs no timer.
class SwipePreviewView final : public QWidget {
public:
    explicit SwipePreviewView(Scheduler& scheduler, QWidget* parent = nullptr);
    ~SwipePreviewView() override;

    void update(TrackpadGesture gesture, bool reduceMotion) { animation_.update(gesture, reduceMotion); }
    // As if made anew: the next update plays its swipe from the start.
    void reset() { animation_.reset(); }
    const SwipePreviewAnimation& animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    bool windowCanBeSeen() const;

    SwipePreviewAnimation animation_;
    QPointer<QWidget> watched_;
};

} // namespace lorvo
