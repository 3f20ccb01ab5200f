// SPDX-License-Identifier: MIT
#include "app/ActionFeedbackController.h"
#include "platform/sim/ManualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Panels that write what happens to them into one shared list.
struct PanelLog {
    // Shared by the panels and the test, so the lines of a replaced panel can still be read after
    // that panel is gone.
    std::vector<std::string> lines;
    // The usable area starts 25 below the top edge. The tests expect panels at y 45, which is 20
    // further down.
    std::optional<FeedbackRect> screen = FeedbackRect{0, 25, 1920, 1055};
    double heightPerLine = 20;
};

class RecordingPanel final : public FeedbackPanel {
public:
    RecordingPanel(std::shared_ptr<PanelLog> log, std::string message)
        : log_(std::move(log)), message_(std::move(message)) {}

    FeedbackRect fittingSize() const override {
        // Forty characters a line at the fixed width.
        const double lines = static_cast<double>((message_.size() + 39) / 40);
        // Dividing after adding 39 rounds up: 24 characters give 63 / 40 = 1 line, 100 give 139 /
        // 40 = 3. An empty message has no lines, only the padding.
        return {0, 0, ActionFeedbackController::width,
                2 * ActionFeedbackController::padding + lines * log_->heightPerLine};
    }
    std::optional<FeedbackRect> mainScreenVisibleFrame() const override { return log_->screen; }
    void setFrame(const FeedbackRect& frame) override {
        // The casts drop fractions, so a logged line holds whole numbers and can be compared as
        // text.
        log_->lines.push_back(message_ + " at " + std::to_string(int(frame.x)) + "," + std::to_string(int(frame.y)) +
                              " " + std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
    }
    void orderFront() override { log_->lines.push_back("front " + message_); }
    void orderOut() override { log_->lines.push_back("out " + message_); }

private:
    std::shared_ptr<PanelLog> log_;
    std::string message_;
};

struct FeedbackHarness {
    ManualScheduler scheduler;
    std::shared_ptr<PanelLog> log = std::make_shared<PanelLog>();
    // Copying the shared pointer into the factory lets every panel write to the list the test
    // reads. The scheduler and the log are declared first because this initializer uses both.
    ActionFeedbackController feedback{
        scheduler, [log = log](const std::string& message) { return std::make_unique<RecordingPanel>(log, message); }};
};

TEST(ActionFeedbackController, ShowsAtTheTopCentreForSixSeconds) {
    FeedbackHarness h;
    h.feedback.show("Open Mail: App not found");
    // Centred means x = (1920 - 360) / 2 = 780. One line of 20 inside the padding makes the height
    // 52. The frame is set before the panel comes to the front, so it does not appear in the wrong
    // place.
    EXPECT_EQ(h.log->lines, (std::vector<std::string>{"Open Mail: App not found at 780,45 360x52",
                                                      "front Open Mail: App not found"}));
    h.scheduler.advance(5999ms);
    EXPECT_EQ(h.log->lines.size(), 2u);
    h.scheduler.advance(1ms);
    EXPECT_EQ(h.log->lines.back(), "out Open Mail: App not found");
    EXPECT_FALSE(h.feedback.isDismissalPending());
}

TEST(ActionFeedbackController, TheNextMessageReplacesTheShownOneAndHasItsOwnSixSeconds) {
    FeedbackHarness h;
    h.feedback.show("first");
    h.scheduler.advance(4s);
    h.feedback.show("second");
    // The clock now stands at 9.999 s. The first message's timer was due at 6 s; had it survived,
    // it would have taken the second message away early.
    h.scheduler.advance(5999ms);
    EXPECT_EQ(h.log->lines, (std::vector<std::string>{"first at 780,45 360x52", "front first", "out first",
                                                      "second at 780,45 360x52", "front second"}));
    h.scheduler.advance(1ms);
    EXPECT_EQ(h.log->lines.back(), "out second");
    EXPECT_EQ(h.scheduler.activeTimers(), 0u);
}

TEST(ActionFeedbackController, ALongMessageGrowsDownwardsNotWiderAndNoScreenMeansTheOrigin) {
    FeedbackHarness h;
    const std::string longMessage(100, 'x');
    h.feedback.show(longMessage);
    // Three lines instead of one add 40 to the height, 52 to 92, while position and width stay the
    // same.
    EXPECT_EQ(h.log->lines.front(), longMessage + " at 780,45 360x92");
    h.log->screen.reset();
    h.feedback.show("short");
    // Index 3, because the long message has already logged its frame, its front and its out.
    EXPECT_EQ(h.log->lines.at(3), "short at 0,0 360x52");
}

} // namespace
} // namespace lorvo
