// SPDX-License-Identifier: MIT
// The key path on an input thread of its own, as the application runs it: the
// fake kernel, the evdev layer and the keyboard monitor live on the input
// thread; the test's thread is the main thread, with a loop it turns only when
// it says so. Run under ThreadSanitizer too.
#include "AllocationCounter.h"
#include "FakeInputKernel.h"

#include "engine/CapsLockRemapper.h"
#include "engine/MonitorLink.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/EpollLoop.h"
#include "platform/linux/EvdevEventSystem.h"
#include "platform/linux/InputThread.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimTouchDevices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* first = "/dev/input/event3";
constexpr const char* other = "/dev/input/event7";

// The input thread as the link reaches it, counting the work it is sent.
class CountingThread final : public LoopThread {
public:
    explicit CountingThread(InputThread& thread) : thread_(thread) {}
    Scheduler& loop() override { return thread_.loop(); }
    void send(std::function<void()> work) override {
        ++sends;
        thread_.send(std::move(work));
    }
    bool call(std::function<void()> work, Duration timeout) override { return thread_.call(std::move(work), timeout); }
    std::unique_ptr<Doorbell> doorbellTo(Scheduler& loop, std::function<void()> onRung) override {
        return thread_.doorbellTo(loop, std::move(onRung));
    }
    int sends = 0;

private:
    InputThread& thread_;
};

// The Navigation preset with two Mac actions on its Caps Lock layer: o opens
// a web address, and the layer's trigger tapped alone opens an application.
Profile navigationWithActions(const std::string& address) {
    Profile profile = Profile::navigationPreset();
    Layer& layer = profile.layers.at(1);
    layer.mappings["o"] = LayerMapping::action(Action::macAction(MacAction::url(address)));
    layer.tapAction = Action::macAction(
        MacAction::application(NamedActionTarget{std::nullopt, "org.example.TextEditor", "Text Editor"}));
    return profile;
}

// Everything of the key path made and used on the input thread, the Caps
// Lock remapper and the monitor's link on the main thread.
struct ThreadedMachine {
    explicit ThreadedMachine(const Profile& profile) {
        tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
        onInput([&] {
            kernel = std::make_unique<FakeInputKernel>(clock);
            for (const char* devnode : {first, other}) {
                kernel->addDevice(devnode);
                keyboards.attach({devnode, "USB Keyboard"}, false);
            }
            events = std::make_unique<EvdevEventSystem>(input.loop(), *kernel, keyboards, keyMapping, log);
            trackpad = std::make_unique<TrackpadContacts>(touchDevices, *events);
        });
        remapper = std::make_unique<CapsLockRemapper>(main, tools, events->hidSystem(), log);
        link = std::make_unique<MonitorLink>(main, &linkThread, *events, *trackpad, *remapper, log, profile, true);
        link->onActiveLayersChanged = [this](const std::vector<LayerActivity>& layers) {
            layerNotices.push_back(layers);
        };
        link->onStopped = [this] { ++stops; };
        link->onAction = [this](const MacAction& action) { actions.push_back(action); };
        link->onIdle = [this] { ++idles; };
    }
    ~ThreadedMachine() {
        link.reset();
        remapper.reset();
        onInput([&] {
            trackpad.reset();
            events.reset();
            kernel.reset();
        });
    }

    // Starts the tap and installs the Caps Lock remap, as the controller does.
    void start() {
        if (!link->start()) throw std::runtime_error("The tap could not be created");
        bool installed = false;
        remapper->install([&](bool succeeded) { installed = succeeded; });
        if (!runMainUntil([&] { return installed; })) throw std::runtime_error("The remap was not installed");
        link->capsLockRemapInstalled();
        settle();
    }

    template <class Work> void onInput(Work work) { input.call(work, Duration::max()); }
    // The kernel queues the key; the input loop reads it on a turn of its own.
    void key(std::uint16_t code, std::int32_t value, const char* devnode = first) {
        input.send([this, code, value, devnode] { kernel->key(devnode, code, value); });
    }
    void press(std::uint16_t code, const char* devnode = first) { key(code, 1, devnode); }
    void release(std::uint16_t code, const char* devnode = first) { key(code, 0, devnode); }
    void tap(std::uint16_t code, const char* devnode = first) {
        press(code, devnode);
        release(code, devnode);
    }
    // Everything sent so far has been read and written: a key sent is queued
    // on one turn of the input loop and read on the next, and what reading it
    // posts runs on the one after.
    void settle() {
        for (int turn = 0; turn < 3; ++turn) onInput([] {});
    }
    // Turns the main loop until `done` answers true, for at most `limit`.
    bool runMainUntil(const std::function<bool()>& done, Duration limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            main.turn(5ms);
        }
        return true;
    }
    // Settles the input thread and then lets the main loop take what it reported.
    void settleBoth() {
        settle();
        while (main.turn(0ms)) {
        }
    }

    std::vector<KeyWrite> written() {
        std::vector<KeyWrite> keys;
        onInput([&] { keys = kernel->virtualKeyboard().keys(); });
        return keys;
    }
    std::vector<std::uint16_t> keysDown() {
        std::vector<std::uint16_t> down;
        onInput([&] { down = kernel->virtualKeyboard().keysDown(); });
        return down;
    }
    // The heap allocations the input thread makes while it reads `keys`,
    // queued at once on the first keyboard, and does what they say. The
    // virtual keyboard only counts what is written meanwhile.
    std::size_t inputAllocationsReading(const std::vector<std::pair<std::uint16_t, std::int32_t>>& keys) {
        std::optional<AllocationCounter> counter;
        onInput([&] {
            kernel->virtualKeyboard().recordWrites = false;
            for (const auto& [code, value] : keys) kernel->key(first, code, value);
            counter.emplace();
        });
        settle();
        std::size_t count = 0;
        onInput([&] {
            count = counter->count();
            counter.reset();
            kernel->virtualKeyboard().recordWrites = true;
        });
        return count;
    }
    bool anyPhysicalKeyDown() {
        bool any = false;
        onInput([&] {
            for (std::uint16_t code = 0; code < 128; ++code) any = any || events->hidKeyState(code);
        });
        return any;
    }

    SimClock clock;
    EpollLoop main;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    std::shared_ptr<HIDUserKeyMapping> keyMapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    InputThread input;
    CountingThread linkThread{input};
    // On the input thread.
    std::unique_ptr<FakeInputKernel> kernel;
    FakeKeyboardDevices keyboards;
    SimTouchDevices touchDevices;
    std::unique_ptr<EvdevEventSystem> events;
    std::unique_ptr<TrackpadContacts> trackpad;
    // On the main thread.
    std::unique_ptr<CapsLockRemapper> remapper;
    std::unique_ptr<MonitorLink> link;
    std::vector<std::vector<LayerActivity>> layerNotices;
    std::vector<MacAction> actions;
    int stops = 0;
    int idles = 0;
};

const std::vector<KeyWrite> leftArrow{{KEY_LEFT, 1}, {KEY_LEFT, 0}};

// The main thread does not turn its loop at all while the keys are typed: they
// are written all the same, and what the monitor reported waits for it, in order.
TEST(InputThread, KeysAreWrittenWhileTheMainThreadIsBusyAndItsNoticesWaitInOrder) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    machine.settleBoth();
    machine.layerNotices.clear();
    machine.press(KEY_CAPSLOCK);
    machine.tap(KEY_H);
    machine.release(KEY_CAPSLOCK);
    machine.tap(KEY_H);
    machine.settle();
    EXPECT_EQ(machine.written(), (std::vector<KeyWrite>{{KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_H, 1}, {KEY_H, 0}}));
    EXPECT_THAT(machine.layerNotices, IsEmpty());
    EXPECT_TRUE(machine.runMainUntil([&] { return machine.layerNotices.size() == 2; }));
    ASSERT_EQ(machine.layerNotices.size(), 2u);
    EXPECT_THAT(machine.layerNotices[0], ElementsAre(LayerActivity{1, true, false, false}));
    EXPECT_THAT(machine.layerNotices[1], IsEmpty());
    EXPECT_TRUE(machine.link->isIdle());
}

// Profiles compiled on the main thread and swapped in while keys are read on
// the input thread: whatever interleaving, every key ends up, nothing stays down.
TEST(InputThread, ProfileSwapsDuringTypingLeaveNothingDown) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    const Profile profiles[] = {Profile::vimPreset(), Profile::navigationPreset()};
    for (int round = 0; round < 60; ++round) {
        machine.press(KEY_CAPSLOCK);
        machine.press(KEY_H);
        machine.link->setProfile(profiles[round % 2]);
        machine.press(KEY_A, other);
        machine.release(KEY_H);
        machine.release(KEY_A, other);
        machine.release(KEY_CAPSLOCK);
        machine.tap(KEY_J);
        // The main thread reads the status and takes notices meanwhile.
        (void)machine.link->isIdle();
        (void)machine.link->isF18Held();
        machine.main.turn(0ms);
    }
    machine.settleBoth();
    EXPECT_THAT(machine.keysDown(), IsEmpty());
    EXPECT_FALSE(machine.anyPhysicalKeyDown());
    EXPECT_TRUE(machine.link->isIdle());
    ASSERT_FALSE(machine.layerNotices.empty());
    EXPECT_THAT(machine.layerNotices.back(), IsEmpty());
    const auto written = machine.written();
    EXPECT_EQ(std::count(written.begin(), written.end(), KeyWrite{KEY_J, 1}), 60);
}

// Stopping at once while a remapped key and its Command press are down at the
// desktop: both are let go of before stop returns, and the keyboards with them.
TEST(InputThread, AStopDuringAHeldKeyReleasesEverythingBeforeItReturns) {
    ThreadedMachine machine(Profile::vimPreset());
    machine.start();
    machine.press(KEY_CAPSLOCK);
    machine.press(KEY_A);
    machine.settle();
    EXPECT_EQ(machine.keysDown(), (std::vector<std::uint16_t>{KEY_LEFT, KEY_LEFTMETA}));
    machine.link->stop(false, true);
    EXPECT_FALSE(machine.link->isRunning());
    EXPECT_THAT(machine.keysDown(), IsEmpty());
    std::size_t grabs = 1;
    machine.onInput([&] { grabs = machine.events->grabs().grabCount(); });
    EXPECT_EQ(grabs, 0u);
    EXPECT_TRUE(machine.runMainUntil([&] { return machine.stops == 1; }));
    machine.release(KEY_A);
    machine.release(KEY_CAPSLOCK);
    const std::size_t before = machine.written().size();
    machine.settle();
    EXPECT_EQ(machine.written().size(), before);
}

// Another user at the seat: everything held is let go of and the keyboards are
// closed; back in the session they are taken again and remap as before.
TEST(InputThread, ASessionSwitchLetsGoOfEverythingAndTakesTheKeyboardsBack) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    machine.press(KEY_CAPSLOCK);
    machine.press(KEY_H);
    machine.settle();
    EXPECT_EQ(machine.keysDown(), (std::vector<std::uint16_t>{KEY_LEFT}));
    // What the controller does when the session goes: the keyboards go, the key state is rebuilt.
    machine.input.send([&] { machine.events->setSessionActive(false); });
    machine.link->resynchronize();
    machine.settle();
    EXPECT_THAT(machine.keysDown(), IsEmpty());
    std::size_t open = 1;
    machine.onInput([&] { open = machine.events->openKeyboardCount(); });
    EXPECT_EQ(open, 0u);
    machine.release(KEY_H);
    machine.release(KEY_CAPSLOCK);
    machine.input.send([&] { machine.events->setSessionActive(true); });
    machine.link->resynchronize();
    machine.settle();
    std::size_t held = 0;
    machine.onInput([&] { held = machine.events->heldKeyboardCount(); });
    EXPECT_EQ(held, 2u);
    const std::size_t before = machine.written().size();
    // Keys queued on two keyboards in one turn are read in either order: one keyboard at a time.
    machine.press(KEY_CAPSLOCK);
    machine.settle();
    machine.tap(KEY_H, other);
    machine.settle();
    machine.release(KEY_CAPSLOCK);
    machine.settleBoth();
    const auto written = machine.written();
    EXPECT_EQ(std::vector<KeyWrite>(written.begin() + static_cast<std::ptrdiff_t>(before), written.end()), leftArrow);
    EXPECT_TRUE(machine.link->isIdle());
}

// A keyboard pulled out while its key is remapped and down: the output is
// released on the input thread at once; the other keyboard goes on.
TEST(InputThread, AnUnpluggedKeyboardsKeysAreReleasedAndTheOtherGoesOn) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    machine.press(KEY_CAPSLOCK);
    machine.settle();
    machine.press(KEY_H, other);
    machine.settle();
    EXPECT_EQ(machine.keysDown(), (std::vector<std::uint16_t>{KEY_LEFT}));
    machine.onInput([&] {
        machine.kernel->device(other)->gone = true;
        machine.kernel->device(other)->pipe.fill();
    });
    machine.onInput([&] { machine.keyboards.remove(other); });
    machine.settle();
    EXPECT_THAT(machine.keysDown(), IsEmpty());
    machine.release(KEY_CAPSLOCK);
    machine.tap(KEY_H);
    machine.settleBoth();
    const auto written = machine.written();
    EXPECT_EQ(written, (std::vector<KeyWrite>{{KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_H, 1}, {KEY_H, 0}}));
    EXPECT_FALSE(machine.anyPhysicalKeyDown());
}

// Input access asks for the open keyboards on the main thread while the input
// thread opens and closes them (the thread sanitizer watches this one).
TEST(InputThread, TheOpenKeyboardsAreReadWhileTheInputThreadPlugsThemInAndOut) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    std::atomic<bool> done{false};
    for (int round = 0; round < 200; ++round) {
        machine.input.send([&] { machine.keyboards.remove(other); });
        machine.input.send([&] { machine.keyboards.attach({other, "USB Keyboard"}); });
    }
    machine.input.send([&] { done = true; });
    const std::vector<std::string> both{first, other};
    const std::vector<std::string> one{first};
    while (!done) {
        const auto nodes = machine.events->openKeyboardNodes();
        ASSERT_TRUE(nodes == both || nodes == one) << nodes.size();
    }
    EXPECT_EQ(machine.events->openKeyboardNodes(), both);
}

// While input access is missing the controller says "remapping on" every
// second: what the input thread already has does not wake it. A stop turns
// remapping off there, so the next "on" goes through and remaps again.
TEST(InputThread, RemappingTurnedOnAgainWakesTheInputThreadOnlyWhenItMayHaveChanged) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    const int sends = machine.linkThread.sends;
    for (int i = 0; i < 3; ++i) machine.link->setEnabled(true);
    EXPECT_EQ(machine.linkThread.sends, sends);

    machine.link->setEnabled(false);
    machine.link->setEnabled(false);
    machine.link->setEnabled(true);
    EXPECT_EQ(machine.linkThread.sends, sends + 2);

    machine.link->stop(false, true);
    machine.settleBoth();
    EXPECT_FALSE(machine.link->isEnabled());
    machine.link->setEnabled(true);
    EXPECT_EQ(machine.linkThread.sends, sends + 3);
    ASSERT_TRUE(machine.link->start());
    machine.settleBoth();
    EXPECT_TRUE(machine.link->isEnabled());
    const std::size_t before = machine.written().size();
    machine.press(KEY_CAPSLOCK);
    machine.tap(KEY_H);
    machine.release(KEY_CAPSLOCK);
    machine.settle();
    const auto written = machine.written();
    EXPECT_EQ(std::vector<KeyWrite>(written.begin() + static_cast<std::ptrdiff_t>(before), written.end()), leftArrow);
}

// The main thread stalls for longer than its notices fit: nothing blocks the
// input thread, and once the main thread is back it catches up (the layers
// as they are now, the idle test) and says so in the log.
TEST(InputThread, NoticesBeyondWhatFitsAreCaughtUpOn) {
    ThreadedMachine machine(Profile::navigationPreset());
    machine.start();
    machine.settleBoth();
    machine.layerNotices.clear();
    const int idlesBefore = machine.idles;
    for (int i = 0; i < 400; ++i) {
        machine.press(KEY_CAPSLOCK);
        machine.tap(KEY_H);
        machine.release(KEY_CAPSLOCK);
    }
    machine.press(KEY_CAPSLOCK);
    machine.settle();
    const auto written = machine.written();
    EXPECT_EQ(std::count(written.begin(), written.end(), KeyWrite{KEY_LEFT, 1}), 400);
    const auto caughtUp = [&] {
        const auto entries = machine.log->all();
        return std::count_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
            return entry.message.starts_with("The main thread fell behind");
        });
    };
    EXPECT_TRUE(machine.runMainUntil([&] { return caughtUp() > 0; }));
    machine.settleBoth();
    EXPECT_EQ(caughtUp(), 1);
    ASSERT_FALSE(machine.layerNotices.empty());
    EXPECT_THAT(machine.layerNotices.back(), ElementsAre(LayerActivity{1, true, false, false}));
    EXPECT_GT(machine.idles, idlesBefore);
    machine.release(KEY_CAPSLOCK);
    machine.settleBoth();
    EXPECT_THAT(machine.layerNotices.back(), IsEmpty());
}

// Keys that run Mac actions cost the input thread no allocation once its
// buffers have their working size, as keys that remap do: what it hands the
// main thread refers to the action where it lies in the loaded profile.
TEST(InputThread, KeysThatRunActionsAllocateNothingOnTheInputThread) {
    ThreadedMachine machine(navigationWithActions("https://example.org/a/long/enough/address"));
    machine.start();
    const std::vector<std::pair<std::uint16_t, std::int32_t>> remapped{
        {KEY_CAPSLOCK, 1}, {KEY_H, 1}, {KEY_H, 0}, {KEY_CAPSLOCK, 0}};
    const std::vector<std::pair<std::uint16_t, std::int32_t>> actions{
        {KEY_CAPSLOCK, 1}, {KEY_O, 1},        {KEY_O, 0},        {KEY_O, 1},
        {KEY_O, 0},        {KEY_CAPSLOCK, 0}, {KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}};
    for (const auto* keys : {&remapped, &actions}) {
        for (int warm = 0; warm < 2; ++warm) (void)machine.inputAllocationsReading(*keys);
        EXPECT_EQ(machine.inputAllocationsReading(*keys), 0u) << (keys == &actions ? "actions" : "remapped keys");
    }
    machine.settleBoth();
    EXPECT_EQ(machine.actions.size(), 9u);
}

// The actions reach the main thread whole and in order, even when the profile
// they came from has been swapped out on the input thread before the main
// thread takes them.
TEST(InputThread, ActionsOfAProfileSwappedOutMeanwhileArriveWhole) {
    const std::string address = "https://example.org/first/profile/address";
    ThreadedMachine machine(navigationWithActions(address));
    machine.start();
    machine.settleBoth();
    machine.press(KEY_CAPSLOCK);
    machine.tap(KEY_O);
    machine.release(KEY_CAPSLOCK);
    machine.settle();
    machine.link->setProfile(navigationWithActions("https://example.org/second/profile/address"));
    machine.tap(KEY_CAPSLOCK);
    machine.settle();
    // The first profile is gone on the input thread; the main thread has taken nothing yet.
    EXPECT_THAT(machine.actions, IsEmpty());
    machine.settleBoth();
    ASSERT_EQ(machine.actions.size(), 2u);
    EXPECT_EQ(machine.actions[0], MacAction::url(address));
    EXPECT_EQ(machine.actions[1].title(), "Open Text Editor");
}

} // namespace
} // namespace lorvo::testing
