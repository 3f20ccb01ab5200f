// SPDX-License-Identifier: MIT
#pragma once

#include "model/Profile.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/SQLiteProfileStore.h"

#include <filesystem>
#include <memory>

namespace lorvo::bench {

// As many versions as the history keeps of each profile.
constexpr int fullHistory = 20;

// A profile of a base layer and six triggered layers, each with
// `mappingsPerLayer` key mappings.
Profile sevenLayerProfile(int number, int mappingsPerLayer);

// Writes a database at `file` holding `profileCount` seven-layer profiles
// (`mappingsPerLayer` key mappings in each triggered layer) with
// `versionsPerProfile` history versions each, through the one-time migration,
// and returns the store over it.
std::unique_ptr<SQLiteProfileStore> seedLibrary(const std::filesystem::path& file, HistoryClock clock,
                                                int mappingsPerLayer, int versionsPerProfile, int profileCount);

// A database on a real file holding `profileCount` seven-layer profiles and
// their histories, reached through the one-time migration so that the setup
// itself costs one save. Three observers read the snapshot after each commit,
// as the application has them.
class FullLibrary {
public:
    FullLibrary(HistoryClock clock, int mappingsPerLayer, int versionsPerProfile, int profileCount = 50);
    ~FullLibrary();
    FullLibrary(const FullLibrary&) = delete;
    FullLibrary& operator=(const FullLibrary&) = delete;

    std::size_t payloadBytes() const { return store->state().encode().size(); }

    std::unique_ptr<SQLiteProfileStore> store;

private:
    std::filesystem::path folder_;
};

// The same profile with one key of one layer mapped to `key`.
Profile withEditedKey(Profile profile, const char* key);

} // namespace lorvo::bench
