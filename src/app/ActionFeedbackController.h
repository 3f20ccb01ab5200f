// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {

// A rectangle in points, y growing downwards from the top of the screen.
struct FeedbackRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const FeedbackRect&, const FeedbackRect&) = default;
};

// One floating message window: frameless, above other windows and on every
// desktop, never focused and letting clicks through. Built for one message.
class FeedbackPanel {
public:
    virtual ~FeedbackPanel() = default;

    // The size the message needs at the fixed width (it wraps and grows downwards).
    virtual FeedbackRect fittingSize() const = 0;
    // The visible area of the main screen, none without a screen.
    virtual std::optional<FeedbackRect> mainScreenVisibleFrame() const = 0;
    virtual void setFrame(const FeedbackRect& frame) = 0;
    // Shown without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// Shows a failed Mac action as a small message at the top centre of the main
// screen for six seconds; a new message replaces the one shown at once and has
// its own six seconds. Main thread.
class ActionFeedbackController {
public:
    static constexpr Duration dismissalDelay = std::chrono::seconds(6);
    // The message view's look, which the panel draws.
    static constexpr double width = 360;
    static constexpr double padding = 16;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 20;
    // Below the top of the visible frame (the panel bar).
    static constexpr double topGap = 20;
    static constexpr const char* symbolName = "exclamationmark.circle";

    using PanelFactory = std::function<std::unique_ptr<FeedbackPanel>(const std::string& message)>;

    ActionFeedbackController(Scheduler& scheduler, PanelFactory makePanel);
    ~ActionFeedbackController();
    ActionFeedbackController(const ActionFeedbackController&) = delete;
    ActionFeedbackController& operator=(const ActionFeedbackController&) = delete;

    void show(const std::string& message);

    // Where a panel of this size goes on a screen with this visible frame:
    // centred, its top edge 20 points below the frame's top.
    static FeedbackRect placement(const FeedbackRect& visibleFrame, const FeedbackRect& size);

    // The panel of the last message, none before the first.
    const FeedbackPanel* panel() const { return panel_.get(); }
    bool isDismissalPending() const { return dismissal_.isActive() && !dismissed_; }

private:
    Scheduler& scheduler_;
    PanelFactory makePanel_;
    std::unique_ptr<FeedbackPanel> panel_;
    TimerHandle dismissal_;
    bool dismissed_ = false;
};

} // namespace lorvo
