// SPDX-License-Identifier: MIT
#pragma once

#include "platform/linux/InputKernel.h"
#include "platform/linux/KeyboardDevices.h"
#include "platform/sim/SimClock.h"

#include <atomic>
#include <bitset>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// A pipe whose read end stands for a device's descriptor: real, so that the
// watchdog can poll it and the fatal-signal table can hold it.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return fds_[0]; }
    // Makes the read end readable, or empties it.
    void fill();
    void drain();

private:
    int fds_[2] = {-1, -1};
};

// One key event as the kernel reports it.
struct KeyWrite {
    std::uint16_t code;
    std::int32_t value;
    friend bool operator==(const KeyWrite&, const KeyWrite&) = default;
};
std::ostream& operator<<(std::ostream& out, const KeyWrite& write);

// What an evdev keyboard holds: its queue of events (read as libevdev reads
// them: the key state includes each event once it is read), its key state,
// its lights and its grab.
struct FakeDeviceState {
    std::string name;
    Pipe pipe;
    std::deque<input_event> queue;
    std::bitset<KEY_CNT> keys;
    bool hasCapsLockLight = true;
    bool capsLockLight = false;
    bool grabbed = false;
    int grabs = 0;
    bool grabFails = false;
    bool gone = false; // unplugged: reads fail
    bool open = false;
    bool pointerAxes = false;
};

// The virtual keyboard's side: every write call, and what the desktop sends back.
struct FakeVirtualKeyboardState {
    Pipe pipe;
    std::vector<std::vector<input_event>> writeCalls;
    std::deque<input_event> feedback;
    bool writesFail = false;
    bool exists = false;
    // Off: writes are only counted (nothing allocated for them).
    bool recordWrites = true;
    std::size_t writeCount = 0;

    // Every EV_KEY written, in order, checked to be followed by a SYN_REPORT.
    std::vector<KeyWrite> keys() const;
    // Keys the desktop holds down after everything written.
    std::vector<std::uint16_t> keysDown() const;
    // Keys the kernel holds down on the virtual keyboard now: a virtual
    // keyboard that is removed has its keys released by the kernel.
    std::bitset<KEY_CNT> kernelDown;
    std::size_t eventCount() const;
};

class FakeInputKernel final : public InputKernel {
public:
    explicit FakeInputKernel(SimClock& clock) : clock_(clock) {}

    // A keyboard at this node, with what a USB keyboard reports.
    std::shared_ptr<FakeDeviceState> addDevice(const std::string& devnode, const std::string& name = "USB Keyboard");
    std::shared_ptr<FakeDeviceState> device(const std::string& devnode) const { return devices_.at(devnode); }
    FakeVirtualKeyboardState& virtualKeyboard() { return *virtual_; }
    const FakeVirtualKeyboardState& virtualKeyboard() const { return *virtual_; }

    // Queues a key event on the device as the kernel does: the scan code, the key, a report.
    void key(const std::string& devnode, std::uint16_t code, std::int32_t value);
    // Queues raw events (a recorded stream).
    void queue(const std::string& devnode, const std::vector<input_event>& events);

    // Atomic: a threaded test changes it while the input thread asks.
    std::atomic<bool> uinputWritable = true;
    std::map<std::string, std::string> openErrors;
    int virtualKeyboardsCreated = 0;

    std::expected<std::unique_ptr<InputDevice>, std::string> open(const std::string& devnode) override;
    std::expected<std::unique_ptr<VirtualKeyboard>, std::string> createVirtualKeyboard() override;
    bool mayCreateVirtualKeyboard() const override { return uinputWritable; }
    std::uint64_t eventClockNow() const override { return clock_.nanoseconds(); }

private:
    SimClock& clock_;
    std::map<std::string, std::shared_ptr<FakeDeviceState>> devices_;
    std::shared_ptr<FakeVirtualKeyboardState> virtual_ = std::make_shared<FakeVirtualKeyboardState>();
};

// The keyboards attached, with notices the test sends.
class FakeKeyboardDevices final : public KeyboardDevices {
public:
    std::vector<KeyboardNode> keyboards() const override { return attached_; }
    TimerHandle observe(Notice attached, Notice removed) override {
        return observers_.add(std::move(attached), std::move(removed));
    }
    std::optional<std::string> watchFailure() const override { return failure; }
    void attach(const KeyboardNode& node, bool notify = true);
    void remove(const std::string& devnode);

    // Set: no notices can come (as without a udev monitor).
    std::optional<std::string> failure;

private:
    std::vector<KeyboardNode> attached_;
    KeyboardObservers observers_;
};

} // namespace lorvo::testing
