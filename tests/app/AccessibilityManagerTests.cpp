// SPDX-License-Identifier: MIT
#include "app/AccessibilityManager.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimAccessibility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Checks how the manager turns a polled yes-or-no answer into change reports. The fixture joins a
// manual clock, a simulated permission and the manager, and collects what onChange receives. Tests
// set the permission, then advance the clock; nothing is reported until a poll compares the new
// answer with the last known one.
struct Fixture {
    ManualScheduler scheduler;
    std::shared_ptr<SimAccessibility> accessibility;
    std::unique_ptr<AccessibilityManager> manager;
    std::vector<bool> changes;

    explicit Fixture(bool trustedAtStart) : accessibility(std::make_shared<SimAccessibility>(trustedAtStart)) {
        manager = std::make_unique<AccessibilityManager>(scheduler, accessibility);
        // The callback keeps the fixture's address, so a Fixture must stay where it was built.
        manager->onChange = [this](bool trusted) { changes.push_back(trusted); };
    }
};

TEST(AccessibilityManager, ReportsEachChangeOnceAtTheNextSecond) {
    Fixture f(false);
    f.manager->startPolling();
    f.scheduler.advance(2500ms);
    EXPECT_TRUE(f.changes.empty()) << "an unchanged answer reports nothing";

    f.accessibility->setTrusted(true);
    // The polls at 1 s and 2 s saw no change; 2500 ms plus 499 ms stops just short of the third.
    f.scheduler.advance(499ms); // 2.999 s: the poll at 3 s has not run yet
    EXPECT_TRUE(f.changes.empty());
    f.scheduler.advance(1ms);
    EXPECT_EQ(f.changes, std::vector<bool>{true});
    // Five more polls get the same answer, and none of them reports it again.
    f.scheduler.advance(5s);
    EXPECT_EQ(f.changes, std::vector<bool>{true});

    f.accessibility->setTrusted(false);
    f.scheduler.advance(1s);
    EXPECT_EQ(f.changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.manager->lastKnownState());
}

TEST(AccessibilityManager, TrustAtConstructionIsNoChangeAndTheFirstPollIsOneIntervalLater) {
    Fixture f(true);
    EXPECT_TRUE(f.manager->lastKnownState());
    const int asked = f.accessibility->tests();
    f.manager->startPolling();
    // This runs only what is due now, so the poll one second away must not happen here.
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.accessibility->tests(), asked) << "no poll at start";
    f.scheduler.advance(1s);
    EXPECT_EQ(f.accessibility->tests(), asked + 1);
    EXPECT_TRUE(f.changes.empty());
}

TEST(AccessibilityManager, StartingTwiceMakesOneTimerAndStopKeepsTheLastState) {
    Fixture f(false);
    f.manager->startPolling();
    f.manager->startPolling();
    EXPECT_EQ(f.scheduler.activeTimers(), 1u);
    const int asked = f.accessibility->tests();
    f.scheduler.advance(1s);
    EXPECT_EQ(f.accessibility->tests(), asked + 1) << "one poll per second, not two";

    f.manager->stopPolling();
    EXPECT_FALSE(f.manager->isPolling());
    EXPECT_EQ(f.scheduler.activeTimers(), 0u);
    f.accessibility->setTrusted(true);
    // The permission changed, but without a timer nobody asks, so the last known state is still
    // false. That difference is what the first poll after the restart reports.
    f.scheduler.advance(5s);
    EXPECT_TRUE(f.changes.empty());

    // A change made while not polling is reported at the first poll after the restart.
    f.manager->startPolling();
    f.scheduler.advance(1s);
    EXPECT_EQ(f.changes, std::vector<bool>{true});
}

TEST(AccessibilityManager, ADestroyedManagerLeavesNoTimer) {
    Fixture f(false);
    f.manager->startPolling();
    // Destroying the manager without stopPolling must cancel its timer, or the advance below would
    // run a poll on a dead object.
    f.manager.reset();
    EXPECT_EQ(f.scheduler.activeTimers(), 0u);
    f.accessibility->setTrusted(true);
    f.scheduler.advance(3s);
    EXPECT_TRUE(f.changes.empty());
}

} // namespace
} // namespace lorvo
