// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryError.h"

#include <expected>
#include <vector>

namespace lorvo {

// The edit history of a store's profiles: a short list of earlier versions of
// each profile. A store hands out the same history object every time.
class ProfileHistoryStore {
public:
    // At most this many entries are kept per profile, the newest ones.
    static constexpr int entriesKeptPerProfile = 20;

    virtual ~ProfileHistoryStore() = default;

    // The entries of that profile, newest first by `savedAt`, entries with equal
    // dates in stored order; an id without entries gives an empty list. Fails
    // only when the stored history cannot be read.
    virtual std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>
    entries(const UUID& profileID) const = 0;
    // Keeps `version` as a new entry when the checkpoint policy starts a
    // checkpoint for its id (always when forced) and the newest entry of that
    // profile does not already hold an equal profile. False only when the
    // version cannot be kept: unreadable history, invalid profile, failed write.
    virtual bool record(const Profile& version, bool forceCheckpoint) = 0;
    // Drops every entry of that profile; the others keep their order. True when
    // there was nothing to drop; false when the history cannot be read or written.
    virtual bool removeHistory(const UUID& profileID) = 0;
    // Forgets every checkpoint session, so the next change of any profile keeps a version.
    virtual void resetSessions() = 0;
};

// The entries of one profile from a stored list, newest first, equal dates
// in list order.
std::vector<ProfileHistoryEntry> historyEntries(const std::vector<ProfileHistoryEntry>& entries, const UUID& profileID);

// The newest entry of one profile in a stored list: the greatest `savedAt`,
// the first in list order among equal dates; null when it has none.
const ProfileHistoryEntry* newestHistoryEntry(const std::vector<ProfileHistoryEntry>& entries, const UUID& profileID);

// The same entries newest first (a stable sort by `savedAt`), keeping the
// newest `ProfileHistoryStore::entriesKeptPerProfile` of each profile id.
std::vector<ProfileHistoryEntry> trimHistory(std::vector<ProfileHistoryEntry> entries);

} // namespace lorvo
