// SPDX-License-Identifier: MIT
#include "LibraryWorkloads.h"

#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileDefaults.h"

#include <benchmark/benchmark.h>

namespace lorvo::bench {

// Builds the profiles and databases the benchmarks work on. seedLibrary puts the profiles from
// sevenLayerProfile, with made-up histories, into in-memory legacy defaults and lets the store's
// constructor bring them into the database file. FullLibrary ties such a store to a temporary
// folder of its own, and withEditedKey gives a changed copy of a profile to save.
Profile sevenLayerProfile(int number, int mappingsPerLayer) {
    Profile profile = Profile::stackedPreset().duplicated("Profile " + std::to_string(number));
    // Only the preset's first layer stays, so the six layers pushed below take indexes 1 to 6.
    profile.layers.resize(1);
    const TriggerKey triggers[] = {TriggerKey::capsLock(),    TriggerKey::function(),     TriggerKey::rightCommand(),
                                   TriggerKey::rightOption(), TriggerKey::rightControl(), TriggerKey::rightShift()};
    for (int index = 0; index < 6; ++index) {
        Layer layer = Layer::make(index + 1);
        layer.trigger = LayerTrigger{triggers[index], {}};
        // A count of 26 maps "a" to "z"; keep it at 26 or less, so that the keys stay letters.
        for (char key = 'a'; key < 'a' + mappingsPerLayer; ++key) {
            layer.mappings[std::string(1, key)] =
                LayerMapping::action(Action::sendKey(KeyBinding{"leftArrow", {Modifier::shift, Modifier::option}}));
        }
        profile.layers.push_back(std::move(layer));
    }
    return profile;
}

std::unique_ptr<SQLiteProfileStore> seedLibrary(const std::filesystem::path& file, HistoryClock clock,
                                                int mappingsPerLayer, int versionsPerProfile, int profileCount) {
    std::vector<Profile> profiles;
    std::vector<ProfileHistoryEntry> history;
    for (int number = 0; number < profileCount; ++number) {
        profiles.push_back(sevenLayerProfile(number, mappingsPerLayer));
        for (int version = 0; version < versionsPerProfile; ++version) {
            Profile old = profiles.back();
            // Versions differ in threshold and date: three of them get 100, 101 and 102, with
            // dates falling by one, so version 0 is the newest.
            old.tapThresholdMilliseconds = 100 + version;
            history.push_back({UUID::random(), old, Date{750000000.0 - version}});
        }
    }
    InMemoryUserDefaults legacy;
    legacy.set(ProfileDefaults::profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles)));
    legacy.set(ProfileDefaults::historyKey, UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(history)));
    return std::make_unique<SQLiteProfileStore>(file, legacy, std::move(clock));
}

FullLibrary::FullLibrary(HistoryClock clock, int mappingsPerLayer, int versionsPerProfile, int profileCount)
    : folder_(std::filesystem::temp_directory_path() / ("lorvo-bench-" + UUID::random().uuidString())) {
    store =
        seedLibrary(folder_ / "profiles.sqlite", std::move(clock), mappingsPerLayer, versionsPerProfile, profileCount);
    for (int i = 0; i < 3; ++i) {
        store->addObserver([this](const ProfileStoreChange&) { benchmark::DoNotOptimize(store->manualProfile()); });
    }
}

FullLibrary::~FullLibrary() {
    // The store closes its database before the folder goes; left to member destruction, it would
    // still be open during remove_all.
    store.reset();
    std::filesystem::remove_all(folder_);
}

Profile withEditedKey(Profile profile, const char* key) {
    // Needs at least four layers. "q" is the 17th letter, so with fewer than 17 mappings a layer
    // this adds a key instead of replacing one.
    profile.layers[3].mappings["q"] = LayerMapping::action(Action::sendKey(KeyBinding{key, {}}));
    return profile;
}

} // namespace lorvo::bench
