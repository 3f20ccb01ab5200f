// Writing and reading the whole stored state: the work of every effective
// commit and of start-up.
#include "storage/ProfileDatabase.h"
#include "storage/ProfileHistoryStore.h"
#include "storage/ProfileSyncState.h"
#include "storage/StatePayloadEncoder.h"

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
    state.history = trimHistory(std::move(state.history));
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

// Validate, encode and replace the row in one durable transaction. The
// first save after opening encodes every profile; the saves measured here
// reuse the texts of the profiles that did not change, as every later commit
// of a running program does.
void replaceStoredState(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(static_cast<int>(run.range(0)), static_cast<int>(run.range(1)));
    BenchmarkDatabase location;
    ProfileDatabase database(location.file());
    database.save(state);
    for (auto _ : run) database.save(state);
    setCounters(run, state);
}
void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int profiles : {5, 10, 25, 50, 100, 200}) benchmark->Args({profiles, typicalMappings});
    benchmark->Args({50, denseMappings});
    benchmark->ArgNames({"profiles", "mappings"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(replaceStoredState)->Apply(sizes);

// The first save after opening the database, which encodes everything.
// Closing, which copies the log back into the file, is not measured.
void replaceStoredStateAfterOpening(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(50);
    BenchmarkDatabase location;
    ProfileDatabase(location.file()).save(state);
    for (auto _ : run) {
        auto database = std::make_unique<ProfileDatabase>(location.file());
        database->save(state);
        run.PauseTiming();
        database.reset();
        run.ResumeTiming();
    }
}
BENCHMARK(replaceStoredStateAfterOpening)->Unit(benchmark::kMillisecond);

// Read, decode and validate the row, as start-up does.
void readStoredState(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(static_cast<int>(run.range(0)), static_cast<int>(run.range(1)));
    BenchmarkDatabase location;
    ProfileDatabase database(location.file());
    database.save(state);
    for (auto _ : run) benchmark::DoNotOptimize(database.load());
    setCounters(run, state);
}
BENCHMARK(readStoredState)->Apply(sizes);

// The parts of a replacement and a read, for the 50-profile state. The plain
// encoder writes everything; the database's encoder reuses the text of the
// profiles and history entries it wrote before.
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

void encodeStateKeepingHistory(benchmark::State& run) {
    const ProfileSyncState state = benchmarkState(50);
    StatePayloadEncoder encoder;
    encoder.encode(state);
    for (auto _ : run) benchmark::DoNotOptimize(encoder.encode(state));
}
BENCHMARK(encodeStateKeepingHistory)->Unit(benchmark::kMillisecond);

void decodeState(benchmark::State& run) {
    const Bytes payload = benchmarkState(50).encode();
    const std::string text(payload.begin(), payload.end());
    for (auto _ : run) benchmark::DoNotOptimize(ProfileSyncState::decode(text));
}
BENCHMARK(decodeState)->Unit(benchmark::kMillisecond);

// The row alone: replacing and reading 50 profiles' payload bytes, without
// encoding, decoding or validation.
void replaceRowOnly(benchmark::State& run) {
    const Bytes payload = benchmarkState(50).encode();
    BenchmarkDatabase location;
    ProfileDatabase database(location.file());
    SQLiteConnection connection(location.file().string(), ProfileDatabase::openFlags);
    connection.execute("PRAGMA synchronous=FULL");
    connection.execute("PRAGMA secure_delete=FAST");
    for (auto _ : run) {
        SQLiteTransaction transaction(connection);
        {
            SQLiteStatement statement(connection, "INSERT OR REPLACE INTO profile_state (id,payload) VALUES (1,?)");
            statement.bindBlob(1, payload);
            statement.step();
        }
        transaction.commit();
    }
}
BENCHMARK(replaceRowOnly)->Unit(benchmark::kMillisecond);

void readRowOnly(benchmark::State& run) {
    BenchmarkDatabase location;
    ProfileDatabase database(location.file());
    database.save(benchmarkState(50));
    SQLiteConnection connection(location.file().string(), ProfileDatabase::openFlags);
    for (auto _ : run) {
        SQLiteStatement statement(connection, "SELECT payload FROM profile_state WHERE id=1");
        statement.step();
        benchmark::DoNotOptimize(statement.columnBlob(0).size());
    }
}
BENCHMARK(readRowOnly)->Unit(benchmark::kMillisecond);

} // namespace
