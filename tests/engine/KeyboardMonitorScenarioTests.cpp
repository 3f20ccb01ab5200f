// SPDX-License-Identifier: MIT
// End to end on the simulated machine: physical keys and trackpad gestures go
// through the HID key mapping, the window server's tap and the keyboard
// monitor; the tests read what applications receive.
#include "MonitorHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using namespace keys;

constexpr std::uint64_t arrow = 0xA00000;   // SecondaryFn and NumericPad, on every arrow key event
constexpr std::uint64_t command = 0x100000; // generic Command
constexpr std::uint64_t leftCmd = 0x100008; // left Command down
// Marks an expected event that the monitor posted itself. Without it, the event is the incoming
// one, either passed on or rewritten in place.
constexpr bool own = true;

Profile navigation() { return Profile::navigationPreset(); }
Profile vim() { return Profile::vimPreset(); }
// A Caps Lock layer that maps h to the left arrow and two swipes: left to
// Command-[ and right to Command-].
Profile swipes() {
    return capsLockProfile(Json{{"h", {{"key", "leftArrow"}}}},
                           Json{{"left", {{"key", "leftBracket"}, {"modifiers", {"command"}}}},
                                {"right", {{"key", "rightBracket"}, {"modifiers", {"command"}}}}});
}

// Command-left arrow posted with a press of Command around it.
const std::vector<Seen> commandLeftArrow{flagsChanged(leftCommand, leftCmd, own),
                                         keyDown(leftArrow, command | arrow, own),
                                         keyUp(leftArrow, command | arrow, own), flagsChanged(leftCommand, 0, own)};

// The first list is taken by value, so appending changes a copy and shared constants such as
// commandLeftArrow stay as they are.
std::vector<Seen> operator+(std::vector<Seen> first, const std::vector<Seen>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct Scenario {
    const char* name;
    // A function and not a finished profile, so each test builds its own profile inside the test
    // body.
    Profile (*profile)();
    // The steps must leave each physical key up again, because the test body checks the simulated
    // keyboard after they return.
    std::function<void(MonitorHarness&)> steps;
    std::vector<Seen> expected;
};

// GoogleTest uses this to name the scenario in its messages, since the steps themselves cannot be
// printed in a useful way.
std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

class KeyboardMonitorScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(KeyboardMonitorScenario, ApplicationsReceiveWhatTheLayersSay) {
    const Scenario& scenario = GetParam();
    MonitorHarness machine;
    machine.run(scenario.profile());
    scenario.steps(machine);
    EXPECT_EQ(machine.seen(), scenario.expected);
    // Every physical key is up by now: nothing may be left down at the application.
    EXPECT_TRUE(machine.keysDownAtApplication().empty());
    // This checks the scenario's own steps and not the monitor: a key still held here means that a
    // release was forgotten. The first such code is printed.
    for (std::uint16_t code = 0; code < 128; ++code) ASSERT_FALSE(machine.server.hidKeyState(code)) << code;
    // By the end each captured scroll event must have been given back or dropped.
    EXPECT_EQ(machine.monitor->pendingScrollEventCount(), 0u);
}

// Sends one began event, the given number of changed events, one ended event and three momentum
// events, so five steps make 1 + 5 + 1 + 3 = 10 events. The finger frame comes before the scroll
// events because a scroll is captured only soon after a two-finger frame.
void swipe(MonitorHarness& m, SimTrackpad& trackpad, double dx, double dy, int steps) {
    trackpad.touch(2);
    trackpad.scroll(ScrollPhase::began);
    for (int i = 0; i < steps; ++i) {
        m.wait(10ms);
        // A new frame every 10 ms keeps the last two-finger frame recent while the swipe goes on.
        trackpad.touch(2);
        trackpad.scroll(ScrollPhase::changed, dx, dy);
    }
    // The fingers lift before the ended event, so the momentum events arrive with nothing touching
    // the trackpad.
    trackpad.touch(0);
    trackpad.scroll(ScrollPhase::ended);
    trackpad.momentum(ScrollPhase::began, dx, dy);
    trackpad.momentum(ScrollPhase::changed, dx, dy);
    trackpad.momentum(ScrollPhase::ended);
}

// Holds the Caps Lock layer and swipes on the built-in trackpad.
std::function<void(MonitorHarness&)> swipeOf(double dx, double dy, int steps);

// The expected entries carry no distances; they check how many scroll events arrive, not how far
// each one scrolls.
std::vector<Seen> scrolls(int count) { return std::vector<Seen>(static_cast<std::size_t>(count), scrolled()); }

// The key mapping turns Caps Lock into F18, which the monitor takes as the trigger of the layer.
// F18 shows up in an expected list only where the tap was disabled or stopped at the time.
const Scenario keyScenarios[] = {
    {"CapsLockHeldWithHJKLGivesArrows",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         for (auto key : {h, j, k, l}) m.tap(key);
         m.release(capsLock);
     },
     {keyDown(leftArrow, arrow), keyUp(leftArrow, arrow), keyDown(downArrow, arrow), keyUp(downArrow, arrow),
      keyDown(upArrow, arrow), keyUp(upArrow, arrow), keyDown(rightArrow, arrow), keyUp(rightArrow, arrow)}},
    {"ATapOfCapsLockGivesEscape",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.wait(50ms);
         m.release(capsLock);
     },
     {keyDown(escape, 0, own), keyUp(escape, 0, own)}},
    {"CapsLockHeldPastTheTapWindowGivesNothing",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         // The 50 ms of the scenario above count as a tap and 250 ms do not. No Escape follows,
         // and F18 itself stays swallowed.
         m.wait(250ms);
         m.release(capsLock);
     },
     {}},
    {"AMappingThatNeedsCommandIsWrappedInCommand", vim,
     [](MonitorHarness& m) {
         m.press(capsLock);
         // One press of a has to become two events, Command down and arrow down, so the monitor
         // swallows it and posts all four events itself.
         m.tap(a);
         m.release(capsLock);
     },
     commandLeftArrow},
    {"AMappingThatNeedsCommandIsRewrittenInPlaceWhileCommandIsHeld",
     vim,
     [](MonitorHarness& m) {
         m.press(leftCommand);
         // Command is already down at the application, so changing the code and flags of the
         // incoming event is enough. The arrow then carries 0xB00000, generic Command plus the
         // arrow flags, without the bit for the left side.
         m.press(capsLock);
         m.tap(a);
         m.release(capsLock);
         m.release(leftCommand);
     },
     {flagsChanged(leftCommand, leftCmd), keyDown(leftArrow, command | arrow), keyUp(leftArrow, command | arrow),
      flagsChanged(leftCommand, 0)}},
    {"AnAutorepeatOfAWrappedKeyIsRewrittenInPlace",
     vim,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(a);
         // Command and the arrow are down already, so a repeat needs no further press and the
         // incoming event is rewritten. The release is posted again, because Command has to come
         // up after it.
         m.server.repeat(a);
         m.server.repeat(a);
         m.release(a);
         m.release(capsLock);
     },
     {flagsChanged(leftCommand, leftCmd, own), keyDown(leftArrow, command | arrow, own),
      keyDown(leftArrow, command | arrow), keyDown(leftArrow, command | arrow), keyUp(leftArrow, command | arrow, own),
      flagsChanged(leftCommand, 0, own)}},
    {"TwoWrappedKeysShareOneCommandPress",
     vim,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(a); // Command-left
         m.press(e); // Command-right
         // Command must stay down here, since the right arrow still needs it. Only the release of
         // e, the last key that uses it, lets it go.
         m.release(a);
         m.release(e);
         m.release(capsLock);
     },
     {flagsChanged(leftCommand, leftCmd, own), keyDown(leftArrow, command | arrow, own),
      keyDown(rightArrow, command | arrow, own), keyUp(leftArrow, command | arrow, own),
      keyUp(rightArrow, command | arrow, own), flagsChanged(leftCommand, 0, own)}},
    {"ARemappedKeyReleasedAfterItsLayerIsReleasedWithTheLayer",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(h);
         // The layer goes off while h is held, so the monitor posts the arrow's release at this
         // point. The later release of h is swallowed, and the next tap types a plain h.
         m.release(capsLock);
         m.release(h);
         m.tap(h);
     },
     {keyDown(leftArrow, arrow), keyUp(leftArrow, arrow, own), keyDown(h), keyUp(h)}},
    {"AWrappedKeyReleasedAfterItsLayerReleasesCommandToo", vim,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(a);
         // The arrow comes up before Command, as in a normal tap, so the application sees the same
         // four events as if a had been released first.
         m.release(capsLock);
         m.release(a);
     },
     commandLeftArrow},
    {"DisabledByTimeoutWhileKeysAreHeldSwallowsTheirReleases",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(h);
         // The notice arrives while both keys are still held. The monitor releases the arrow
         // itself and keeps swallowing h and Caps Lock until they come up, so the application gets
         // no release for a key it never saw go down.
         m.server.disableTap(EventTapPort{1}, EventType::tapDisabledByTimeout);
         m.server.deliverTapNotices();
         m.release(h);
         m.release(capsLock);
         m.tap(h);
     },
     {keyDown(leftArrow, arrow), keyUp(leftArrow, arrow, own), keyDown(h), keyUp(h)}},
    {"DisabledByTimeoutWhileKeysAreReleasedRecoversFromTheHIDState",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(h);
         m.server.disableTap(EventTapPort{1}, EventType::tapDisabledByTimeout);
         m.release(h); // passes by the disabled tap
         m.release(capsLock);
         // Only now does the monitor learn that the tap was off. The simulated keyboard shows both
         // keys up, so it posts the missing arrow release, after the plain h and F18 releases that
         // already went by.
         m.server.deliverTapNotices();
         m.tap(h);
     },
     {keyDown(leftArrow, arrow), keyUp(h), keyUp(f18, 0x800000), keyUp(leftArrow, arrow, own), keyDown(h), keyUp(h)}},
    {"AKeyPressedWhileTheTapIsDisabledPassesUntilItsRelease",
     navigation,
     [](MonitorHarness& m) {
         m.server.disableTap(EventTapPort{1}, EventType::tapDisabledByUserInput);
         m.press(capsLock); // F18 reaches the application directly
         m.server.deliverTapNotices();
         // The tap is running again, but this press went to the application as F18. Its repeat and
         // release must go there too, or F18 would stay down; the press does not turn the layer on
         // afterwards either.
         m.server.repeat(capsLock);
         m.release(capsLock);
         m.tap(h);
     },
     {keyDown(f18, 0x800000), keyDown(f18, 0x800000), keyUp(f18, 0x800000), keyDown(h), keyUp(h)}},
    {"StopWaitingForTheRemapRemovalEndsAfterF18IsReleasedAndTheRemapRemoved",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.reports.clear();
         // With these arguments the monitor keeps running until two things have happened, in
         // either order: F18 has come up and the remap has been removed.
         m.monitor->stop(true, false);
         EXPECT_TRUE(m.monitor->isRunning());
         m.release(capsLock);
         EXPECT_TRUE(m.monitor->isRunning()); // still waiting for the remap removal
         EXPECT_TRUE(m.revertRemap());
         EXPECT_FALSE(m.monitor->isRunning());
         EXPECT_EQ(m.reports, (std::vector<std::string>{"layers []", "idle", "capsLockReleased", "idle", "stopped"}));
         m.tap(capsLock); // Caps Lock is itself again
     },
     {flagsChanged(capsLock, 0x10000)}},
    {"StopWaitingForTheRemapRemovalEndsAtTheF18KeyUpAfterTheRemoval",
     navigation,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.monitor->stop(true, false);
         // The remap goes first this time, so the key release is what the stop still waits for.
         EXPECT_TRUE(m.revertRemap(false));
         EXPECT_TRUE(m.monitor->isRunning()); // F18 is still held
         m.reports.clear();
         m.release(capsLock); // comes up as the F18 it went down as
         EXPECT_FALSE(m.monitor->isRunning());
         // The key release itself ends the stop, so "stopped" comes before "capsLockReleased"; in
         // the scenario above the remap removal ends it and "stopped" comes last.
         EXPECT_EQ(m.reports, (std::vector<std::string>{"stopped", "capsLockReleased", "idle"}));
         m.tap(capsLock);
     },
     {flagsChanged(capsLock, 0x10000)}},
    {"StopAtOnceReleasesEveryHeldOutput", vim,
     [](MonitorHarness& m) {
         m.press(capsLock);
         m.press(a);
         // The tap is gone after this, so the physical releases of a and F18 reach the application
         // as they are, behind the monitor's own releases.
         m.monitor->stop(false, true);
         EXPECT_FALSE(m.monitor->isRunning());
         m.release(a);
         m.release(capsLock);
     },
     commandLeftArrow + std::vector<Seen>{keyUp(a), keyUp(f18, 0x800000)}},
};

// The scenario name becomes part of the test name, so it must be unique in its suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMonitorScenario, ::testing::ValuesIn(keyScenarios),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Starting while keys are held: the keys held before are let alone until released.
const Scenario startScenarios[] = {
    {"StartWhileCapsLockAndCommandAreHeld",
     vim,
     [](MonitorHarness& m) {
         // The harness has already started the monitor, so it is stopped first to let the next
         // keys go down unseen.
         m.monitor->stop(false, true);
         m.press(leftCommand);
         m.press(capsLock);
         // A failed ASSERT leaves only this lambda; the checks in the test body still run.
         ASSERT_TRUE(m.monitor->start());
         m.monitor->setEnabled(true); // a stop switched the engine off
         // Starting reads which keys are held, so F18 and left Command are known although their
         // presses were never seen.
         EXPECT_TRUE(m.monitor->pressedKeys().contains(f18));
         EXPECT_EQ(m.monitor->physicalModifiers(), EventFlags{leftCmd});
         EXPECT_FALSE(m.monitor->isIdle());
         m.tap(a); // the layer was not seen to go on
         m.server.repeat(capsLock);
         m.release(capsLock);
         m.release(leftCommand);
         EXPECT_TRUE(m.monitor->isIdle());
     },
     {flagsChanged(leftCommand, leftCmd), keyDown(f18, leftCmd | 0x800000), keyDown(a, leftCmd), keyUp(a, leftCmd),
      keyDown(f18, leftCmd | 0x800000), keyUp(f18, leftCmd | 0x800000), flagsChanged(leftCommand, 0)}},
    {"StartWhileALetterIsHeldAndCapsLockGoesDownAfter",
     navigation,
     [](MonitorHarness& m) {
         m.monitor->stop(false, true);
         m.press(j);
         ASSERT_TRUE(m.monitor->start());
         m.monitor->setEnabled(true); // a stop switched the engine off
         // This press is seen, so the layer goes on while j is still held from before the start.
         m.press(capsLock);
         m.release(j); // went down as j, so it comes up as j
         m.tap(h);
         m.release(capsLock);
     },
     {keyDown(j), keyUp(j), keyDown(leftArrow, arrow), keyUp(leftArrow, arrow)}},
};

INSTANTIATE_TEST_SUITE_P(Start, KeyboardMonitorScenario, ::testing::ValuesIn(startScenarios),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two-finger swipes while the Caps Lock layer is held.
struct SwipeHold {
    // Capture has to be on before the layer is held, otherwise the scenarios that expect plain
    // scrolling would pass for the wrong reason.
    explicit SwipeHold(MonitorHarness& harness) : machine(harness) {
        EXPECT_TRUE(machine.trackpadContacts.isCapturing());
        machine.press(capsLock);
    }
    // Runs when the steps return, before the test body checks that the physical keys are up.
    ~SwipeHold() { machine.release(capsLock); }
    MonitorHarness& machine;
};

const std::vector<Seen> commandRightBracket{flagsChanged(leftCommand, leftCmd, own),
                                            keyDown(rightBracket, command, own), keyUp(rightBracket, command, own),
                                            flagsChanged(leftCommand, 0, own)};

std::function<void(MonitorHarness&)> swipeOf(double dx, double dy, int steps) {
    // The numbers are captured by value because the returned function runs long after swipeOf has
    // returned.
    return [=](MonitorHarness& m) {
        SwipeHold hold(m);
        swipe(m, m.trackpad, dx, dy, steps);
    };
}

// A swipe fires at 32 points: four steps of 10 reach 40 and run the mapping, three reach 30 and do
// not. A fired swipe swallows its whole sequence; one that ends too short or goes in an unmapped
// direction gives back each event, including the momentum.
const Scenario swipeScenarios[] = {
    {"ARightSwipeRunsItsMappingAndSwallowsTheWholeSequence", swipes, swipeOf(-10, 0, 4), commandRightBracket},
    {"AnInvertedDeviceSwipesTheOtherWay", swipes,
     [](MonitorHarness& m) {
         SwipeHold hold(m);
         // On this device a swipe to the right arrives as +10 and not as -10, and it must still
         // run Command-].
         SimTrackpad natural(m.touchDevices, m.server, 2, true);
         swipe(m, natural, 10, 0, 4);
     },
     commandRightBracket},
    {"ASwipeInADirectionTheLayerDoesNotMapGivesItsEventsBack", swipes, swipeOf(0, 10, 5), scrolls(1 + 5 + 1 + 3)},
    {"LiftingTheFingersBefore32PointsGivesTheEventsBack", swipes, swipeOf(-10, 0, 3), scrolls(1 + 3 + 1 + 3)},
    {"AScrollLongAfterTheLastTwoFingerFrameIsNotCaptured", swipes,
     [](MonitorHarness& m) {
         SwipeHold hold(m);
         auto& t = m.trackpad;
         t.touch(2);
         // The two-finger frame is too old by now. The -40 points that follow would be enough to
         // fire, so only the wait keeps the scroll from being captured.
         m.wait(200ms);
         t.scroll(ScrollPhase::began);
         t.scroll(ScrollPhase::changed, -40, 0);
         t.scroll(ScrollPhase::ended);
     },
     scrolls(3)},
    {"AMouseWheelIsNeverCaptured", swipes,
     [](MonitorHarness& m) {
         SwipeHold hold(m);
         auto& t = m.trackpad;
         t.touch(2);
         // The layer is held, two fingers rest on the trackpad and the distance is past 32, so
         // only the event itself, which has no phase, tells the wheel apart.
         m.server.scroll({false, ScrollPhase::none, ScrollPhase::none, 0, -40, false});
     },
     scrolls(1)},
    {"ReleasingTheTriggerMidSwipeDropsTheHeldEventsAndTheRestOfTheSequence", swipes,
     [](MonitorHarness& m) {
         SwipeHold hold(m);
         auto& t = m.trackpad;
         t.touch(2);
         t.scroll(ScrollPhase::began);
         t.scroll(ScrollPhase::changed, -5, 0);
         // Only 5 points have been collected. The held events are dropped, and the 50 points that
         // follow neither fire the mapping nor scroll.
         m.release(capsLock);
         t.scroll(ScrollPhase::changed, -50, 0);
         t.scroll(ScrollPhase::ended);
         t.momentum(ScrollPhase::began, -5, 0);
         t.momentum(ScrollPhase::ended);
         t.scroll(ScrollPhase::began); // a new sequence scrolls again
     },
     scrolls(1)},
    {"TheMomentumOfAFiredSwipeIsSwallowedUntilItEnds", swipes,
     [](MonitorHarness& m) {
         SwipeHold hold(m);
         auto& t = m.trackpad;
         // This helper also ends the momentum, which closes the swallowed sequence before the
         // extra event below.
         swipe(m, t, -10, 0, 4);
         t.momentum(ScrollPhase::changed, -3, 0); // after the momentum ended: scrolling again
     },
     commandRightBracket + scrolls(1)},
};

INSTANTIATE_TEST_SUITE_P(Swipes, KeyboardMonitorScenario, ::testing::ValuesIn(swipeScenarios),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace lorvo::testing
