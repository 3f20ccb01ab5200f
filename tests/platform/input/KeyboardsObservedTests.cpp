// SPDX-License-Identifier: MIT
// The keyboards the input layer watches, as the system-event observer hears
// of them: what the application wires up.
#include "FakeInputKernel.h"

#include "app/SystemEventObserver.h"
#include "platform/linux/UdevKeyboardHotplugSource.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;

// Drives a SystemEventObserver over the udev hotplug source, fake keyboard devices and a scheduler
// that moves only when told. The observer's three callbacks append to one list and its log is kept
// in memory, so a test changes the devices, runs the scheduler and then compares both.
// runUntilIdle() delivers the notices of a turn, while advance() lets the delayed reapply come
// due. The callbacks hold this object's address, so it must stay where it was built.
struct ObservedKeyboards {
    ManualScheduler scheduler;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>([] { return Date{1}; });
    std::shared_ptr<FakeKeyboardDevices> devices = std::make_shared<FakeKeyboardDevices>();
    std::unique_ptr<SystemEventObserver> observer;
    std::vector<std::string> calls;

    explicit ObservedKeyboards(std::optional<std::string> failure = std::nullopt) {
        // Set before observeKeyboards(), so that the observer meets the failure as soon as it
        // starts to watch.
        devices->failure = std::move(failure);
        // Here before the watching starts, so it belongs to the starting set and the first test
        // expects no callback for it.
        devices->attach({"/dev/input/event2", "Built-in keyboard"}, false);
        SystemEventObserver::Sources sources;
        sources.keyboards = std::make_shared<UdevKeyboardHotplugSource>(scheduler, *devices);
        observer = std::make_unique<SystemEventObserver>(scheduler, log, sources);
        observer->onShouldResetState = [this] { calls.push_back("reset"); };
        observer->onShouldReapplyRemap = [this] { calls.push_back("reapply"); };
        observer->onKeyboardSetChanged = [this] { calls.push_back("keyboardSet"); };
        observer->observeKeyboards();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& entry : log->all()) out.push_back(entry.message);
        return out;
    }
    // Leaves the list empty, so each expectation covers only what was called since the take before
    // it.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

TEST(KeyboardsObserved, KeyboardsOfOneTurnReactOnceAndTheAttachedOnesNever) {
    ObservedKeyboards keyboards;
    keyboards.scheduler.runUntilIdle();
    // Longer than the 500 ms after which a reapply is due, so one scheduled for the built-in
    // keyboard would show here.
    keyboards.scheduler.advance(1s);
    EXPECT_TRUE(keyboards.take().empty());
    EXPECT_TRUE(keyboards.messages().empty());

    // A hub with two keyboards: udev tells both in one read.
    keyboards.devices->attach({"/dev/input/event5", "Hub keyboard"});
    keyboards.devices->attach({"/dev/input/event6", "Hub keypad"});
    keyboards.scheduler.runUntilIdle();
    EXPECT_EQ(keyboards.take(), (std::vector<std::string>{"reset", "keyboardSet"}));
    EXPECT_EQ(keyboards.messages(), std::vector<std::string>{"Keyboard set changed"});
    keyboards.scheduler.advance(500ms);
    EXPECT_EQ(keyboards.take(), std::vector<std::string>{"reapply"});

    // Unplugged a moment later, then plugged in again within half a second: one reapply.
    keyboards.devices->remove("/dev/input/event5");
    keyboards.devices->remove("/dev/input/event6");
    keyboards.scheduler.runUntilIdle();
    keyboards.scheduler.advance(300ms);
    keyboards.devices->attach({"/dev/input/event5", "Hub keyboard"});
    keyboards.scheduler.runUntilIdle();
    // The attachment at 300 ms starts the half second anew, which puts the reapply at 800 ms. At
    // 300 + 499 = 799 ms the list holds two resets and two set changes but no reapply, and the
    // last millisecond brings the only one.
    keyboards.scheduler.advance(499ms);
    EXPECT_EQ(keyboards.take(), (std::vector<std::string>{"reset", "keyboardSet", "reset", "keyboardSet"}));
    keyboards.scheduler.advance(1ms);
    EXPECT_EQ(keyboards.take(), std::vector<std::string>{"reapply"});
}

TEST(KeyboardsObserved, AMonitorThatCannotBeMadeIsLoggedAndNothingElseHappens) {
    ObservedKeyboards keyboards("Address family not supported by protocol");
    keyboards.scheduler.runUntilIdle();
    // The whole log is compared, so a "Keyboard set changed" beside the failure would fail the
    // test too.
    EXPECT_EQ(keyboards.messages(),
              std::vector<std::string>{"Could not create the udev monitor: Address family not supported by protocol"});
    EXPECT_TRUE(keyboards.take().empty());
}

} // namespace
} // namespace lorvo::testing
