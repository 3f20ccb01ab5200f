// SPDX-License-Identifier: MIT
// Keys typed steadily, one event a millisecond, through a pipe keyboard while
// the main thread is blocked for 500 ms in the middle: the latency of every
// key from the moment it can be read to its write to the virtual keyboard,
// the 99th percentile before, during and after the stall. With the key path
// on the input thread (1), and on the main loop as it ran before (0), in the
// same run. The stream is the Caps Lock layer of the Navigation preset: Caps
// Lock down, h pressed and released four times (each one a left arrow
// written), Caps Lock up, every 10 ms; the latency is taken for each h.
#include "PipeKernel.h"

#include "platform/linux/EpollLoop.h"
#include "platform/linux/InputThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace lorvo;
using namespace lorvo::bench;
using namespace std::chrono_literals;

constexpr auto stallAt = 500ms;
constexpr auto stallFor = 500ms;
constexpr int cycles = 150; // 1.5 s of 10 ms cycles
constexpr int timedKeysPerCycle = 8;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void keyLatencyDuringAMainThreadStall(benchmark::State& state) {
    const bool onInputThread = state.range(0) != 0;
    std::vector<double> before, during, after;
    for (auto _ : state) {
        EpollLoop main;
        std::unique_ptr<InputThread> input = onInputThread ? std::make_unique<InputThread>() : nullptr;
        PipeMachine machine(main, input.get(), cycles * timedKeysPerCycle + 64);
        machine.start([&] { main.turn(1ms); });
        WrittenKeys& written = *machine.written;
        const std::size_t writtenBefore = written.count.load();

        std::vector<std::uint64_t> sent(cycles * timedKeysPerCycle);
        std::atomic<bool> fed{false};
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t startNanoseconds = monotonicNanoseconds();
        // The stall: one task of the main loop that does not return for 500 ms.
        TimerHandle stall = main.schedule(stallAt, [] { std::this_thread::sleep_for(stallFor); });
        std::thread feeder([&] {
            int tick = 0;
            std::size_t timed = 0;
            const auto next = [&] { std::this_thread::sleep_until(start + std::chrono::milliseconds(++tick)); };
            for (int cycle = 0; cycle < cycles; ++cycle) {
                next();
                machine.keyboard->key(KEY_CAPSLOCK, 1);
                for (int i = 0; i < timedKeysPerCycle; ++i) {
                    next();
                    sent[timed++] = monotonicNanoseconds();
                    machine.keyboard->key(KEY_H, i % 2 == 0 ? 1 : 0);
                }
                next();
                machine.keyboard->key(KEY_CAPSLOCK, 0);
            }
            fed = true;
        });
        const std::size_t expected = writtenBefore + sent.size();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((!fed || written.count.load(std::memory_order_acquire) < expected) &&
               std::chrono::steady_clock::now() < deadline)
            main.turn(1ms);
        feeder.join();
        if (written.count.load() < expected) {
            state.SkipWithError("Keys were lost");
            return;
        }
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const std::size_t at = writtenBefore + i;
            if (written.codes[at] != KEY_LEFT) {
                state.SkipWithError("Something other than the left arrow was written");
                return;
            }
            const double latency = static_cast<double>(written.times[at] - sent[i]) / 1000.0;
            const auto since = std::chrono::nanoseconds(sent[i] - startNanoseconds);
            (since < stallAt ? before : since < stallAt + stallFor ? during : after).push_back(latency);
        }
    }
    state.counters["p99_before_us"] = percentile(before, 0.99);
    state.counters["p99_during_us"] = percentile(during, 0.99);
    state.counters["p99_after_us"] = percentile(after, 0.99);
    state.counters["p50_during_us"] = percentile(during, 0.50);
    state.counters["max_during_us"] = percentile(during, 1.0);
    state.counters["keys"] = static_cast<double>(before.size() + during.size() + after.size());
}

BENCHMARK(keyLatencyDuringAMainThreadStall)
    ->ArgName("inputThread")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
