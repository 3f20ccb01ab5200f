// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Tooltip.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QScreen;

namespace lorvo {

// A widget standing in as the anchor of its tooltip.
class WidgetTooltipAnchor final : public TooltipAnchor {
public:
    explicit WidgetTooltipAnchor(QWidget& widget) : widget_(&widget) {}
    // On screen: the widget and its window are shown.
    bool isInWindow() const override;
    QWidget* widget() const { return widget_.data(); }

private:
    QPointer<QWidget> widget_;
};

// The bubble's text laid out: at most two lines, the second cut at its end.
struct TooltipTextLayout {
    QStringList lines;
    double textWidth = 0; // the frame the text is set in
    double lineHeight = 0;
    double textHeight() const;
    TooltipSize bubbleSize() const { return tooltipBubbleSize(textWidth, textHeight()); }
};

TooltipTextLayout layoutTooltipText(const std::string& title);

// The one bubble window of the application: a frameless window over every
// other that never takes focus and lets clicks through to what is under it.
// Made on the first presentation and reused; fades run on the scheduler's clock.
class TooltipPanel final : public TooltipSurface {
public:
    explicit TooltipPanel(Scheduler& scheduler);
    ~TooltipPanel() override;
    TooltipPanel(const TooltipPanel&) = delete;
    TooltipPanel& operator=(const TooltipPanel&) = delete;

    void present(const std::string& title, TooltipAnchor& anchor) override;
    void dismiss(bool animated) override;

    // Sizes the bubble for `title` and, when the anchor is on a screen, moves it next to it.
    TooltipSize place(const std::string& title, const WidgetTooltipAnchor& anchor);

    QWidget* window() const;
    double alpha() const { return alpha_; }
    bool isOrderedIn() const;
    // Where the bubble itself is, in desktop coordinates (the window reaches further, for the shadow).
    QRectF bubbleFrame() const;
    QString shownTitle() const;

    static constexpr double fadeStep = 1.0 / 60; // seconds between steps of a fade

private:
    class Window;
    void fadeTo(double target, double seconds, bool orderOutAtEnd);
    void setAlpha(double alpha);

    Scheduler& scheduler_;
    QPointer<Window> window_;
    double alpha_ = 0;
    TimerHandle fade_;
};

// Gives a widget a tooltip that comes up after the pointer has rested on it.
// The title is taken each time the pointer enters; it is also the widget's
// accessibility hint. Without a title the widget has no tooltip and an empty hint.
class TooltipModifier {
public:
    static void set(QWidget& widget, std::optional<std::string> title);
    static std::optional<std::string> title(const QWidget& widget);
    // The reference that stands for the widget's tooltip; none without a title ever set.
    static std::shared_ptr<TooltipReference> reference(const QWidget& widget);
};

// The application's one tooltip controller, on the main loop's clock.
namespace Tooltips {

// Makes the controller over `scheduler`, which lives as long as the
// application; the entry point calls it once. Until then the first tooltip
// makes the controller over a main-loop scheduler of its own.
void install(Scheduler& scheduler);
// Drops the controller and its window; the entry point calls it before the
// application object goes. A later tooltip makes a new one.
void uninstall();
TooltipWindowController& controller();
TooltipPanel& panel();
// The controller when one has been made, else none; never makes one.
TooltipWindowController* existingController();

} // namespace Tooltips

} // namespace lorvo
