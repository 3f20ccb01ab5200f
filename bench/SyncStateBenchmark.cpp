// SPDX-License-Identifier: MIT
// Writing and reading the whole stored state: the work of every effective
// commit and of start-up.
#include "storage/ProfileDatabase.h"
#include "storage/ProfileHistoryStore.h"
#include "storage/ProfileSyncState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace lorvo;

constexpr int layersPerProfile = 7;
constexpr int historyPerProfile = 20;
// Key mappings per triggered layer: a layer of arrows and editing keys, as
// the built-in profiles have, and a layer filled with letters.
constexpr int typicalMappings = 8;
constexpr int denseMappings = 20;

Layer layerWithMappings(int number, TriggerKey key, int mappings) {
    Layer layer = Layer::make(number);
    layer.trigger = LayerTrigger{std::move(key), {}};
    for (char c = 'a'; c < 'a' + mappings; ++c) {
        layer.mappings[std::string(1, c)] =
            LayerMapping::action(Action::sendKey(KeyBinding{"leftArrow", {Modifier::shift, Modifier::option}}));
    }
    return layer;
}

// A profile of one base layer and six triggered layers with `mappings` key
// mappings each, an application override on the first, and a file and a
// Shortcut action in stored (stripped) form.
Profile benchmarkProfile(int number, int mappings) {
    Profile profile;
    profile.id = UUID::random();
    profile.name = "Profile " + std::to_string(number);
    profile.layers.push_back(Layer::makeBase());
    const TriggerKey triggers[] = {TriggerKey::capsLock(),     TriggerKey::leftOption(),   TriggerKey::rightOption(),
                                   TriggerKey::rightControl(), TriggerKey::rightCommand(), TriggerKey::function()};
    for (int i = 0; i < layersPerProfile - 1; ++i) {
        profile.layers.push_back(layerWithMappings(i + 1, triggers[i], mappings));
    }
    Layer& first = profile.layers[1];
    ApplicationOverride& editor = first.applications["com.example.editor"];
    editor.name = "Editor";
    for (const char* key : {"h", "j", "k", "l"}) editor.mappings[key] = LayerMapping::blocked();
    first.mappings["o"] = LayerMapping::action(
        Action::macAction(MacAction::file(FileActionTarget{UUID::random(), {}, "Quarterly Report.pdf"})));
    first.mappings["p"] = LayerMapping::action(Action::macAction(
        MacAction::shortcut(NamedActionTarget{UUID::random(), UUID::random().uuidString(), "Start Focus"})));
    return profile;
}

// `profiles` profiles with 20 history entries each, every one acknowledged.
ProfileSyncState benchmarkState(int profiles, int mappings = typicalMappings) {
    ProfileSyncState state;
    for (int i = 0; i < profiles; ++i) {
        Profile profile = benchmarkProfile(i, mappings);
        for (int version = 0; version < historyPerProfile; ++version) {
            Profile earlier = profile;
            earlier.name += " v" + std::to_string(version);
            state.history.push_back({UUID::random(), std::move(earlier), Date{700000000.0 + version}});
        }
        state.acknowledged[profile.id] = SyncedProfile{1, profile.id, UUID::random(), profile, i};
        state.targets[LocalActionTarget::key(profile.id, UUID::random())] = {"Quarterly Report.pdf", Bytes(600, 1), {}};
        state.snapshot.profiles.push_back(std::move(profile));
    }
    state.snapshot.manualProfileID = state.snapshot.profiles.front().id;
    state.history = trimHistory(state.history.entries());
    state.validate();
    return state;
}

// A database file in LORVO_BENCH_DIR, or in the system's temporary folder.
class BenchmarkDatabase {
public:
    BenchmarkDatabase() {
        const char* dir = std::getenv("LORVO_BENCH_DIR");
        folder_ = std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
                  ("lorvo-bench-" + UUID::random().uuidString());
    }
    ~BenchmarkDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path file() const { return folder_ / "profiles.sqlite"; }

private:
    std::filesystem::path folder_;
};

void setCounters(benchmark::State& run, const ProfileSyncState& state) {
    run.counters["payloadKiB"] = static_cast<double>(state.encode().size()) / 1024.0;
    run.counters["storedProfiles"] = static_cast<double>(state.snapshot.profiles.size() + state.history.size());
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int profiles : {5, 10, 25, 50, 100, 200}) benchmark->Args({profiles, typicalMappings});
    benchmark->Args({50, denseMappings});
    benchmark->ArgNames({"profiles", "mappings"})->Unit(benchmark::kMillisecond);
}

// Read, decode and validate the stored rows, as start-up does (the history
// is read later, when asked for).
void readStoredState(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(static_cast<int>(run.range(0)), static_cast<int>(run.range(1)));
    BenchmarkDatabase location;
    ProfileDatabase database(location.file());
    database.save(state);
    for (auto _ : run) benchmark::DoNotOptimize(database.load());
    setCounters(run, state);
}
BENCHMARK(readStoredState)->Apply(sizes);

// The state's whole JSON form, for the 50-profile state: what diagnostics
// write and the former form read.
void validateState(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(50);
    for (auto _ : run) state.validate();
}
BENCHMARK(validateState)->Unit(benchmark::kMillisecond);

void encodeState(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(50);
    for (auto _ : run) benchmark::DoNotOptimize(state.encode());
}
BENCHMARK(encodeState)->Unit(benchmark::kMillisecond);

void decodeState(benchmark::State& run) {
    const Bytes payload = benchmarkState(50).encode();
    const std::string text(payload.begin(), payload.end());
    for (auto _ : run) benchmark::DoNotOptimize(ProfileSyncState::decode(text));
}
BENCHMARK(decodeState)->Unit(benchmark::kMillisecond);

} // namespace
