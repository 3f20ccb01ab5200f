// SPDX-License-Identifier: MIT
// The keyboard monitor's own rules, one behaviour at a time, on the simulated machine.
#include "MonitorHarness.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using namespace keys;

constexpr std::uint64_t arrow = 0xA00000;

class KeyboardMonitorTest : public ::testing::Test {
protected:
    // An event as a keyboard (not the monitor) would put it into the stream.
    void inject(EventType type, std::uint16_t code, std::uint64_t flags, std::int64_t userData = 0) {
        Event event;
        event.type = type;
        event.keyCode = code;
        event.flags = flags;
        event.timestamp = machine.clock.nanoseconds();
        event.keyboardType = 40;
        event.sourceUserData = userData;
        // The event enters behind the key mapping and leaves the physical key state alone. Tests
        // that inject therefore send F18 for Caps Lock and set held keys on the simulated keyboard
        // themselves.
        machine.server.postToSession(event);
        machine.server.deliverPostedEvents();
    }

    MonitorHarness machine;
};

TEST_F(KeyboardMonitorTest, OwnEventsPassUntouchedAndLeaveTheKeyStateAlone) {
    auto& monitor = machine.run(Profile::navigationPreset());
    machine.press(capsLock);
    // Drops the reports of the Caps Lock press, so the check at the end sees only what the
    // injected event caused.
    machine.reports.clear();
    const auto modifiers = monitor.physicalModifiers();
    inject(EventType::keyDown, h, 0x20000, KeyboardMonitor::ownEventMarker);
    // The layer maps h, but an own event is the monitor's output already.
    EXPECT_EQ(machine.seen(), std::vector<Seen>{keyDown(h, 0x20000, true)});
    EXPECT_FALSE(monitor.pressedKeys().contains(h));
    EXPECT_EQ(monitor.physicalModifiers(), modifiers);
    EXPECT_TRUE(machine.reports.empty());
}

TEST_F(KeyboardMonitorTest, MissingSideBitsComeBackFromThePhysicalState) {
    // The layer needs the right Shift itself, not just some Shift.
    auto profile = capsLockProfile(Json{{"h", {{"key", "leftArrow"}}}});
    // Layer 0 is the base layer and layer 1 the one that Caps Lock holds.
    profile.layers[1].trigger->modifiers = {ModifierRequirement::rightShift};
    machine.run(profile);
    const auto typeH = [&] {
        // Some keyboards report only the family bit.
        inject(EventType::keyDown, f18, 0x820000);
        inject(EventType::keyDown, h, 0x20000);
        inject(EventType::keyUp, h, 0x20000);
        inject(EventType::keyUp, f18, 0x820000);
        std::vector<std::uint16_t> codes;
        // Only the key codes are compared. F18 is missing from both expected lists, so it has to
        // be swallowed whether or not the layer goes on.
        for (const Seen& seen : machine.seen()) codes.push_back(seen.keyCode);
        machine.server.clearDelivered();
        return codes;
    };
    EXPECT_EQ(typeH(), (std::vector<std::uint16_t>{h, h}));
    // The injected events are the same as before; only the physical state differs. With right
    // Shift down there, the family bit is taken as right Shift, the trigger matches and h becomes
    // the left arrow.
    machine.hid->setKeyDown(rightShift, true);
    EXPECT_EQ(typeH(), (std::vector<std::uint16_t>{leftArrow, leftArrow}));
}

TEST_F(KeyboardMonitorTest, AModifierKeyIsDownByItsOwnDeviceBitOrElseByThePhysicalState) {
    struct Case {
        const char* what;
        std::uint16_t code;
        std::uint64_t flags;
        std::vector<std::uint16_t> physicallyDown;
        bool down;
    };
    // The physical state is asked only when the family bit is set without a side bit. 0x80020 is
    // Option with the left side's bit, so right Option counts as up even though it is physically
    // down; 0x80040 has the right side's bit and needs no physical key. Without any family bit the
    // key is up.
    const Case cases[] = {
        {"left Shift with the family bit only, physically down", leftShift, 0x20000, {leftShift}, true},
        {"left Shift with the family bit only, physically up", leftShift, 0x20000, {}, false},
        {"right Option while only left Option's bit is set", rightOption, 0x80020, {rightOption}, false},
        {"right Option with its own bit", rightOption, 0x80040, {}, true},
        {"left Command without any Command bit", leftCommand, 0, {leftCommand}, false},
        {"Fn by SecondaryFn", function, 0x800000, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonitorHarness fresh;
        auto& monitor = fresh.run(Profile::navigationPreset());
        // Set after the monitor has started, because starting takes over the keys that are
        // physically held and would hide what the event alone does.
        for (auto code : c.physicallyDown) fresh.hid->setKeyDown(code, true);
        Event event;
        event.type = EventType::flagsChanged;
        event.keyCode = c.code;
        event.flags = c.flags;
        fresh.server.postToSession(event);
        fresh.server.deliverPostedEvents();
        EXPECT_EQ(monitor.engine().modifierKeysDown().contains(c.code), c.down);
    }
}

TEST_F(KeyboardMonitorTest, OnlyValidNewKeyboardTypesAreReported) {
    machine.run(Profile::navigationPreset());
    const int none = machine.server.addKeyboard(0);
    const int tooLarge = machine.server.addKeyboard(40000);
    const int iso = machine.server.addKeyboard(41);
    // The numbers are keyboards, not types; keyboard 0 has type 40. Types 0 and 40000 are not
    // reported, 41 is reported once for its two uses, and going back to keyboard 0 reports 40
    // once.
    for (int keyboard : {none, tooLarge, iso, iso, 0, 0}) {
        machine.server.press(h, keyboard);
        machine.server.release(h, keyboard);
    }
    std::vector<std::string> types;
    for (const auto& report : machine.reports)
        if (report.starts_with("keyboardType")) types.push_back(report);
    EXPECT_EQ(types, (std::vector<std::string>{"keyboardType 41", "keyboardType 40"}));
    EXPECT_EQ(machine.monitor->lastKeyboardType(), 40u);
}

TEST_F(KeyboardMonitorTest, SecondaryFnCountsAsHeldOnlyWhileFnIsDown) {
    auto& monitor = machine.run(Profile::navigationPreset());
    machine.press(downArrow);
    // An arrow key event carries SecondaryFn by itself, so the flag does not prove that Fn is
    // held. The monitor is still not idle, because the arrow key is down.
    EXPECT_EQ(monitor.physicalModifiers(), EventFlags{});
    EXPECT_FALSE(monitor.isIdle());
    machine.release(downArrow);
    machine.press(function);
    machine.press(downArrow);
    EXPECT_EQ(monitor.physicalModifiers(), EventFlags::secondaryFn);
    machine.release(downArrow);
    machine.release(function);
    EXPECT_TRUE(monitor.isIdle());
    // Only the monitor's view of the modifiers leaves SecondaryFn out; the event reaches the
    // application with its flags unchanged.
    EXPECT_EQ(machine.seen().front(), keyDown(downArrow, arrow));
}

TEST_F(KeyboardMonitorTest, TogglingTheRealCapsLockSwallowsTheKeyWhetherOrNotItWorked) {
    struct Case {
        bool writeFails;
        bool capsLockOn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        MonitorHarness fresh;
        auto& monitor = fresh.run(Profile::navigationPreset());
        monitor.setEnabled(false); // Caps Lock keeps its lock while remapping is off
        // The last fault makes writing the lock state fail, the other three stay off.
        fresh.hid->setFaults({false, false, false, c.writeFails});
        fresh.press(capsLock);
        // The lock may be toggled once per press. A second toggle, on this repeat or on the
        // release, would switch it off again and the first case would fail.
        fresh.server.repeat(capsLock);
        fresh.release(capsLock);
        EXPECT_EQ(fresh.hid->capsLockIsOn(), c.capsLockOn);
        EXPECT_TRUE(fresh.seen().empty());
        const auto logged = fresh.logged();
        // The failure is logged once for the press, not again for the repeat or the release.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "Could not toggle the native Caps Lock state"),
                  c.writeFails ? 1 : 0);
    }
}

TEST_F(KeyboardMonitorTest, AReplacementCarriesTheIncomingTimestampAndTheMarker) {
    // Left Shift is mapped in the base layer, so the mapping applies without any trigger.
    const Json base{{"id", "00000000-0000-4000-8000-000000000000"},
                    {"name", "Base"},
                    {"mappings", {{"leftShift", {{"key", "escape"}}}}}};
    const Profile profile = profileFromJson(Json{{"id", "0000AAAA-0000-4000-8000-000000000000"},
                                                 {"name", "Shift escapes"},
                                                 {"tapThresholdMilliseconds", 200},
                                                 {"layers", Json::array({base})}});
    machine.run(profile);
    machine.wait(1s);
    const std::uint64_t pressedAt = machine.clock.nanoseconds();
    // Left Shift arrives as flagsChanged events, while the application must get a key down and a
    // key up for Escape, both posted by the monitor.
    machine.press(leftShift);
    machine.wait(1s);
    machine.release(leftShift);
    ASSERT_EQ(machine.seen(), (std::vector<Seen>{keyDown(escape, 0, true), keyUp(escape, 0, true)}));
    EXPECT_EQ(machine.server.delivered()[0].timestamp, pressedAt);
    // The second wait is 1 s, or 1,000,000,000 ns, so the release has to carry its own event's
    // time and not that of the press.
    EXPECT_EQ(machine.server.delivered()[1].timestamp, pressedAt + 1'000'000'000);

    // An event that cannot be made is not posted; the incoming one is still swallowed.
    machine.server.clearDelivered();
    machine.server.setEventCreationFails(true);
    machine.tap(leftShift);
    EXPECT_TRUE(machine.seen().empty());
}

TEST_F(KeyboardMonitorTest, StartingNeedsATapThatRuns) {
    // Made but not started, so there is no tap yet.
    auto& monitor = machine.make(Profile::navigationPreset());
    machine.press(h);
    EXPECT_TRUE(monitor.isIdle()); // without a tap, whatever is held
    machine.release(h);

    machine.server.setAccessibilityGranted(false);
    EXPECT_FALSE(monitor.start());
    machine.server.setAccessibilityGranted(true);
    // The tap can be created this time but not attached to the run loop. A failed start has to
    // remove it again, or the next start would leave two taps.
    machine.server.setRunLoopSourceCreationFails(true);
    EXPECT_FALSE(monitor.start());
    EXPECT_EQ(machine.server.tapCount(), 0u); // the tap that could not run is gone
    machine.server.setRunLoopSourceCreationFails(false);
    EXPECT_TRUE(monitor.start());
    // A second start reports success and changes nothing, so there is still one tap and one log
    // line.
    EXPECT_TRUE(monitor.start());
    EXPECT_EQ(machine.server.tapCount(), 1u);
    monitor.stop(false, true);
    // A second stop does nothing either: the log and the reports below hold a single entry for
    // stopping.
    monitor.stop(false, true);
    EXPECT_EQ(machine.server.tapCount(), 0u);
    EXPECT_EQ(machine.logged(),
              (std::vector<std::string>{"Could not take the keyboards; input access is likely missing",
                                        "Could not add the keyboards to the main loop", "Keyboards taken",
                                        "Keyboards given back"}));
    EXPECT_EQ(std::count(machine.reports.begin(), machine.reports.end(), "stopped"), 1);
}

TEST_F(KeyboardMonitorTest, DisablingReleasesHeldOutputsAndModifierPressesOnce) {
    auto& monitor = machine.run(Profile::vimPreset());
    // The monitor is enabled already, so this must not report anything.
    monitor.setEnabled(true);
    EXPECT_TRUE(machine.reports.empty());
    machine.press(capsLock);
    machine.press(a);
    machine.reports.clear();
    monitor.setEnabled(false);
    // The repeated call adds no reports; the expected list holds a single "layers []" and a single
    // "idle".
    monitor.setEnabled(false);
    EXPECT_EQ(machine.reports, (std::vector<std::string>{"layers []", "idle"}));
    // Both the arrow and the Command press wrapped around it have been released.
    EXPECT_TRUE(machine.keysDownAtApplication().empty());
    machine.server.clearDelivered();
    // The application never saw a or F18 go down, so their repeats and releases are kept from it
    // although remapping is off.
    machine.server.repeat(a);
    machine.release(a);
    machine.release(capsLock);
    EXPECT_TRUE(machine.seen().empty()); // swallowed until released
    EXPECT_TRUE(monitor.isIdle());
}

TEST_F(KeyboardMonitorTest, ALayerChangeIsPublishedAndMacActionsGoToTheOwner) {
    const Json openSite{{"type", "macAction"}, {"destination", {{"url", {{"_0", "https://example.com"}}}}}};
    machine.run(capsLockProfile(Json{{"o", openSite}}));
    machine.press(capsLock);
    machine.tap(o);
    machine.release(capsLock);
    // The keyboard type comes first because this is the machine's first key press. The action
    // falls between the two layer changes, so it runs while the layer is on.
    EXPECT_EQ(machine.reports,
              (std::vector<std::string>{"keyboardType 40", "layers [1H]", "action " + openSite["destination"].dump(),
                                        "layers []", "capsLockReleased", "idle"}));
    EXPECT_TRUE(machine.seen().empty());
}

TEST_F(KeyboardMonitorTest, AFocusChangeReleasesOutputsButKeepsHeldTriggers) {
    auto& monitor = machine.run(Profile::navigationPreset());
    machine.press(capsLock);
    machine.press(h);
    // The arrow is released for the application that had it, but Caps Lock still counts as held.
    // The release of h is then swallowed, and j is mapped without a new press of Caps Lock.
    monitor.handleFocusChange();
    machine.release(h);
    machine.tap(j);
    machine.release(capsLock);
    EXPECT_EQ(machine.seen(), (std::vector<Seen>{keyDown(leftArrow, arrow), keyUp(leftArrow, arrow, true),
                                                 keyDown(downArrow, arrow), keyUp(downArrow, arrow)}));
}

TEST_F(KeyboardMonitorTest, ResynchronisingAfterTheTapWasDisabledReportsAReleasedCapsLock) {
    auto& monitor = machine.run(Profile::navigationPreset());
    machine.press(capsLock);
    machine.press(h);
    machine.server.disableTap(EventTapPort{1}, EventType::tapDisabledByUserInput);
    // These releases go past the disabled tap, so the monitor goes on counting both keys as held
    // until the notice arrives.
    machine.release(h);
    machine.release(capsLock);
    machine.reports.clear();
    machine.server.deliverTapNotices();
    EXPECT_TRUE(monitor.pressedKeys().empty());
    // Handling the notice also switches the tap on again.
    EXPECT_TRUE(machine.server.isTapReceiving(EventTapPort{1}));
    // The held output and the layer go first, then the missed release of Caps Lock is reported,
    // and "tapInvalidated" closes the list.
    EXPECT_EQ(machine.reports,
              (std::vector<std::string>{"layers []", "idle", "capsLockReleased", "idle", "tapInvalidated"}));
    EXPECT_EQ(machine.logged().back(), "Keyboards let go by the system");
}

TEST_F(KeyboardMonitorTest, TrackpadCaptureFollowsTheTapTheSwitchAndTheGestures) {
    SimTrackpad& trackpad = machine.trackpad;
    auto& monitor = machine.run(Profile::navigationPreset());
    // The tap runs, but this profile has no gestures, so the trackpad is left alone.
    EXPECT_FALSE(machine.trackpadContacts.isCapturing());
    const Profile withGestures = capsLockProfile(Json::object(), Json{{"up", {{"key", "pageUp"}}}});
    monitor.setProfile(withGestures);
    EXPECT_TRUE(machine.trackpadContacts.isCapturing());
    monitor.setEnabled(false);
    EXPECT_FALSE(machine.trackpadContacts.isCapturing());
    monitor.setEnabled(true);
    // One start came with the new profile and one with switching on again; switching off had ended
    // the first.
    EXPECT_EQ(machine.touchDevices.startCalls(trackpad.device()), 2);
    monitor.resetGestures(); // restarts the contact callbacks
    EXPECT_EQ(machine.touchDevices.startCalls(trackpad.device()), 3);
    // A restart has to take the old callback away first, otherwise each finger frame would arrive
    // twice.
    EXPECT_EQ(machine.touchDevices.registrations(trackpad.device()), 1);
    monitor.stop(false, true);
    EXPECT_FALSE(machine.trackpadContacts.isCapturing());

    // Switched on again while a stop waits for the remap removal: capture ends with the tap.
    ASSERT_TRUE(monitor.start());
    // The tap stays until the remap is removed, and the engine is switched off meanwhile, which is
    // why it can be enabled again on the next line.
    monitor.stop(true, false);
    monitor.setEnabled(true);
    EXPECT_TRUE(machine.trackpadContacts.isCapturing());
    // Caps Lock is not held, so the removal alone completes the stop. Capture must end with it,
    // even though the monitor was enabled again.
    monitor.capsLockRemapRemoved();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_FALSE(machine.trackpadContacts.isCapturing());
}

class KeyboardMonitorSwipeTest : public KeyboardMonitorTest {
protected:
    // Each test starts in the middle of a swipe: the layer is held, two fingers are down, and the
    // began event and one changed event are held back. The 5 points are too few to settle a
    // direction. If the ASSERT fails, the test body does not run.
    void SetUp() override {
        machine.run(
            capsLockProfile(Json::object(), Json{{"left", {{"key", "leftBracket"}, {"modifiers", {"command"}}}}}));
        machine.press(capsLock);
        trackpad.touch(2);
        trackpad.scroll(ScrollPhase::began);
        trackpad.scroll(ScrollPhase::changed, 0, 5);
        ASSERT_EQ(machine.monitor->pendingScrollEventCount(), 2u);
    }

    SimTrackpad& trackpad = machine.trackpad;
};

TEST_F(KeyboardMonitorSwipeTest, TheSameApplicationKeepsTheSwipeAndAnotherCancelsIt) {
    auto& monitor = *machine.monitor;
    // No application was set before, so this is no change and the swipe goes on.
    monitor.setApplication(std::nullopt);
    EXPECT_EQ(monitor.pendingScrollEventCount(), 2u);
    EXPECT_FALSE(monitor.isIdle()); // a captured swipe with the fingers down
    // The held events are dropped and not given back, so a scroll begun in one application does
    // not arrive in the next.
    monitor.setApplication("com.example.editor");
    EXPECT_EQ(monitor.pendingScrollEventCount(), 0u);
    EXPECT_TRUE(monitor.gestureAssignments().empty());
    // The 50 points would be enough for a swipe, but the rest of a cancelled sequence is
    // swallowed.
    trackpad.scroll(ScrollPhase::changed, 50, 0);
    trackpad.scroll(ScrollPhase::ended);
    machine.release(capsLock);
    EXPECT_TRUE(machine.seen().empty());
}

TEST_F(KeyboardMonitorSwipeTest, GivenBackEventsAreTheOriginalsContinuingAfterTheTap) {
    // The swipe ends after 5 points, so the began, changed and ended events are all given back.
    trackpad.scroll(ScrollPhase::ended);
    machine.release(capsLock);
    ASSERT_EQ(machine.seen(), (std::vector<Seen>(3, scrolled())));
    // The monitor's marker is absent, which shows that these are the original events and not
    // copies it posted as its own.
    for (const Event& event : machine.server.delivered()) EXPECT_EQ(event.sourceUserData, 0);
    // Index 1 is the changed event, with the distance it came in with.
    EXPECT_EQ(machine.server.delivered()[1].scroll.scrollingDeltaY, 5);
    EXPECT_FALSE(machine.monitor->gestureSequence().isCaptured);
}

TEST_F(KeyboardMonitorTest, ASwipeInAnUnmappedDirectionScrollsAndStillSpendsAnArmedOneShotLayer) {
    const Json armThisLayer{{"type", "oneShotLayer"}, {"target", "current"}};
    machine.run(capsLockProfile(Json{{"o", armThisLayer}}, Json{{"left", {{"key", "leftBracket"}}}}));
    machine.press(capsLock);
    // Tapping o arms the layer for one more use, so it stays on after Caps Lock is released on the
    // next line.
    machine.tap(o);
    machine.release(capsLock);
    EXPECT_TRUE(machine.monitor->engine().isLayerActive(*UUID::parse("00000001-0000-4000-8000-000000000000")));
    machine.reports.clear();
    machine.trackpad.touch(2);
    machine.trackpad.scroll(ScrollPhase::began);
    // 40 points are past 32, so the direction is settled as up. Nothing is mapped there and the
    // three events scroll as usual.
    machine.trackpad.scroll(ScrollPhase::changed, 0, 40); // up: the layer maps only left
    machine.trackpad.scroll(ScrollPhase::ended);
    EXPECT_EQ(machine.seen(), (std::vector<Seen>(3, scrolled())));
    // The swipe used up the armed layer even though it ran no mapping, so the layer goes off and
    // the monitor is idle.
    EXPECT_EQ(machine.reports, (std::vector<std::string>{"layers []", "idle"}));
}

} // namespace
} // namespace lorvo::testing
