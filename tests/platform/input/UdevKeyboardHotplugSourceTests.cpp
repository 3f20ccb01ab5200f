// SPDX-License-Identifier: MIT
// The system-event observer's keyboard notices from the keyboards the event
// system watches.
#include "EvdevMachine.h"
#include "FakeInputKernel.h"

#include "platform/linux/UdevKeyboardHotplugSource.h"
#include "platform/sim/ManualScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how UdevKeyboardHotplugSource turns changes in the watched keyboards into attached,
// removed and failure notices. Each notice is written as a word into one list, in the order it was
// told. Device changes only queue work, so a test has to run the scheduler before it looks at the
// list, whereas a failure to watch is told within start(). One test puts the source beside a real
// event system, to show that both follow the same devices.
struct HotplugMachine {
    ManualScheduler scheduler;
    FakeKeyboardDevices keyboards;
    std::vector<std::string> told;

    KeyboardHotplugSource::Handlers handlers() {
        // The order is that of the handlers' fields: attached, removed, failure. They write into
        // this object, so it has to outlive the source they are given to.
        return {[this] { told.push_back("attached"); }, [this] { told.push_back("removed"); },
                [this](const std::string& reason) { told.push_back("failure: " + reason); }};
    }
};

TEST(UdevKeyboardHotplugSource, TellsWhatCameAndWentInOneTurnInOneCallEach) {
    HotplugMachine machine;
    machine.keyboards.attach({"/dev/input/event3", "USB Keyboard"}, false);
    UdevKeyboardHotplugSource source(machine.scheduler, machine.keyboards);
    source.start(machine.handlers());
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(machine.told, IsEmpty()); // the keyboards attached at the start are taken as they are

    // One USB keyboard with two event devices.
    machine.keyboards.attach({"/dev/input/event7", "Keyboard"});
    // A second device in the same turn adds no second notice: event7 and event8 together give one
    // "attached".
    machine.keyboards.attach({"/dev/input/event8", "Keyboard Consumer Control"});
    EXPECT_THAT(machine.told, IsEmpty()); // on the next turn
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(machine.told, ElementsAre("attached"));

    machine.told.clear();
    machine.keyboards.remove("/dev/input/event7");
    machine.keyboards.remove("/dev/input/event8");
    // Two removals and one attachment in a turn make two notices, the removal first. A listener
    // therefore ends on the keyboard that is there now.
    machine.keyboards.attach({"/dev/input/event9", "Keyboard"});
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(machine.told, ElementsAre("removed", "attached"));
}

// The observer hears of a keyboard from the same notices that make the event system take it.
TEST(UdevKeyboardHotplugSource, TellsOfTheKeyboardsTheEventSystemTakesAndDrops) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    std::vector<std::string> told;
    UdevKeyboardHotplugSource source(machine.scheduler, machine.keyboards);
    // No failure is expected here, so that handler stays empty. The source is declared after the
    // list its handlers write to and is destroyed before it.
    source.start({[&] { told.push_back("attached"); }, [&] { told.push_back("removed"); }, {}});

    auto second = machine.hotplug(EvdevMachine::second);
    EXPECT_TRUE(second->grabbed);
    EXPECT_THAT(told, ElementsAre("attached"));
    machine.keyboards.remove(EvdevMachine::second);
    machine.scheduler.runUntilIdle();
    // The keyboard from plug() is still open: two were held, and only the second was taken away.
    EXPECT_EQ(machine.events.openKeyboardCount(), 1u);
    EXPECT_THAT(told, ElementsAre("attached", "removed"));
}

TEST(UdevKeyboardHotplugSource, SaysWhyWithoutAMonitorAndNothingAfterItIsGone) {
    HotplugMachine machine;
    machine.keyboards.failure = "Address family not supported by protocol";
    {
        UdevKeyboardHotplugSource source(machine.scheduler, machine.keyboards);
        source.start(machine.handlers());
        // No turn has been run since start(), so the reason was told during the call itself.
        EXPECT_THAT(machine.told, ElementsAre("failure: Address family not supported by protocol"));
    }
    machine.told.clear();
    // The second source has to start with a working monitor, otherwise the silence below would
    // prove nothing.
    machine.keyboards.failure.reset();
    {
        UdevKeyboardHotplugSource source(machine.scheduler, machine.keyboards);
        source.start(machine.handlers());
        // The notice of this keyboard is still waiting when the scope ends and the source is
        // destroyed. The turn run afterwards must not reach the handlers through it.
        machine.keyboards.attach({"/dev/input/event7", "Keyboard"});
    }
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(machine.told, IsEmpty());
}

} // namespace
} // namespace lorvo::testing
