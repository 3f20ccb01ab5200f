// SPDX-License-Identifier: MIT
#pragma once

// Keyboards whose event devices are pipes carrying input_event records, as
// the kernel's evdev nodes carry them, and a virtual keyboard that stamps the
// time each key event is written: the key path end to end with real system
// calls and descriptors, and a producer on another thread.
#include "engine/CapsLockRemapper.h"
#include "engine/MonitorLink.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/LoopThread.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/linux/EvdevEventSystem.h"
#include "platform/linux/InputKernel.h"
#include "platform/linux/KeyboardDevices.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/SimTouchDevices.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::bench {

std::uint64_t monotonicNanoseconds();

// A pipe's two ends: the device reads one, a producer writes the other.
struct KeyboardPipe {
    KeyboardPipe();
    ~KeyboardPipe();
    int readEnd = -1;
    int writeEnd = -1;
    // Writes a key event and its report in one call, stamped now.
    void key(std::uint16_t code, std::int32_t value) const;
    // Writes `count` key events (and reports) in one call.
    void keys(const input_event* events, std::size_t count) const;
};

// Every key event the virtual keyboard writes, with the time of its write.
struct WrittenKeys {
    explicit WrittenKeys(std::size_t capacity) : codes(capacity), times(capacity) {}
    std::vector<std::uint16_t> codes;
    std::vector<std::uint64_t> times;
    std::atomic<std::size_t> count{0};
    std::size_t writeCalls = 0;
    // Off: only counted, as the instruction count wants.
    bool stamp = true;
};

class PipeKernel final : public InputKernel {
public:
    PipeKernel(std::shared_ptr<KeyboardPipe> keyboard, std::shared_ptr<WrittenKeys> written)
        : keyboard_(std::move(keyboard)), written_(std::move(written)) {}
    std::expected<std::unique_ptr<InputDevice>, std::string> open(const std::string& devnode) override;
    std::expected<std::unique_ptr<VirtualKeyboard>, std::string> createVirtualKeyboard() override;
    std::uint64_t eventClockNow() const override { return monotonicNanoseconds(); }

private:
    std::shared_ptr<KeyboardPipe> keyboard_;
    std::shared_ptr<WrittenKeys> written_;
};

class OneKeyboard final : public KeyboardDevices {
public:
    static constexpr const char* devnode = "/dev/input/event3";
    std::vector<KeyboardNode> keyboards() const override { return {{devnode, "Pipe keyboard"}}; }
    TimerHandle observe(Notice, Notice) override { return {}; }
};

// The key path over one pipe keyboard with the Navigation preset and the
// Caps Lock remap installed, started as the controller starts it: on `input`
// (its loop) or, without it, on `main` itself.
struct PipeMachine {
    PipeMachine(Scheduler& main, LoopThread* input, std::size_t capacity);
    ~PipeMachine();
    // Installs the remap; the main loop is turned by `turnMain` until it is in place.
    void start(const std::function<void()>& turnMain);

    Scheduler& main;
    LoopThread* input;
    std::shared_ptr<KeyboardPipe> keyboard = std::make_shared<KeyboardPipe>();
    std::shared_ptr<WrittenKeys> written;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    std::shared_ptr<HIDUserKeyMapping> keyMapping = std::make_shared<HIDUserKeyMapping>();
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    std::unique_ptr<PipeKernel> kernel;
    OneKeyboard keyboards;
    SimTouchDevices touchDevices;
    std::unique_ptr<EvdevEventSystem> events;
    std::unique_ptr<TrackpadContacts> trackpad;
    std::unique_ptr<CapsLockRemapper> remapper;
    std::unique_ptr<MonitorLink> link;

private:
    template <class Work> void onInput(Work work);
};

} // namespace lorvo::bench
