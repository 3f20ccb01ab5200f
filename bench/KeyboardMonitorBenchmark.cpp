// SPDX-License-Identifier: MIT
// The keyboard monitor's tap callback on the simulated window server, with the
// Caps Lock layer of the Vim profile held: a key the layer maps (h, rewritten
// to the left arrow in place), a key it does not map (z, passed), and a key
// whose output needs Command (a, posted as four own events). Reports the time
// and the heap allocations per event; the callback is called as the window
// server calls it, with the proxy of the monitor's tap.
#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/sim/SimMachine.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

using namespace lorvo;

constexpr std::uint16_t capsLockKey = 57;

// The simulated machine with the Caps Lock remap installed, the monitor
// running and Caps Lock held.
struct Machine : SimMachine {
    TrackpadContacts trackpadContacts{touchDevices, clock};
    CapsLockRemapper remapper{scheduler, tools, hid, log};
    KeyboardMonitor monitor{server, trackpadContacts, remapper, log, Profile::vimPreset(), true};
    EventTapProxy proxy;

    Machine() {
        bool installed = false;
        remapper.install([&](bool succeeded) { installed = succeeded; });
        scheduler.drainBackground();
        if (!installed || !monitor.start()) throw std::runtime_error("The simulated machine did not start");
        monitor.capsLockRemapInstalled();
        proxy = *server.proxyOf(EventTapPort{1});
        server.press(capsLockKey);
    }
};

void tapCallback(benchmark::State& state, std::uint16_t key) {
    Machine machine;
    Event down;
    down.type = EventType::keyDown;
    down.keyCode = key;
    down.keyboardType = SimWindowServer::defaultKeyboardType;
    Event up = down;
    up.type = EventType::keyUp;
    // Hold the key physically, as the HID state would say.
    machine.hid->setKeyDown(key, true);

    std::uint64_t time = machine.clock.nanoseconds();
    std::size_t events = 0;
    const auto type = [&] {
        Event event = down;
        event.timestamp = time += 1000;
        benchmark::DoNotOptimize(machine.monitor.handle(machine.proxy, EventType::keyDown, event));
        event = up;
        event.timestamp = time += 1000;
        benchmark::DoNotOptimize(machine.monitor.handle(machine.proxy, EventType::keyUp, event));
        events += 2;
        // What reached applications is forgotten now and then; the log keeps its storage.
        if ((events & 0x3FF) == 0) machine.server.clearDelivered();
    };
    // Into steady state: every buffer has grown to what this key needs.
    for (int i = 0; i < 4096; ++i) type();
    events = 0;
    const lorvo::testing::AllocationCounter counter;
    for (auto _ : state) type();
    const std::size_t allocated = counter.count();
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_event"] = static_cast<double>(allocated) / static_cast<double>(events);
}

void mappedKey(benchmark::State& state) { tapCallback(state, 4); }            // h: left arrow
void unmappedKey(benchmark::State& state) { tapCallback(state, 6); }          // z: passes
void mappedKeyWithCommand(benchmark::State& state) { tapCallback(state, 0); } // a: Command-left arrow

BENCHMARK(mappedKey)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(unmappedKey)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(mappedKeyWithCommand)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole road for comparison: the physical key through the simulated HID
// layer and window server (whose own bookkeeping allocates), the tap and the
// application log.
void physicalKeyThroughTheWindowServer(benchmark::State& state) {
    Machine machine;
    std::size_t events = 0;
    for (auto _ : state) {
        machine.server.press(4);
        machine.server.release(4);
        events += 2;
        if ((events & 0x3FF) == 0) machine.server.clearDelivered();
    }
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(physicalKeyThroughTheWindowServer)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
