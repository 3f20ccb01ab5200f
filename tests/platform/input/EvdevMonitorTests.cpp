// SPDX-License-Identifier: MIT
// End to end on a fake kernel: a real keyboard's events go through the evdev
// layer, the HID key mapping the remapper writes, the keyboard monitor and
// the layers, and come out of the virtual keyboard.
#include "AllocationCounter.h"
#include "MonitorOnEvdev.h"

#include "base/Json.h"
#include "model/Profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;

struct Scenario {
    const char* name;
    Profile (*profile)();
    std::function<void(MonitorOnEvdev&)> steps;
    std::vector<KeyWrite> expected;
    int invalidations = 0;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

Profile navigation() { return Profile::navigationPreset(); }
Profile vim() { return Profile::vimPreset(); }

// Hyper on right Command, injected, with j as Shift-down arrow.
Profile hyperOnRightCommand() {
    return Profile::fromJson(JsonReader(JsonText::parse(R"({
      "id": "000000A0-0000-4000-8000-000000000000", "name": "Hyper", "tapThresholdMilliseconds": 200,
      "layers": [
        {"id": "000000A1-0000-4000-8000-000000000000", "name": "Base", "mappings": {}},
        {"id": "000000A2-0000-4000-8000-000000000000", "name": "Hyper", "holdMode": "inject",
         "trigger": {"key": "rightCommand"}, "mappings": {"j": {"key": "downArrow", "modifiers": ["shift"]}}}
      ]})")));
}

// Grave as Command-Shift-Escape on the base layer.
Profile graveAsCommandShiftEscape() {
    return Profile::fromJson(JsonReader(JsonText::parse(R"({
      "id": "000000B0-0000-4000-8000-000000000000", "name": "Grave", "tapThresholdMilliseconds": 200,
      "layers": [{"id": "000000B1-0000-4000-8000-000000000000", "name": "Base",
                  "mappings": {"grave": {"key": "escape", "modifiers": ["command", "shift"]}}}]})")));
}

constexpr const char* other = EvdevMachine::second;

// Command-left arrow, with the press of Command around it.
const std::vector<KeyWrite> commandLeft{{KEY_LEFTMETA, 1}, {KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_LEFTMETA, 0}};

// Caps Lock held, the modifier down, j down, the modifier up, j up, Caps Lock up.
std::function<void(MonitorOnEvdev&)> modifierLetGoFirst(std::uint16_t modifier) {
    return [modifier](MonitorOnEvdev& m) {
        m.press(KEY_CAPSLOCK);
        m.press(modifier);
        m.press(KEY_J);
        m.release(modifier);
        m.release(KEY_J);
        m.release(KEY_CAPSLOCK);
    };
}

std::vector<KeyWrite> modifierAroundDownArrow(std::uint16_t modifier) {
    return {{modifier, 1}, {KEY_DOWN, 1}, {modifier, 0}, {KEY_DOWN, 0}};
}

const Scenario scenarios[] = {
    {"CapsLockHeldWithHJKLGivesArrows",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         for (auto key : {KEY_H, KEY_J, KEY_K, KEY_L}) m.tap(key);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFT, 1},
      {KEY_LEFT, 0},
      {KEY_DOWN, 1},
      {KEY_DOWN, 0},
      {KEY_UP, 1},
      {KEY_UP, 0},
      {KEY_RIGHT, 1},
      {KEY_RIGHT, 0}}},
    {"ATapOfCapsLockGivesEscape",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.wait(50ms);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_ESC, 1}, {KEY_ESC, 0}}},
    {"CapsLockHeldPastTheTapWindowGivesNothing",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.wait(250ms);
         m.release(KEY_CAPSLOCK);
     },
     {}},
    {"KernelRepeatsOfTheLayerKeyAndOfAMappedKey",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.wait(300ms);
         m.repeat(KEY_CAPSLOCK);
         m.repeat(KEY_CAPSLOCK);
         m.press(KEY_H);
         m.repeat(KEY_H);
         m.repeat(KEY_H);
         m.release(KEY_H);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFT, 1}, {KEY_LEFT, 2}, {KEY_LEFT, 2}, {KEY_LEFT, 0}}},
    {"UnmappedTypingPassesWithItsModifiers",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_LEFTSHIFT);
         m.tap(KEY_A);
         m.release(KEY_LEFTSHIFT);
         m.tap(KEY_H);
     },
     {{KEY_LEFTSHIFT, 1}, {KEY_A, 1}, {KEY_A, 0}, {KEY_LEFTSHIFT, 0}, {KEY_H, 1}, {KEY_H, 0}}},
    {"AMappingThatNeedsCommandIsWrappedInCommand", vim,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.tap(KEY_A);
         m.release(KEY_CAPSLOCK);
     },
     commandLeft},
    {"AMappingThatNeedsCommandUsesTheCommandKeyHeld", vim,
     [](MonitorOnEvdev& m) {
         m.press(KEY_LEFTMETA);
         m.press(KEY_CAPSLOCK);
         m.tap(KEY_A);
         m.release(KEY_CAPSLOCK);
         m.release(KEY_LEFTMETA);
     },
     commandLeft},
    {"TheLayerKeyOnOneKeyboardAndTheKeyOnAnother",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.tap(KEY_H, other);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFT, 1}, {KEY_LEFT, 0}}},
    {"AKeyboardUnpluggedWhileItsMappedKeyIsDown",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.press(KEY_H, other);
         m.kernel.device(other)->gone = true;
         m.readable(other);
         m.keyboards.remove(other);
         m.release(KEY_CAPSLOCK);
         m.tap(KEY_H);
     },
     {{KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_H, 1}, {KEY_H, 0}}},
    {"TheLayerKeyboardUnpluggedWhileAMappedKeyIsDown",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.press(KEY_H, other);
         m.kernel.device(EvdevMachine::first)->gone = true;
         m.readable(EvdevMachine::first);
         m.release(KEY_H, other);
         m.tap(KEY_H, other);
     },
     {{KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_H, 1}, {KEY_H, 0}}},
    {"AStopAtOnceReleasesEveryHeldOutputAndTheKeyboards",
     vim,
     [](MonitorOnEvdev& m) {
         m.press(KEY_CAPSLOCK);
         m.press(KEY_A);
         m.monitor->stop(false, true);
         EXPECT_EQ(m.events.grabs().grabCount(), 0u);
         m.release(KEY_A);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFTMETA, 1}, {KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_LEFTMETA, 0}}},
    // A mapped key's release carries the flags of its press: a modifier let
    // go of before it must not be pressed again by that release.
    {"ShiftLetGoOfBeforeAMappedKey", navigation, modifierLetGoFirst(KEY_LEFTSHIFT),
     modifierAroundDownArrow(KEY_LEFTSHIFT)},
    {"ControlLetGoOfBeforeAMappedKey", navigation, modifierLetGoFirst(KEY_LEFTCTRL),
     modifierAroundDownArrow(KEY_LEFTCTRL)},
    {"AltLetGoOfBeforeAMappedKey", navigation, modifierLetGoFirst(KEY_LEFTALT), modifierAroundDownArrow(KEY_LEFTALT)},
    {"SuperLetGoOfBeforeAMappedKey", navigation, modifierLetGoFirst(KEY_LEFTMETA),
     modifierAroundDownArrow(KEY_LEFTMETA)},
    {"ShiftLetGoOfBeforeAMappedKeyOfVim", vim, modifierLetGoFirst(KEY_LEFTSHIFT),
     modifierAroundDownArrow(KEY_LEFTSHIFT)},
    {"RightShiftLetGoOfBeforeAMappedKey", navigation, modifierLetGoFirst(KEY_RIGHTSHIFT),
     modifierAroundDownArrow(KEY_RIGHTSHIFT)},
    {"TheWatchdogLetsGoWhileAltCapsLockAndAMappedKeyAreHeld",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_LEFTALT);
         m.press(KEY_CAPSLOCK);
         m.press(KEY_J);
         // As the watchdog's thread hands it to the main loop.
         m.events.grabs().releaseEverything();
         if (m.events.grabs().takeWatchdogRelease()) m.events.recoverFromWatchdogRelease();
         m.scheduler.runUntilIdle();
         // Now on their way to the desktop directly.
         m.release(KEY_LEFTALT);
         m.release(KEY_J);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFTALT, 1}, {KEY_DOWN, 1}, {KEY_LEFTALT, 0}, {KEY_DOWN, 0}},
     1},
    {"TheKeyboardHoldingAltUnpluggedBeforeAMappedKeyIsLetGoOf",
     navigation,
     [](MonitorOnEvdev& m) {
         m.press(KEY_LEFTALT, other);
         m.press(KEY_CAPSLOCK);
         m.press(KEY_J);
         m.kernel.device(other)->gone = true;
         m.readable(other);
         m.keyboards.remove(other);
         m.release(KEY_J);
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_LEFTALT, 1}, {KEY_DOWN, 1}, {KEY_LEFTALT, 0}, {KEY_DOWN, 0}}},
    // The injected Command of a key went down on the left side while the user
    // holds the right one: it goes up with the right one.
    {"TheInjectedCommandGoesUpWithTheTriggerOnTheOtherSide",
     hyperOnRightCommand,
     [](MonitorOnEvdev& m) {
         m.press(KEY_RIGHTMETA, other);
         m.press(KEY_J, other);
         m.press(KEY_K);
         m.release(KEY_J, other);
         m.release(KEY_K);
         m.release(KEY_RIGHTMETA, other);
     },
     {{KEY_RIGHTMETA, 1},
      {KEY_LEFTSHIFT, 1},
      {KEY_RIGHTMETA, 0},
      {KEY_DOWN, 1},
      {KEY_LEFTCTRL, 1},
      {KEY_LEFTALT, 1},
      {KEY_LEFTMETA, 1},
      {KEY_K, 1},
      {KEY_LEFTALT, 0},
      {KEY_LEFTCTRL, 0},
      {KEY_DOWN, 0},
      {KEY_K, 0},
      {KEY_LEFTSHIFT, 0},
      {KEY_LEFTMETA, 0}}},
    // The Shift the user holds reaches the desktop directly once the watchdog
    // let go; the release of the Shift pressed for the mapping, which the
    // tap then posts with flags that still show the user's Shift, must not
    // press it on the virtual keyboard.
    {"TheWatchdogLetsGoWhileAMappedKeyAndTheModifierItPressedAreHeld",
     graveAsCommandShiftEscape,
     [](MonitorOnEvdev& m) {
         m.press(KEY_GRAVE);
         m.press(KEY_LEFTSHIFT, other);
         m.events.grabs().releaseEverything();
         if (m.events.grabs().takeWatchdogRelease()) m.events.recoverFromWatchdogRelease();
         m.scheduler.runUntilIdle();
         m.release(KEY_LEFTSHIFT, other);
         m.release(KEY_GRAVE);
     },
     {{KEY_LEFTSHIFT, 1}, {KEY_LEFTMETA, 1}, {KEY_ESC, 1}, {KEY_ESC, 0}, {KEY_LEFTSHIFT, 0}, {KEY_LEFTMETA, 0}},
     1},
    {"AKeyboardPluggedInWhileTheLayerIsHeld",
     navigation,
     [](MonitorOnEvdev& m) {
         m.kernel.device(other)->gone = true;
         m.keyboards.remove(other);
         m.press(KEY_CAPSLOCK);
         m.hotplug("/dev/input/event9");
         m.tap(KEY_J, "/dev/input/event9");
         m.release(KEY_CAPSLOCK);
     },
     {{KEY_DOWN, 1}, {KEY_DOWN, 0}}},
};

class MonitorOnEvdevScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(MonitorOnEvdevScenario, TheVirtualKeyboardTypesWhatTheLayersSay) {
    const Scenario& scenario = GetParam();
    MonitorOnEvdev machine(scenario.profile());
    machine.plug(EvdevMachine::first);
    machine.plug(other, "Other Keyboard");
    machine.start();
    ASSERT_EQ(machine.events.heldKeyboardCount(), 2u);
    scenario.steps(machine);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(machine.written(), scenario.expected);
    // Every physical key is up by now: nothing may be left down at the desktop.
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    for (std::uint16_t code = 0; code < 128; ++code) ASSERT_FALSE(machine.events.hidKeyState(code)) << code;
    EXPECT_EQ(machine.invalidations, scenario.invalidations);
}

INSTANTIATE_TEST_SUITE_P(Keys, MonitorOnEvdevScenario, ::testing::ValuesIn(scenarios),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A key held while the monitor starts finishes at the desktop; the keyboard
// is taken once it is up, and remaps from then on.
TEST(MonitorOnEvdev, AKeyHeldWhenTheMonitorStartsIsLeftToTheDesktop) {
    MonitorOnEvdev machine(navigation());
    auto keyboard = machine.plug();
    keyboard->keys[KEY_H] = true;
    machine.start();
    EXPECT_FALSE(keyboard->grabbed);
    machine.repeat(KEY_H);
    machine.release(KEY_H);
    EXPECT_TRUE(keyboard->grabbed);
    machine.press(KEY_CAPSLOCK);
    machine.tap(KEY_H);
    machine.release(KEY_CAPSLOCK);
    EXPECT_EQ(machine.written(), (std::vector<KeyWrite>{{KEY_LEFT, 1}, {KEY_LEFT, 0}}));
}

// The watchdog let go of everything while Caps Lock and h were down: the
// monitor hears of a disabled tap, recovers and takes the keyboards back.
TEST(MonitorOnEvdev, AfterTheWatchdogsReleaseTheMonitorTakesTheKeyboardsBack) {
    MonitorOnEvdev machine(navigation());
    auto keyboard = machine.plug();
    machine.start();
    machine.press(KEY_CAPSLOCK);
    machine.press(KEY_H);
    machine.events.grabs().releaseEverything();
    machine.events.recoverFromWatchdogRelease();
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(machine.invalidations, 1);
    // The keys went on to the desktop directly; once they are up the keyboard is held again.
    machine.release(KEY_H);
    machine.release(KEY_CAPSLOCK);
    EXPECT_TRUE(keyboard->grabbed);
    EXPECT_TRUE(machine.monitor->isIdle());
    machine.press(KEY_CAPSLOCK);
    machine.tap(KEY_J);
    machine.release(KEY_CAPSLOCK);
    const auto written = machine.written();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(std::vector<KeyWrite>(written.end() - 2, written.end()),
              (std::vector<KeyWrite>{{KEY_DOWN, 1}, {KEY_DOWN, 0}}));
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
}

TEST(MonitorOnEvdev, WithoutInputAccessTheMonitorDoesNotStart) {
    MonitorOnEvdev machine(navigation());
    auto keyboard = machine.plug();
    machine.kernel.uinputWritable = false;
    EXPECT_FALSE(machine.monitor->start());
    EXPECT_FALSE(keyboard->open);
}

// From a key event read to its output written, nothing is allocated once the
// buffers have their working size: layer keys, mapped keys, repeats, plain typing.
TEST(MonitorOnEvdev, TheKeyPathAllocatesNothingInSteadyState) {
    MonitorOnEvdev machine(navigation());
    machine.plug();
    machine.start();
    auto& virtualKeyboard = machine.kernel.virtualKeyboard();
    virtualKeyboard.recordWrites = false;
    const auto type = [&] {
        for (const auto& [code, value] : std::vector<std::pair<std::uint16_t, int>>{{KEY_CAPSLOCK, 1},
                                                                                    {KEY_H, 1},
                                                                                    {KEY_H, 2},
                                                                                    {KEY_H, 0},
                                                                                    {KEY_L, 1},
                                                                                    {KEY_L, 0},
                                                                                    {KEY_CAPSLOCK, 0},
                                                                                    {KEY_LEFTSHIFT, 1},
                                                                                    {KEY_A, 1},
                                                                                    {KEY_A, 0},
                                                                                    {KEY_LEFTSHIFT, 0}})
            machine.kernel.key(EvdevMachine::first, code, value);
    };
    const int fd = machine.kernel.device(EvdevMachine::first)->pipe.readEnd();
    type();
    machine.scheduler.signalReadable(fd);
    type();
    const std::size_t writes = virtualKeyboard.writeCount;
    {
        AllocationCounter counter;
        machine.scheduler.signalReadable(fd);
        EXPECT_EQ(counter.count(), 0u);
    }
    EXPECT_EQ(virtualKeyboard.writeCount, writes + 1);
}

} // namespace
} // namespace lorvo::testing
