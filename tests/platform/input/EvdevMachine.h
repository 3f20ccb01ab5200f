// SPDX-License-Identifier: MIT
#pragma once

#include "FakeInputKernel.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/EvdevEventSystem.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimClock.h"

#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// The manual main loop, with descriptor watches that run without allocating,
// so that the key path can be counted.
class WatchScheduler final : public Scheduler {
public:
    MonotonicTime now() const override { return loop.now(); }
    Date wallNow() const override { return loop.wallNow(); }
    TimerHandle schedule(Duration delay, std::function<void()> action) override {
        return loop.schedule(delay, std::move(action));
    }
    TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) override {
        return loop.scheduleRepeating(interval, std::move(action));
    }
    void post(std::function<void()> task) override { loop.post(std::move(task)); }
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) override {
        return loop.makeSerialQueue(label);
    }
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override;

    // Runs the watchers of `fd`, then whatever they made due.
    void signalReadable(int fd);
    // The descriptors someone watches now, for tests that poll real ones.
    std::vector<int> watchedDescriptors() const;
    void runUntilIdle() { loop.runUntilIdle(); }
    void drainBackground() { loop.drainBackground(); }

    ManualScheduler loop;

private:
    struct Watch {
        int fd;
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };
    std::vector<Watch> watches_;
};

// The kernel, the keyboards udev lists and the main loop around one evdev
// event system. Keys are typed on fake devices by their kernel codes.
struct EvdevMachine {
    static constexpr const char* first = "/dev/input/event3";
    static constexpr const char* second = "/dev/input/event7";

    EvdevMachine();

    // A keyboard attached before anything starts (no notice).
    std::shared_ptr<FakeDeviceState> plug(const std::string& devnode = first, const std::string& name = "USB Keyboard");
    // A keyboard attached later, with udev's notice.
    std::shared_ptr<FakeDeviceState> hotplug(const std::string& devnode, const std::string& name = "USB Keyboard");

    // Queues the event on the device and lets the main loop read it.
    void press(std::uint16_t code, const std::string& devnode = first) { key(code, 1, devnode); }
    void release(std::uint16_t code, const std::string& devnode = first) { key(code, 0, devnode); }
    void repeat(std::uint16_t code, const std::string& devnode = first) { key(code, 2, devnode); }
    void tap(std::uint16_t code, const std::string& devnode = first) {
        press(code, devnode);
        release(code, devnode);
    }
    void key(std::uint16_t code, std::int32_t value, const std::string& devnode = first);
    // The device's descriptor became readable.
    void readable(const std::string& devnode = first);
    // The desktop set the virtual keyboard's Caps Lock light.
    void capsLockLight(bool on);

    std::vector<KeyWrite> written() const { return kernel.virtualKeyboard().keys(); }

    SimClock clock;
    WatchScheduler scheduler;
    FakeInputKernel kernel{clock};
    FakeKeyboardDevices keyboards;
    std::shared_ptr<HIDUserKeyMapping> keyMapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    EvdevEventSystem events{scheduler, kernel, keyboards, keyMapping, log};
};

// A tap that records what it is given and lets it through; `swallow` and
// `postToSession` change that for tests of the stream.
struct RecordingTap {
    struct Seen {
        EventType type;
        std::uint16_t keyCode;
        std::uint64_t flags;
        std::int64_t autorepeat;
        friend bool operator==(const Seen&, const Seen&) = default;
    };

    // Creates, adds and enables the tap; false when it cannot be created.
    bool install(EventSystem& events, EventTapOptions options = EventTapOptions::defaultTap);

    EventSystem* events = nullptr;
    EventTapPort port;
    std::vector<Seen> seen;
    std::vector<EventType> notices;
    std::function<std::optional<Event>(EventTapProxy, Event&)> onEvent;

    static std::optional<Event> callback(EventTapProxy proxy, EventType type, Event& event, void* self);
};

std::ostream& operator<<(std::ostream& out, const RecordingTap::Seen& seen);

} // namespace lorvo::testing
