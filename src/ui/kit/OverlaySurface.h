// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/OverlayWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPropertyAnimation;

namespace lorvo {

// The window of an overlay: frameless, a tool window above the others on
// every desktop the window manager offers (sticky on X11), never focused and
// transparent for input, shown without activating anything. Its content sits
// on a rounded surface `inset` points inside the window: translucent where a
// compositor blends windows, the kit's opaque window background where none does.
class OverlaySurface : public QWidget {
public:
    // Takes `content` as its child.
    OverlaySurface(QWidget* content, double cornerRadius, double inset);

    QWidget* content() const { return content_; }
    bool isTranslucent() const { return translucent_; }

    OverlaySize fittingSize() const;
    OverlayRect frame() const;
    void setFrame(const OverlayRect& frame);
    void setAlpha(double alpha);
    void animateAlpha(double alpha, Duration duration);
    void orderFront();
    void orderOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeSticky();

    QWidget* content_;
    double cornerRadius_;
    double inset_;
    bool translucent_;
    QPointer<QPropertyAnimation> animation_;
};

// An overlay window of the given interface shown by an OverlaySurface, which it owns.
template <class Interface = OverlayWindow> class QtOverlay : public Interface {
public:
    explicit QtOverlay(std::unique_ptr<OverlaySurface> surface) : surface_(std::move(surface)) {}

    OverlaySize fittingSize() const override { return surface_->fittingSize(); }
    OverlayRect frame() const override { return surface_->frame(); }
    void setFrame(const OverlayRect& frame) override { surface_->setFrame(frame); }
    void setAlpha(double alpha) override { surface_->setAlpha(alpha); }
    void animateAlpha(double alpha, Duration duration) override { surface_->animateAlpha(alpha, duration); }
    void orderFront() override { surface_->orderFront(); }
    void orderOut() override { surface_->orderOut(); }

    OverlaySurface& surface() const { return *surface_; }

private:
    std::unique_ptr<OverlaySurface> surface_;
};

// The main screen: the one under the focused window, else under the pointer,
// else the primary screen; none without a screen.
std::optional<OverlayScreen> qtMainScreen();

} // namespace lorvo
