// SPDX-License-Identifier: MIT
#include "EngineWorkloads.h"

#include "engine/LayerEngine.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;

// One event per iteration, taken in order from a prepared sequence that is
// replayed from its start; the engine sees the cycle exactly as a keyboard sends it.
void runEvents(benchmark::State& state, LayerEngine& engine, const std::vector<KeyEvent>& events) {
    std::size_t emitted = 0;
    const auto emit = [&emitted](const SyntheticKey&) { ++emitted; };
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.handle(events[next], emit));
        if (++next == events.size()) next = 0;
    }
    benchmark::DoNotOptimize(emitted);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Caps Lock (F18) held for h and j of the Navigation preset, then a plain a.
void navigationCycle(benchmark::State& state) {
    static const std::vector<KeyEvent> events = workloads::navigationCycle(12'500);
    LayerEngine engine;
    engine.isCapsLockRemapped = true;
    engine.load(Profile::navigationPreset());
    runEvents(state, engine, events);
}
BENCHMARK(navigationCycle);

// Six triggered layers of 40 mappings, two with application overrides, one
// of those frontmost.
void realisticTyping(benchmark::State& state) {
    static const std::vector<KeyEvent> events = workloads::realisticTyping(1'000);
    LayerEngine engine;
    engine.isCapsLockRemapped = true;
    engine.setApplication(workloads::overriddenApplication);
    engine.load(workloads::realisticProfile());
    runEvents(state, engine, events);
}
BENCHMARK(realisticTyping);

void loadRealisticProfile(benchmark::State& state) {
    const Profile profile = workloads::realisticProfile();
    LayerEngine engine;
    engine.setApplication(workloads::overriddenApplication);
    for (auto _ : state) {
        engine.load(profile);
        benchmark::DoNotOptimize(engine.layers().data());
    }
}
BENCHMARK(loadRealisticProfile)->Unit(benchmark::kMicrosecond);

// The part of a load that is only the engine keeping its own copy of the layers
// (and dropping the previous one), for comparison with the whole load.
void copyRealisticLayers(benchmark::State& state) {
    const Profile profile = workloads::realisticProfile();
    std::shared_ptr<const std::vector<Layer>> kept;
    for (auto _ : state) {
        kept = std::make_shared<const std::vector<Layer>>(profile.layers);
        benchmark::DoNotOptimize(kept.get());
    }
}
BENCHMARK(copyRealisticLayers)->Unit(benchmark::kMicrosecond);

// Every call changes the application, so every call recompiles all seven layers.
void setApplication(benchmark::State& state) {
    LayerEngine engine;
    engine.load(workloads::realisticProfile());
    bool editor = false;
    for (auto _ : state) {
        editor = !editor;
        engine.setApplication(editor ? workloads::overriddenApplication : workloads::otherApplication);
        benchmark::DoNotOptimize(engine.layers().data());
    }
}
BENCHMARK(setApplication)->Unit(benchmark::kMicrosecond);

} // namespace
