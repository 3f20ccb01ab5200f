// SPDX-License-Identifier: MIT
#include "storage/ProfileHistoryStore.h"

#include <algorithm>
#include <map>

namespace lorvo {
namespace {

// Selects and orders history entries by profile id and save date, working on plain lists without
// touching storage. The functions agree on ties: entries with equal dates keep their list order,
// which is why the sort is stable.
void sortNewestFirst(std::vector<ProfileHistoryEntry>& entries) {
    std::ranges::stable_sort(
        entries, [](const ProfileHistoryEntry& a, const ProfileHistoryEntry& b) { return a.savedAt > b.savedAt; });
}

} // namespace

std::vector<ProfileHistoryEntry> historyEntries(const std::vector<ProfileHistoryEntry>& entries,
                                                const UUID& profileID) {
    std::vector<ProfileHistoryEntry> result;
    for (const ProfileHistoryEntry& entry : entries) {
        if (entry.profile.id == profileID) result.push_back(entry);
    }
    sortNewestFirst(result);
    return result;
}

const ProfileHistoryEntry* newestHistoryEntry(const std::vector<ProfileHistoryEntry>& entries, const UUID& profileID) {
    const ProfileHistoryEntry* newest = nullptr;
    for (const ProfileHistoryEntry& entry : entries) {
        if (entry.profile.id != profileID) continue;
        // Strictly greater, so the first of equal dates wins and the result matches the first
        // element of `historyEntries`.
        if (!newest || entry.savedAt > newest->savedAt) newest = &entry;
    }
    return newest;
}

std::vector<ProfileHistoryEntry> trimHistory(std::vector<ProfileHistoryEntry> entries) {
    sortNewestFirst(entries);
    std::map<UUID, int> kept;
    std::vector<ProfileHistoryEntry> result;
    for (ProfileHistoryEntry& entry : entries) {
        // A profile id seen for the first time starts at zero. With 22 entries for one profile the
        // two oldest are skipped, and other profiles' counts are unaffected.
        int& count = kept[entry.profile.id];
        if (count >= ProfileHistoryStore::entriesKeptPerProfile) continue;
        ++count;
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace lorvo
