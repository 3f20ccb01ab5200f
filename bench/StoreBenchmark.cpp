// The database store's save path with a full library: 50 profiles of 7 layers,
// each with a full history of 20 versions, on a real database file. The
// argument is the number of key mappings in each triggered layer (the payload
// grows with it), the second the versions in each profile's history.
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileDefaults.h"
#include "storage/SQLiteProfileStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace lorvo;

constexpr int profileCount = 50;
constexpr int fullHistory = 20;

Profile sevenLayerProfile(int number, int mappingsPerLayer) {
    Profile profile = Profile::stackedPreset().duplicated("Profile " + std::to_string(number));
    profile.layers.resize(1);
    const TriggerKey triggers[] = {TriggerKey::capsLock(),    TriggerKey::function(),     TriggerKey::rightCommand(),
                                   TriggerKey::rightOption(), TriggerKey::rightControl(), TriggerKey::rightShift()};
    for (int index = 0; index < 6; ++index) {
        Layer layer = Layer::make(index + 1);
        layer.trigger = LayerTrigger{triggers[index], {}};
        for (char key = 'a'; key < 'a' + mappingsPerLayer; ++key) {
            layer.mappings[std::string(1, key)] =
                LayerMapping::action(Action::sendKey(KeyBinding{"leftArrow", {Modifier::shift, Modifier::option}}));
        }
        profile.layers.push_back(std::move(layer));
    }
    return profile;
}

// A database holding the library and its histories, reached through the
// one-time migration so that the setup itself costs one save.
class FullLibrary {
public:
    FullLibrary(HistoryClock clock, int mappingsPerLayer, int versionsPerProfile)
        : folder_(std::filesystem::temp_directory_path() / ("lorvo-bench-" + UUID::random().uuidString())) {
        std::vector<Profile> profiles;
        std::vector<ProfileHistoryEntry> history;
        for (int number = 0; number < profileCount; ++number) {
            profiles.push_back(sevenLayerProfile(number, mappingsPerLayer));
            for (int version = 0; version < versionsPerProfile; ++version) {
                Profile old = profiles.back();
                old.tapThresholdMilliseconds = 100 + version;
                history.push_back({UUID::random(), old, Date{750000000.0 - version}});
            }
        }
        InMemoryUserDefaults legacy;
        legacy.set(ProfileDefaults::profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles)));
        legacy.set(ProfileDefaults::historyKey, UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(history)));
        store = std::make_unique<SQLiteProfileStore>(folder_ / "profiles.sqlite", legacy, std::move(clock));
        // Observers as the application has them: they read the snapshot.
        for (int i = 0; i < 3; ++i) {
            store->addObserver([this](const ProfileStoreChange&) { benchmark::DoNotOptimize(store->manualProfile()); });
        }
    }
    ~FullLibrary() {
        store.reset();
        std::filesystem::remove_all(folder_);
    }

    std::size_t payloadBytes() const { return store->state().encode().size(); }

    std::unique_ptr<SQLiteProfileStore> store;

private:
    std::filesystem::path folder_;
};

// The same profile with one key of one layer mapped to `key`.
Profile withEditedKey(Profile profile, const char* key) {
    profile.layers[3].mappings["q"] = LayerMapping::action(Action::sendKey(KeyBinding{key, {}}));
    return profile;
}

void run(benchmark::State& state, HistoryClock clock) {
    FullLibrary library(std::move(clock), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Profile original = library.store->profiles()[7];
    const Profile edits[] = {withEditedKey(original, "upArrow"), withEditedKey(original, "downArrow")};
    int next = 0;
    for (auto _ : state) {
        if (!library.store->save(edits[next])) state.SkipWithError("a save failed");
        next ^= 1;
    }
    state.counters["payloadMiB"] = static_cast<double>(library.payloadBytes()) / (1024.0 * 1024.0);
    state.counters["historyEntries"] = static_cast<double>(library.store->state().history.size());
}

// A single-key edit inside a running edit session: no new history entry.
void saveSingleKeyEdit(benchmark::State& state) { run(state, &SQLiteProfileStore::systemNow); }
BENCHMARK(saveSingleKeyEdit)
    ->Unit(benchmark::kMillisecond)
    ->Args({0, fullHistory})
    ->Args({8, fullHistory})
    ->Args({26, fullHistory})
    ->Args({8, 2})
    ->Args({8, 0});

// A single-key edit that starts a checkpoint every time: the replaced version
// goes into the full history, which is trimmed.
void saveSingleKeyEditWithCheckpoint(benchmark::State& state) {
    run(state, [seconds = 760000000.0]() mutable {
        seconds += 31;
        return Date{seconds};
    });
}
BENCHMARK(saveSingleKeyEditWithCheckpoint)->Unit(benchmark::kMillisecond)->Args({8, fullHistory});

// Saving a profile equal to the stored one: nothing is written.
void saveEqualProfile(benchmark::State& state) {
    FullLibrary library(&SQLiteProfileStore::systemNow, static_cast<int>(state.range(0)), fullHistory);
    const Profile stored = library.store->profiles()[7];
    for (auto _ : state) {
        if (library.store->save(stored)) state.SkipWithError("an equal save wrote");
    }
}
BENCHMARK(saveEqualProfile)->Unit(benchmark::kMicrosecond)->Arg(8)->Arg(26);

} // namespace
