// SPDX-License-Identifier: MIT
// From a key event read off a keyboard to its output written to the virtual
// keyboard: the evdev layer, the keyboard monitor and the layers of the
// Navigation preset (with a key that opens a web address on its Caps Lock
// layer), on the fake kernel (so no system call is timed). Each
// batch is a recorded stream queued with the timer stopped, then read in one
// turn of the main loop; reports the time and the heap allocations per key
// event read, and the write calls per batch.
#include "AllocationCounter.h"
#include "EvdevMachine.h"

#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/sim/SimTouchDevices.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace lorvo;
using namespace lorvo::testing;

struct Machine : EvdevMachine {
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    SimTouchDevices touchDevices;
    TrackpadContacts trackpadContacts{touchDevices, clock};
    CapsLockRemapper remapper{scheduler, tools, events.hidSystem(), log};
    std::unique_ptr<KeyboardMonitor> monitor;
    const MacAction* lastAction = nullptr;

    Machine() {
        tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
        Profile profile = Profile::navigationPreset();
        profile.layers.at(1).mappings["o"] =
            LayerMapping::action(Action::macAction(MacAction::url("https://example.org/a/long/enough/address")));
        monitor = std::make_unique<KeyboardMonitor>(events, trackpadContacts, remapper, log, profile, true);
        // The owner takes each action as the application's does, by reference.
        monitor->onAction = [this](const MacAction& action) { lastAction = &action; };
        plug();
        bool installed = false;
        if (!monitor->start()) throw std::runtime_error("The tap could not be created");
        remapper.install([&](bool succeeded) { installed = succeeded; });
        scheduler.drainBackground();
        if (!installed) throw std::runtime_error("The remap was not installed");
        monitor->capsLockRemapInstalled();
        kernel.virtualKeyboard().recordWrites = false;
    }
    ~Machine() { monitor.reset(); }
};

using Stream = std::vector<std::pair<std::uint16_t, std::int32_t>>;

// Typing on the Caps Lock layer: arrows with a kernel repeat, then Command-left.
const Stream layerKeys{{KEY_CAPSLOCK, 1}, {KEY_H, 1}, {KEY_H, 2}, {KEY_H, 2}, {KEY_H, 0},
                       {KEY_L, 1},        {KEY_L, 0}, {KEY_A, 1}, {KEY_A, 0}, {KEY_CAPSLOCK, 0}};
// Caps Lock held while o, which opens a web address, is typed twice.
const Stream actionKeys{{KEY_CAPSLOCK, 1}, {KEY_O, 1}, {KEY_O, 0}, {KEY_O, 1}, {KEY_O, 0}, {KEY_CAPSLOCK, 0}};
// Plain typing with Shift, which the layers let through.
const Stream plainKeys{{KEY_LEFTSHIFT, 1}, {KEY_H, 1}, {KEY_H, 0}, {KEY_LEFTSHIFT, 0}, {KEY_E, 1},
                       {KEY_E, 0},         {KEY_Y, 1}, {KEY_Y, 0}, {KEY_SPACE, 1},     {KEY_SPACE, 0}};

void readAndWrite(benchmark::State& state, const Stream& stream) {
    Machine machine;
    const int fd = machine.kernel.device(EvdevMachine::first)->pipe.readEnd();
    const std::size_t repeats = static_cast<std::size_t>(state.range(0));
    const auto queue = [&] {
        for (std::size_t i = 0; i < repeats; ++i)
            for (const auto& [code, value] : stream) machine.kernel.key(EvdevMachine::first, code, value);
    };
    // Into steady state: every buffer has grown to what a batch needs.
    for (int warm = 0; warm < 4; ++warm) {
        queue();
        machine.scheduler.signalReadable(fd);
    }
    const std::size_t writesBefore = machine.kernel.virtualKeyboard().writeCount;
    std::size_t events = 0;
    std::size_t batches = 0;
    std::size_t allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        queue();
        const AllocationCounter counter;
        state.ResumeTiming();
        machine.scheduler.signalReadable(fd);
        state.PauseTiming();
        allocated += counter.count();
        state.ResumeTiming();
        events += repeats * stream.size();
        ++batches;
    }
    const std::size_t writes = machine.kernel.virtualKeyboard().writeCount - writesBefore;
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_event"] = static_cast<double>(allocated) / static_cast<double>(events);
    state.counters["writes_per_batch"] = static_cast<double>(writes) / static_cast<double>(batches);
}

void layerStream(benchmark::State& state) { readAndWrite(state, layerKeys); }
void plainStream(benchmark::State& state) { readAndWrite(state, plainKeys); }
void actionStream(benchmark::State& state) { readAndWrite(state, actionKeys); }

BENCHMARK(layerStream)->Arg(1)->Arg(100)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(plainStream)->Arg(1)->Arg(100)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(actionStream)->Arg(1)->Arg(100)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
