// SPDX-License-Identifier: MIT
// The event system over evdev and uinput, on a fake kernel: recorded key
// streams in, the virtual keyboard's writes out.
#include "EvdevMachine.h"

#include "model/KeyCatalog.h"
#include "platform/linux/EvdevKeyCodes.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimWindowServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Seen = RecordingTap::Seen;

constexpr std::uint16_t vA = 0, vH = 4, vCapsLock = 57, vF18 = 79, vLeftShift = 56, vLeftArrow = 123;

TEST(EvdevKeyCodes, EveryCatalogueKeyTranslatesBothWays) {
    for (const KeyCatalog::Key& key : KeyCatalog::allKeys()) {
        const auto evdev = EvdevKeyCodes::evdevCode(key.code);
        ASSERT_TRUE(evdev) << key.name;
        EXPECT_EQ(EvdevKeyCodes::virtualCode(*evdev), key.code) << key.name;
        const auto usage = EvdevKeyCodes::usage(key.code);
        ASSERT_TRUE(usage) << key.name;
        EXPECT_EQ(EvdevKeyCodes::virtualCodeForUsage(*usage), key.code) << key.name;
    }
    for (const EvdevKeyCodes::Key& key : EvdevKeyCodes::keys()) {
        EXPECT_EQ(EvdevKeyCodes::evdevCode(key.virtualCode), key.evdevCode) << key.virtualCode;
        EXPECT_EQ(EvdevKeyCodes::virtualCode(key.evdevCode), key.virtualCode) << key.evdevCode;
    }
    // Keys the catalogue does not know reach the desktop untouched.
    EXPECT_FALSE(EvdevKeyCodes::virtualCode(KEY_VOLUMEUP));
    EXPECT_FALSE(EvdevKeyCodes::virtualCode(KEY_MAX + 1));
    EXPECT_FALSE(EvdevKeyCodes::evdevCode(200));
}

// The same physical typing on the simulated window server and on the evdev
// layer reaches a tap as the same events: types, codes, flags, repeats.
TEST(EvdevEventSystem, KeysReachTheTapAsOnTheSimulatedWindowServer) {
    struct Held {
        const char* name;
        std::vector<std::uint16_t> keys; // virtual codes held around each key
    };
    const Held helds[] = {
        {"nothing", {}},
        {"left Shift", {56}},
        {"right Command and Fn", {54, 63}},
        {"left Control, right Control, right Option", {59, 62, 61}},
        {"Caps Lock switched on", {57}},
    };
    for (const Held& held : helds) {
        SCOPED_TRACE(held.name);
        SimClock simClock;
        SimWindowServer server(simClock);
        RecordingTap simTap;
        ASSERT_TRUE(simTap.install(server));

        EvdevMachine machine;
        machine.plug();
        RecordingTap tap;
        ASSERT_TRUE(tap.install(machine.events));

        const auto both = [&](std::uint16_t code, std::int32_t value) {
            const std::uint16_t evdev = *EvdevKeyCodes::evdevCode(code);
            if (value == 1) server.press(code);
            if (value == 0) server.release(code);
            if (value == 2) server.repeat(code);
            machine.key(evdev, value);
        };
        for (const std::uint16_t key : held.keys) {
            both(key, 1);
            // Caps Lock switches on its press; let it go again.
            if (key == vCapsLock) both(key, 0);
        }
        for (const EvdevKeyCodes::Key& key : EvdevKeyCodes::keys()) {
            if (std::find(held.keys.begin(), held.keys.end(), key.virtualCode) != held.keys.end()) continue;
            both(key.virtualCode, 1);
            both(key.virtualCode, 2);
            both(key.virtualCode, 0);
        }
        for (const std::uint16_t key : held.keys)
            if (key != vCapsLock) both(key, 0);
        ASSERT_EQ(tap.seen.size(), simTap.seen.size());
        for (std::size_t i = 0; i < tap.seen.size(); ++i) ASSERT_EQ(tap.seen[i], simTap.seen[i]) << i;
        // Everything the tap let through reached the desktop, and nothing stays down there.
        EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    }
}

TEST(EvdevEventSystem, WhatTheTapLetsThroughIsWrittenWithAReportAfterEachKey) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_LEFTSHIFT);
    machine.tap(KEY_A);
    machine.repeat(KEY_A); // a repeat of a key that is up presses nothing
    machine.press(KEY_A);
    machine.repeat(KEY_A);
    machine.release(KEY_A);
    machine.release(KEY_LEFTSHIFT);
    // The kernel's repeats of a modifier key are not events.
    machine.press(KEY_LEFTCTRL);
    machine.repeat(KEY_LEFTCTRL);
    machine.release(KEY_LEFTCTRL);
    EXPECT_THAT(machine.written(),
                ElementsAre(KeyWrite{KEY_LEFTSHIFT, 1}, KeyWrite{KEY_A, 1}, KeyWrite{KEY_A, 0}, KeyWrite{KEY_A, 1},
                            KeyWrite{KEY_A, 2}, KeyWrite{KEY_A, 0}, KeyWrite{KEY_LEFTSHIFT, 0},
                            KeyWrite{KEY_LEFTCTRL, 1}, KeyWrite{KEY_LEFTCTRL, 0}));
    EXPECT_EQ(tap.seen.at(4), (Seen{EventType::keyDown, vA, 0x20002, 1}));
}

TEST(EvdevEventSystem, EverythingReadInOneTurnIsWrittenInOneCall) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.kernel.key(EvdevMachine::first, KEY_H, 1);
    machine.kernel.key(EvdevMachine::first, KEY_H, 2);
    machine.kernel.key(EvdevMachine::first, KEY_H, 0);
    const std::size_t before = machine.kernel.virtualKeyboard().writeCalls.size();
    machine.readable();
    EXPECT_EQ(machine.kernel.virtualKeyboard().writeCalls.size(), before + 1);
    EXPECT_EQ(machine.kernel.virtualKeyboard().writeCalls.back().size(), 6u);
}

// More than a batch holds, read in one turn: the batch is written as it fills,
// and never between a key and its report.
TEST(EvdevEventSystem, AReadLongerThanABatchKeepsEveryKeyWithItsReport) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    for (int i = 0; i < 100; ++i) {
        machine.kernel.key(EvdevMachine::first, KEY_H, 1);
        machine.kernel.key(EvdevMachine::first, KEY_H, 0);
    }
    const std::size_t before = machine.kernel.virtualKeyboard().writeCalls.size();
    machine.readable();
    const auto& calls = machine.kernel.virtualKeyboard().writeCalls;
    EXPECT_GT(calls.size(), before + 1);
    for (std::size_t i = before; i < calls.size(); ++i) {
        ASSERT_FALSE(calls[i].empty());
        EXPECT_EQ(calls[i].back().type, EV_SYN) << "write " << i - before;
    }
    EXPECT_EQ(machine.written().size(), 200u);
}

TEST(EvdevEventSystem, TheTapRewritesSwallowsAndPostsInTheOrderOfTheSimulatedServer) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    // h: swallowed; the left arrow posted through the proxy goes out at once,
    // the Escape posted to the session passes the tap again after it.
    tap.onEvent = [&](EventTapProxy proxy, Event& event) -> std::optional<Event> {
        if (event.keyCode != vH) return event;
        auto arrow = machine.events.createKeyboardEvent({}, vLeftArrow, event.type == EventType::keyDown);
        machine.events.tapPostEvent(proxy, *arrow);
        auto escape = machine.events.createKeyboardEvent({}, 53, event.type == EventType::keyDown);
        machine.events.postToSession(*escape);
        return std::nullopt;
    };
    machine.press(KEY_H);
    machine.release(KEY_H);
    EXPECT_THAT(machine.written(),
                ElementsAre(KeyWrite{KEY_LEFT, 1}, KeyWrite{KEY_ESC, 1}, KeyWrite{KEY_LEFT, 0}, KeyWrite{KEY_ESC, 0}));
    EXPECT_EQ(tap.seen.size(), 4u); // h down, Escape down, h up, Escape up
    // A post to the session outside any callback goes out on the next turn.
    machine.events.postToSession(*machine.events.createKeyboardEvent({}, vA, true));
    machine.events.postToSession(*machine.events.createKeyboardEvent({}, vA, false));
    EXPECT_EQ(machine.written().size(), 4u);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(machine.written().size(), 6u);
}

TEST(EvdevEventSystem, AnEventWithFlagsBringsTheModifierKeysInLineFirst) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    // a with Command, as a rewrite would give: Command goes down around it.
    tap.onEvent = [](EventTapProxy, Event& event) -> std::optional<Event> {
        event.flags |= 0x100000;
        return event;
    };
    machine.tap(KEY_A);
    EXPECT_THAT(machine.written(), ElementsAre(KeyWrite{KEY_LEFTMETA, 1}, KeyWrite{KEY_A, 1}, KeyWrite{KEY_A, 0}));
    tap.onEvent = nullptr;
    machine.tap(KEY_B);
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
}

TEST(EvdevEventSystem, KeysTheCatalogueDoesNotKnowPassUntouched) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_VOLUMEUP);
    machine.repeat(KEY_VOLUMEUP);
    machine.release(KEY_VOLUMEUP);
    EXPECT_THAT(tap.seen, IsEmpty());
    EXPECT_THAT(machine.written(),
                ElementsAre(KeyWrite{KEY_VOLUMEUP, 1}, KeyWrite{KEY_VOLUMEUP, 2}, KeyWrite{KEY_VOLUMEUP, 0}));
}

TEST(EvdevEventSystem, KeyboardsAreHeldOnlyWhileTheTapTakesEvents) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    EXPECT_FALSE(keyboard->open);
    RecordingTap tap;
    const auto port = machine.events.tapCreate(EventTapPlacement::headInsert, EventTapOptions::defaultTap, 0x401C00,
                                               &RecordingTap::callback, &tap);
    ASSERT_TRUE(port);
    // The virtual keyboard exists before anything is grabbed.
    EXPECT_TRUE(machine.kernel.virtualKeyboard().exists);
    EXPECT_FALSE(keyboard->grabbed);
    machine.events.addToMainRunLoop(*machine.events.createRunLoopSource(*port));
    EXPECT_TRUE(keyboard->grabbed);
    EXPECT_EQ(machine.events.grabs().grabCount(), 1u);

    machine.press(KEY_A);
    machine.events.tapEnable(*port, false);
    // Let go: the key the desktop holds through us is released there.
    EXPECT_FALSE(keyboard->grabbed);
    EXPECT_FALSE(keyboard->open);
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    machine.release(KEY_A);

    machine.events.tapEnable(*port, true);
    EXPECT_TRUE(keyboard->grabbed);
    machine.events.invalidate(*port);
    EXPECT_FALSE(keyboard->open);
    EXPECT_FALSE(machine.kernel.virtualKeyboard().exists);
    EXPECT_EQ(machine.events.grabs().grabCount(), 0u);
    EXPECT_EQ(machine.events.openKeyboardCount(), 0u);
}

TEST(EvdevEventSystem, WithoutUinputThereIsNoTapAndNothingIsGrabbed) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    machine.kernel.uinputWritable = false;
    RecordingTap tap;
    EXPECT_FALSE(tap.install(machine.events));
    EXPECT_FALSE(keyboard->open);
    EXPECT_FALSE(keyboard->grabbed);
}

// The controller asks again every second while access is missing; the log
// keeps one line per reason, not one per try.
TEST(EvdevEventSystem, ARepeatedVirtualKeyboardFailureIsLoggedOnce) {
    EvdevMachine machine;
    machine.kernel.uinputWritable = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        RecordingTap tap;
        EXPECT_FALSE(tap.install(machine.events));
    }
    const auto errors = [&machine] {
        std::size_t count = 0;
        for (const LogEntry& entry : machine.log->all()) count += entry.level == LogLevel::error;
        return count;
    };
    EXPECT_EQ(errors(), 1u);

    machine.kernel.uinputWritable = true;
    RecordingTap tap;
    EXPECT_TRUE(tap.install(machine.events));
    EXPECT_EQ(errors(), 1u);
}

// A key down at grab time is let finish at the desktop: the keyboard is taken
// only once all its keys are up.
TEST(EvdevEventSystem, AKeyHeldAtGrabTimeFinishesWhereItStarted) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    // The recorded stream of a Shift and an a held before the tap exists; the
    // kernel's state shows them down.
    keyboard->keys[KEY_LEFTSHIFT] = true;
    keyboard->keys[KEY_A] = true;
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    EXPECT_TRUE(keyboard->open);
    EXPECT_FALSE(keyboard->grabbed);
    machine.repeat(KEY_A);
    machine.release(KEY_A);
    EXPECT_FALSE(keyboard->grabbed) << "Shift is still down";
    machine.release(KEY_LEFTSHIFT);
    EXPECT_TRUE(keyboard->grabbed);
    // The held keys went to the desktop directly, never through the tap or the virtual keyboard.
    EXPECT_THAT(tap.seen, IsEmpty());
    EXPECT_THAT(machine.written(), IsEmpty());
    machine.tap(KEY_A);
    EXPECT_THAT(machine.written(), ElementsAre(KeyWrite{KEY_A, 1}, KeyWrite{KEY_A, 0}));
}

TEST(EvdevEventSystem, AKeyboardUnpluggedMidPressHasItsKeysReleasedAndTheOthersGoOn) {
    EvdevMachine machine;
    auto first = machine.plug(EvdevMachine::first);
    auto second = machine.plug(EvdevMachine::second);
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_LEFTSHIFT, EvdevMachine::first);
    machine.press(KEY_A, EvdevMachine::second);
    // Shift on the first keyboard holds for the second one too.
    EXPECT_EQ(tap.seen.back(), (Seen{EventType::keyDown, vA, 0x20002, 0}));
    // The first keyboard vanishes: its next read fails.
    first->gone = true;
    machine.readable(EvdevMachine::first);
    EXPECT_EQ(tap.seen.back(), (Seen{EventType::flagsChanged, vLeftShift, 0, 0}));
    EXPECT_EQ(machine.events.openKeyboardCount(), 1u);
    EXPECT_EQ(machine.events.grabs().grabCount(), 1u);
    machine.release(KEY_A, EvdevMachine::second);
    machine.tap(KEY_H, EvdevMachine::second);
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    EXPECT_FALSE(machine.events.hidKeyState(vLeftShift));
    // udev's notice of the removal that follows changes nothing more.
    machine.keyboards.remove(EvdevMachine::first);
    EXPECT_EQ(machine.events.openKeyboardCount(), 1u);
}

TEST(EvdevEventSystem, HotpluggedKeyboardsAreTakenAndDropped) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    auto added = machine.hotplug(EvdevMachine::second);
    EXPECT_TRUE(added->grabbed);
    machine.press(KEY_H, EvdevMachine::second);
    EXPECT_TRUE(machine.events.hidKeyState(vH));
    machine.keyboards.remove(EvdevMachine::second);
    EXPECT_FALSE(added->open);
    EXPECT_FALSE(machine.events.hidKeyState(vH));
    EXPECT_EQ(tap.seen.back(), (Seen{EventType::keyUp, vH, 0, 0}));
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    // Our own virtual keyboard, should udev report it, is never opened.
    auto own = machine.hotplug("/dev/input/event99", std::string(InputKernel::virtualKeyboardName));
    EXPECT_FALSE(own->open);
    // A keyboard that cannot be opened is logged and left alone, named once
    // however often the keyboards are looked at again.
    machine.kernel.openErrors["/dev/input/event12"] = "Permission denied";
    machine.hotplug("/dev/input/event12", "Security Key");
    EXPECT_EQ(machine.events.openKeyboardCount(), 1u);
    EXPECT_EQ(machine.events.openKeyboardNodes(), std::vector<std::string>{EvdevMachine::first});
    machine.events.setSessionActive(false);
    machine.events.setSessionActive(true);
    EXPECT_EQ(machine.events.openKeyboardCount(), 1u);
    std::size_t named = 0;
    for (const LogEntry& entry : machine.log->all())
        named += entry.message.find("Security Key (/dev/input/event12): Permission denied") != std::string::npos;
    EXPECT_EQ(named, 1u);
}

TEST(EvdevEventSystem, NoKeyboardIsHeldWhileTheSessionIsInactive) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_A);
    machine.events.setSessionActive(false);
    EXPECT_FALSE(keyboard->open);
    EXPECT_FALSE(machine.kernel.virtualKeyboard().exists);
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    machine.kernel.key(EvdevMachine::first, KEY_A, 0); // let go while another user is at the seat
    machine.events.setSessionActive(true);
    EXPECT_TRUE(keyboard->grabbed);
    EXPECT_TRUE(machine.kernel.virtualKeyboard().exists);
}

TEST(EvdevEventSystem, AFailingVirtualKeyboardLetsGoOfEveryGrabAndTellsTheTap) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.kernel.virtualKeyboard().writesFail = true;
    machine.press(KEY_A);
    EXPECT_FALSE(keyboard->grabbed);
    EXPECT_EQ(machine.events.grabs().grabCount(), 0u);
    EXPECT_THAT(tap.notices, ElementsAre(EventType::tapDisabledByUserInput));
    // The owner enables the tap again: a new virtual keyboard, the keyboard taken back
    // once its key is up.
    machine.kernel.virtualKeyboard().writesFail = false;
    machine.events.tapEnable(tap.port, true);
    EXPECT_EQ(machine.kernel.virtualKeyboardsCreated, 2);
    EXPECT_FALSE(keyboard->grabbed);
    machine.release(KEY_A);
    EXPECT_TRUE(keyboard->grabbed);
}

TEST(EvdevEventSystem, TheWatchdogsReleaseEndsAsADisabledTapAndTheKeyboardsComeBack) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_A);
    // What the watchdog thread does, then its hand-over on the main loop.
    machine.events.grabs().releaseEverything();
    EXPECT_EQ(machine.events.grabs().grabCount(), 0u);
    EXPECT_TRUE(machine.events.grabs().takeWatchdogRelease());
    machine.events.recoverFromWatchdogRelease();
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(tap.notices, ElementsAre(EventType::tapDisabledByUserInput));
    EXPECT_FALSE(machine.events.hidKeyState(vA));
    EXPECT_THAT(machine.kernel.virtualKeyboard().keysDown(), IsEmpty());
    machine.events.tapEnable(tap.port, true);
    machine.release(KEY_A); // went to the desktop while nothing was held
    EXPECT_TRUE(keyboard->grabbed);
    machine.tap(KEY_B);
    EXPECT_EQ(machine.written().back(), (KeyWrite{KEY_B, 0}));
}

TEST(EvdevEventSystem, CapsLockFollowsTheUserKeyMappingAndTheLight) {
    EvdevMachine machine;
    auto keyboard = machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    // Unmapped: a lock key; the lock switches on its press.
    machine.tap(KEY_CAPSLOCK);
    EXPECT_THAT(tap.seen, ElementsAre(Seen{EventType::flagsChanged, vCapsLock, 0x10000, 0}));
    EXPECT_THAT(machine.written(), ElementsAre(KeyWrite{KEY_CAPSLOCK, 1}, KeyWrite{KEY_CAPSLOCK, 0}));
    // The desktop's answer sets the lock and the light of the held keyboard.
    machine.capsLockLight(true);
    EXPECT_TRUE(keyboard->capsLockLight);
    auto connection = machine.events.hidSystem()->openConnection();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->capsLockState(), true);

    // Mapped to F18: F18 arrives, the lock stays.
    machine.keyMapping->setValue(Json::array(
        {Json{{"HIDKeyboardModifierMappingSrc", 30064771129}, {"HIDKeyboardModifierMappingDst", 30064771181}}}));
    tap.seen.clear();
    machine.tap(KEY_CAPSLOCK);
    EXPECT_THAT(tap.seen,
                ElementsAre(Seen{EventType::keyDown, vF18, 0x810000, 0}, Seen{EventType::keyUp, vF18, 0x810000, 0}));
    EXPECT_EQ(connection->capsLockState(), true);

    // The native toggle types Caps Lock on the virtual keyboard.
    const std::size_t before = machine.written().size();
    EXPECT_TRUE(connection->setCapsLockState(false));
    EXPECT_EQ(connection->capsLockState(), false);
    const auto written = machine.written();
    EXPECT_THAT(std::vector<KeyWrite>(written.begin() + static_cast<std::ptrdiff_t>(before), written.end()),
                ElementsAre(KeyWrite{KEY_CAPSLOCK, 1}, KeyWrite{KEY_CAPSLOCK, 0}));
}

TEST(EvdevEventSystem, ASwallowedCapsLockLeavesTheLockAsItWas) {
    EvdevMachine machine;
    machine.plug();
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    tap.onEvent = [](EventTapProxy, Event&) -> std::optional<Event> { return std::nullopt; };
    machine.tap(KEY_CAPSLOCK);
    EXPECT_EQ(machine.events.hidSystem()->openConnection()->capsLockState(), false);
    EXPECT_THAT(machine.written(), IsEmpty());
}

TEST(EvdevEventSystem, TheKeyStateCountsKeysOnEveryKeyboard) {
    EvdevMachine machine;
    machine.plug(EvdevMachine::first);
    machine.plug(EvdevMachine::second);
    RecordingTap tap;
    ASSERT_TRUE(tap.install(machine.events));
    machine.press(KEY_LEFTSHIFT, EvdevMachine::first);
    machine.press(KEY_LEFTSHIFT, EvdevMachine::second);
    machine.release(KEY_LEFTSHIFT, EvdevMachine::first);
    EXPECT_TRUE(machine.events.hidKeyState(vLeftShift));
    EXPECT_TRUE(machine.events.hidSystem()->isKeyDown(vLeftShift));
    EXPECT_EQ(machine.events.hidFlagsState(), 0x20002u);
    machine.release(KEY_LEFTSHIFT, EvdevMachine::second);
    EXPECT_FALSE(machine.events.hidKeyState(vLeftShift));
    EXPECT_EQ(machine.events.hidFlagsState(), 0u);
}

} // namespace
} // namespace lorvo::testing
