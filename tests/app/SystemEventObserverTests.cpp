// SPDX-License-Identifier: MIT
#include "app/SystemEventObserver.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimSystemEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using Kind = SystemEventKind;

// Feeds simulated session, desktop, frontmost-application and keyboard events to a
// SystemEventObserver and checks which callbacks run, in what order and what is logged. Each
// callback appends a word to one shared list, so the order across different callbacks can be
// compared. Tests choose which groups to observe, deliver events by hand and then move the
// ManualScheduler. Time stands still otherwise, which lets them pin the delayed reapply to the
// exact millisecond, 500 ms after the last event that asked for it.
struct Fixture {
    ManualScheduler scheduler;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>([] { return Date{1}; });
    // The fixture shares ownership of the sources, so a test can still deliver events after the
    // observer has been destroyed.
    std::shared_ptr<SimSystemEventSource> session = std::make_shared<SimSystemEventSource>();
    std::shared_ptr<SimSystemEventSource> desktop = std::make_shared<SimSystemEventSource>();
    std::shared_ptr<SimFrontmostApplication> frontmost = std::make_shared<SimFrontmostApplication>();
    std::shared_ptr<SimKeyboardHotplug> keyboards = std::make_shared<SimKeyboardHotplug>();
    // Declared after the scheduler, which it uses by reference, so it is destroyed first. The
    // pointer also lets a test end it early.
    std::unique_ptr<SystemEventObserver> observer;
    // What the callbacks were told, in order.
    std::vector<std::string> calls;

    Fixture() {
        observer = std::make_unique<SystemEventObserver>(
            scheduler, log, SystemEventObserver::Sources{session, desktop, frontmost, keyboards});
        observer->onShouldResetState = [this] { calls.push_back("reset"); };
        observer->onFocusChanged = [this] { calls.push_back("focus"); };
        observer->onShouldReapplyRemap = [this] { calls.push_back("reapply"); };
        observer->onKeyboardSetChanged = [this] { calls.push_back("keyboardSet"); };
        observer->onSessionActiveChanged = [this](bool active) {
            calls.push_back(active ? "takeInput" : "releaseInput");
        };
    }
    // The order shows in the log when sources fail to start: session, then desktop, then
    // keyboards.
    void observeAll() {
        observer->observeWorkspace();
        observer->observeScreenLock();
        observer->observeKeyboards();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& entry : log->all()) out.push_back(logLevelName(entry.level).data() + (": " + entry.message));
        return out;
    }
    // Hands over the calls so far and empties the list, so the next check sees only what came
    // later.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

TEST(SystemEventObserver, ReactsToEachEventAsItsTableSays) {
    struct Case {
        Kind kind;
        std::string name;
        std::vector<std::string> atOnce;
        std::vector<std::string> halfASecondLater;
        std::string logged;
    };
    // Waking and becoming active ask for a delayed reapply; sleeping, resigning, locking and
    // unlocking only reset. Order matters for the session: input is released before the reset on
    // leaving, but taken after the reset on return.
    const Case cases[] = {
        {Kind::willSleep, "PrepareForSleep", {"reset"}, {}, "info: Reset on PrepareForSleep"},
        {Kind::screensDidSleep, "DPMS", {"reset"}, {}, "info: Reset on DPMS"},
        {Kind::sessionDidResignActive, "Active", {"releaseInput", "reset"}, {}, "info: Reset on Active"},
        {Kind::didWake, "PrepareForSleep", {"reset"}, {"reapply"}, "info: Recover on PrepareForSleep"},
        {Kind::screensDidWake, "DPMS", {"reset"}, {"reapply"}, "info: Recover on DPMS"},
        {Kind::sessionDidBecomeActive, "Active", {"reset", "takeInput"}, {"reapply"}, "info: Recover on Active"},
        {Kind::screenIsLocked, "Lock", {"reset"}, {}, "info: Reset on Lock"},
        {Kind::screenIsUnlocked, "Unlock", {"reset"}, {}, "info: Reset on Unlock"},
    };
    for (const Case& c : cases) {
        // A new fixture per case keeps a pending reapply or a log line of one event out of the
        // next.
        Fixture f;
        f.observeAll();
        f.session->deliver(c.kind, c.name);
        EXPECT_EQ(f.take(), c.atOnce) << c.name;
        // Together with the 1 ms step below this brackets the delay: nothing at 499 ms, the
        // reapply at 500 ms.
        f.scheduler.advance(499ms);
        EXPECT_TRUE(f.take().empty()) << c.name;
        f.scheduler.advance(1ms);
        EXPECT_EQ(f.take(), c.halfASecondLater) << c.name;
        EXPECT_EQ(f.messages(), std::vector<std::string>{c.logged});
    }
}

TEST(SystemEventObserver, DesktopAndFrontmostChangesOnlyMoveTheFocus) {
    Fixture f;
    f.observeAll();
    f.desktop->deliver(Kind::activeSpaceDidChange, "_NET_CURRENT_DESKTOP");
    f.frontmost->activate("org.gnome.TextEditor");
    f.frontmost->activate(std::nullopt);
    // Well past the half second, so a reapply wrongly scheduled by a focus change would show up in
    // the list.
    f.scheduler.advance(2s);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"focus", "focus", "focus"}));
    EXPECT_TRUE(f.messages().empty()) << "focus changes are not logged";
}

TEST(SystemEventObserver, ABurstOfWakesReappliesOnceAfterTheLast) {
    Fixture f;
    f.observeAll();
    f.session->deliver(Kind::didWake, "PrepareForSleep");
    f.scheduler.advance(300ms);
    f.session->deliver(Kind::screensDidWake, "DPMS");
    EXPECT_EQ(f.take(), (std::vector<std::string>{"reset", "reset"}));
    // The first wake alone would have fired at 500 ms. The second came at 300 ms and moved the
    // reapply to 800 ms; this step stops at 799 ms.
    f.scheduler.advance(499ms); // 0.8 s after the first wake
    EXPECT_TRUE(f.take().empty()) << "the second event postponed the reapply";
    f.scheduler.advance(1ms);
    EXPECT_EQ(f.take(), std::vector<std::string>{"reapply"});
    f.scheduler.advance(5s);
    EXPECT_TRUE(f.take().empty());
}

TEST(SystemEventObserver, KeyboardsChangingResetAtOnceAndReapplyOnce) {
    Fixture f;
    f.observeAll();
    EXPECT_TRUE(f.keyboards->started());
    f.keyboards->attach();
    EXPECT_EQ(f.take(), std::vector<std::string>{"reset"});
    // Runs the queued task without reaching the 500 ms timer, so "reapply" does not appear yet.
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.take(), std::vector<std::string>{"keyboardSet"}) << "the shape refresh runs as a task of its own";
    f.scheduler.advance(200ms);
    // This second change, 200 ms after the first, moves the reapply from 500 ms to 700 ms.
    f.keyboards->remove();
    // Reaches 699 ms. The step also runs the task queued by the removal, which is why
    // "keyboardSet" follows "reset" in the next check.
    f.scheduler.advance(499ms);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"reset", "keyboardSet"}));
    f.scheduler.advance(1ms);
    EXPECT_EQ(f.take(), std::vector<std::string>{"reapply"});
    EXPECT_EQ(f.messages(), (std::vector<std::string>{"info: Keyboard set changed", "info: Keyboard set changed"}));
}

TEST(SystemEventObserver, NothingArrivesBeforeItsGroupIsObserved) {
    Fixture f;
    // Events delivered before observation are dropped rather than kept: none of these three turns
    // up in the later check.
    f.session->deliver(Kind::willSleep, "PrepareForSleep");
    f.keyboards->attach();
    f.frontmost->activate("a");
    EXPECT_FALSE(f.session->started());
    EXPECT_EQ(f.frontmost->observers(), 0u);

    // The session source serves both groups; lock events count only once the lock is observed.
    f.observer->observeWorkspace();
    // The source already runs for the workspace group, so it is the observer that must ignore this
    // lock event.
    f.session->deliver(Kind::screenIsLocked, "Lock");
    EXPECT_TRUE(f.take().empty());
    f.observer->observeScreenLock();
    f.session->deliver(Kind::screenIsLocked, "Lock");
    EXPECT_EQ(f.take(), std::vector<std::string>{"reset"});
}

TEST(SystemEventObserver, ASourceThatCannotStartIsLoggedAndTheOthersGoOn) {
    Fixture f;
    // Failures have to be set before observeAll, because that is when the sources are started.
    f.session->setFailureOnStart("The name org.freedesktop.login1 was not provided by any .service files");
    f.keyboards->setFailureOnStart("Permission denied");
    f.desktop->setFailureOnStart("The connection to the X server failed.");
    f.observeAll();
    EXPECT_EQ(f.messages(), (std::vector<std::string>{
                                "error: Could not connect to the login manager: The name org.freedesktop.login1 was "
                                "not provided by any .service files",
                                "error: Could not connect to the X display: The connection to the X server failed.",
                                "error: Could not create the udev monitor: Permission denied",
                            }));
    // The frontmost application was given no failure, so its focus change must still get through
    // after three failed starts.
    f.frontmost->activate("b");
    EXPECT_EQ(f.take(), std::vector<std::string>{"focus"});
}

TEST(SystemEventObserver, DestructionStopsThePendingReapplyAndEveryObservation) {
    Fixture f;
    f.observeAll();
    f.session->deliver(Kind::didWake, "PrepareForSleep");
    // Discards the wake's "reset", so anything in the list at the end must have come after the
    // destruction.
    f.take();
    f.observer.reset();
    EXPECT_EQ(f.frontmost->observers(), 0u);
    // The source outlives the observer; a handler left registered would run here on a destroyed
    // object.
    f.session->deliver(Kind::willSleep, "PrepareForSleep");
    f.keyboards->attach();
    f.scheduler.advance(2s);
    EXPECT_TRUE(f.calls.empty());
    // The reapply timer must be cancelled, not merely left without effect.
    EXPECT_EQ(f.scheduler.activeTimers(), 0u);
}

} // namespace
} // namespace lorvo
