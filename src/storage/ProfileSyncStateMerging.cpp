// SPDX-License-Identifier: MIT
// The rules that change the sync bookkeeping: local changes, history appends,
// acknowledgements, received records, conflicts, account switches, pruning.
#include "storage/ProfileSyncState.h"

#include "model/ProfileError.h"
#include "storage/ProfileHistoryStore.h"
#include "storage/ProfileSyncError.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <unordered_map>

namespace lorvo {
namespace {

// The pointer leads into the map itself, so it must not be used after that entry is erased. Null
// means the map holds no record for the id, which callers treat as a case of its own.
const SyncedProfile* recordOf(const std::map<UUID, SyncedProfile>& records, const UUID& id) {
    const auto found = records.find(id);
    return found == records.end() ? nullptr : &found->second;
}

// Where a profile stands in a list and which one it is. `profile` points into the list that was
// indexed, so an Indexed is usable only while that list is alive and unchanged.
struct Indexed {
    std::int64_t index;
    const SharedProfile* profile;
};

// Lets the two lists be compared by id without a nested search. If an id occurred twice,
// try_emplace would keep its first position.
std::unordered_map<UUID, Indexed> indexByID(const ProfileList& profiles) {
    std::unordered_map<UUID, Indexed> result;
    result.reserve(profiles.size());
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        result.try_emplace(profiles[i].id, Indexed{static_cast<std::int64_t>(i), &profiles.shared(i)});
    }
    return result;
}

// A received payload as a usable record of `id`, or none, and then the
// broken name rule when that is all that keeps it out.
struct Reading {
    std::optional<SyncedProfile> record;
    // Never set together with `record`. When both are empty, the payload does not decode, belongs
    // to another id or fails validation.
    std::optional<ProfileError> misnamed;
};

// The steps run from decoding to names, so a name error is reported only for a record that passed
// every other check. A ProfileError from `validate` lands in the outer catch and therefore does
// not count as misnamed. A deletion carries no profile and skips the name check.
Reading usableRecord(const UUID& id, const Bytes& payload) {
    try {
        SyncedProfile record = SyncedProfile::decode(payload);
        if (record.id != id) return {};
        record.validate();
        if (record.profile) {
            try {
                record.profile->validateNames();
            } catch (const ProfileError& error) {
                return {std::nullopt, error};
            }
        }
        return {std::move(record), std::nullopt};
    } catch (const std::exception&) {
        // Whatever the reason, the payload waits in the quarantine.
        return {};
    }
}

} // namespace

// A position is part of a record, so a shift alone is a change. Removing A from [A, B, C] yields
// three pending records: a deletion of A at 0, B at 0 and C at 1. Swapping A and B yields two, and
// C stays untouched.
void ProfileSyncState::recordLocalChanges(const ProfileStoreSnapshot& previous) {
    const auto record = [&](const UUID& id, const Indexed* old, const Indexed* now) {
        std::int64_t recordSchema = SyncedProfile::plainSchema;
        // The schema starts from the highest one that the profile's earlier records used, so it
        // never drops: a profile that loses its last gesture mapping keeps the schema of its
        // previous record.
        for (const SyncedProfile* earlier : {recordOf(pending, id), recordOf(acknowledged, id)}) {
            if (earlier) recordSchema = std::max(recordSchema, earlier->schema);
        }
        SyncedProfile changed;
        changed.id = id;
        changed.revision = UUID::random();
        if (now) {
            changed.profile = **now->profile;
            changed.position = now->index;
            if (changed.profile->hasGestures()) recordSchema = std::max(recordSchema, SyncedProfile::gestureSchema);
        } else {
            // No current entry means a deletion: `profile` stays empty, and the old index is the
            // only position left to report.
            changed.position = old->index;
        }
        changed.schema = recordSchema;
        // Replaces an older pending change of the same profile. Because the revision is new, a
        // late confirmation of the older one in `markSent` does not remove this record.
        pending.insert_or_assign(id, std::move(changed));
    };
    const ProfileList& was = previous.profiles;
    const ProfileList& is = snapshot.profiles;
    if (was.size() == is.size() && std::ranges::equal(was, is, {}, &Profile::id, &Profile::id)) {
        // Nothing added, removed or moved (an edit): only the replaced profiles changed.
        for (std::size_t i = 0; i < is.size(); ++i) {
            if (sameProfile(was.shared(i), is.shared(i))) continue;
            const Indexed now{static_cast<std::int64_t>(i), &is.shared(i)};
            record(is[i].id, &now, &now);
        }
        return;
    }
    const std::unordered_map<UUID, Indexed> before = indexByID(was);
    const std::unordered_map<UUID, Indexed> after = indexByID(is);
    // Each id once, in no particular order: the profiles of the new list,
    // then those that only the old list has.
    for (const auto& [id, now] : after) {
        // Skipped only when both the index and the content are unchanged. An id missing from the
        // old list is a new profile and gets recorded.
        const auto old = before.find(id);
        if (old != before.end() && old->second.index == now.index && sameProfile(*old->second.profile, *now.profile)) {
            continue;
        }
        record(id, old == before.end() ? nullptr : &old->second, &now);
    }
    for (const auto& [id, old] : before) {
        if (!after.contains(id)) record(id, &old, nullptr);
    }
}

// Only the newest entry is compared, so going from version A to B and back to A is kept as three
// entries, while saving A twice in a row adds one. Trimming comes after the insertion, so a new
// entry pushes out the oldest one of the same id once the limit is reached.
void ProfileSyncState::appendHistory(const Profile& profile, Date savedAt) {
    const std::vector<HistoryItem> kept = history.itemsOf(profile.id);
    if (!kept.empty() && kept.front().entry->profile == profile) return;
    history.prepend(ProfileHistoryEntry{UUID::random(), profile, savedAt});
    history.trim(profile.id, ProfileHistoryStore::entriesKeptPerProfile);
}

void ProfileSyncState::markSent(const SyncedProfile& record) {
    acknowledged.insert_or_assign(record.id, record);
    // A different revision means that the profile changed again after `record` was made. That
    // later change must stay pending, or it would never be sent.
    if (const SyncedProfile* waiting = recordOf(pending, record.id); waiting && waiting->revision == record.revision) {
        pending.erase(record.id);
    }
}

// Records are handled in batch order, so for a repeated id the last payload decides whether the id
// is reported as misnamed. That is why both branches also clear an earlier entry from `misnamed`.
ProfileSyncState::MisnamedRecords ProfileSyncState::receive(const std::vector<ReceivedRecord>& records) {
    MisnamedRecords misnamed;
    for (const ReceivedRecord& received : records) {
        Reading reading = usableRecord(received.id, received.payload);
        if (reading.record) {
            // A readable newer record supersedes a payload quarantined before,
            // which must not come back later over it.
            quarantined.erase(received.id);
            misnamed.erase(received.id);
            incoming.insert_or_assign(received.id, std::move(*reading.record));
        } else {
            quarantined.put(received.id, received.payload);
            if (reading.misnamed)
                misnamed.insert_or_assign(received.id, *reading.misnamed);
            else
                misnamed.erase(received.id);
        }
    }
    return misnamed;
}

void ProfileSyncState::applyIncoming(std::optional<UUID> deferring, const HistoryClock& now) {
    // UUIDs order as their upper-case text does (digits before letters), so
    // the map's order is the order of the ids' text.
    std::vector<SyncedProfile> records;
    // Works on copies, because the loop erases from `incoming` while it runs and the lambdas still
    // read the record after its map entry is gone.
    records.reserve(incoming.size());
    for (const auto& [id, record] : incoming) records.push_back(record);

    // Settles a record that matches the pending change: the server's version becomes the known
    // one, and nothing is left to send, merge or decide for this id.
    const auto acknowledge = [this](const SyncedProfile& record) {
        pending.erase(record.id);
        acknowledged.insert_or_assign(record.id, record);
        incoming.erase(record.id);
        conflicts.erase(record.id);
    };
    // The pending change and the acknowledged version are left as they are, so neither side is
    // lost before the user decides.
    const auto conflict = [this](const SyncedProfile& record) {
        conflicts.insert_or_assign(record.id, ProfileSyncConflict{record});
        incoming.erase(record.id);
    };

    for (const SyncedProfile& record : records) {
        // Both lookups matter: `known` tells whether the server's version is news at all, and the
        // pending record tells whether this Mac has a change of its own that could clash with it.
        const SyncedProfile* known = recordOf(acknowledged, record.id);
        const bool isKnownVersion = known && known->revision == record.revision;
        if (const SyncedProfile* local = recordOf(pending, record.id)) {
            // Either this is the pending change coming back, or another Mac made the very same
            // change under its own revision. Two deletions at the same position match as well,
            // since both profiles are empty.
            if (local->revision == record.revision ||
                (local->profile == record.profile && local->position == record.position)) {
                acknowledge(record);
            } else if (isKnownVersion) {
                // The server still has the version that the local change was based on. It brings
                // nothing new, so the record is dropped and the change stays pending.
                incoming.erase(record.id);
            } else {
                conflict(record);
            }
            continue;
        }
        if (isKnownVersion) {
            incoming.erase(record.id);
        } else if (record.isDeletion() && record.id == snapshot.manualProfileID) {
            // Deleting the profile in use needs the user's decision.
            conflict(record);
        } else if (deferring && *deferring == record.id) {
            // The record stays in `incoming` and is looked at again by the next call, which may
            // then apply it.
            continue;
        } else {
            // Must come before the bookkeeping: if it throws, this record is not yet marked as
            // acknowledged.
            applyRemote(record, now);
            acknowledged.insert_or_assign(record.id, record);
            conflicts.erase(record.id);
            incoming.erase(record.id);
        }
    }

    // The synced order: by the position of the pending record, else of the
    // acknowledged one, else the current index; equal positions by id.
    std::vector<std::tuple<std::int64_t, UUID, std::size_t>> order;
    order.reserve(snapshot.profiles.size());
    for (std::size_t i = 0; i < snapshot.profiles.size(); ++i) {
        const UUID& id = snapshot.profiles[i].id;
        // With the list [A, B, C], A pending at 2, B acknowledged at 0 and C without any record,
        // the positions are 2, 0 and 2. B comes first, and A and C share position 2, so the
        // smaller id goes ahead.
        std::int64_t position = static_cast<std::int64_t>(i);
        if (const SyncedProfile* local = recordOf(pending, id)) {
            position = local->position;
        } else if (const SyncedProfile* server = recordOf(acknowledged, id)) {
            position = server->position;
        }
        order.emplace_back(position, id, i);
    }
    // Tuples compare by position, then by id, so Macs holding the same positions arrive at the
    // same order. The index comes last and serves to find the profile in the old list.
    std::ranges::sort(order);
    ProfileList sorted;
    sorted.reserve(order.size());
    for (const auto& [position, id, index] : order) sorted.push_back(snapshot.profiles.shared(index));
    snapshot.profiles = std::move(sorted);
}

void ProfileSyncState::applyRemote(const SyncedProfile& record, const HistoryClock& now) {
    // The new list is built on the side and put in place at the end, so the throw below leaves the
    // state unchanged.
    std::vector<SharedProfile> profiles;
    profiles.reserve(snapshot.profiles.size() + 1);
    for (const SharedProfile& profile : snapshot.profiles.shared()) {
        if (profile->id != record.id) profiles.push_back(profile);
    }
    if (record.profile) {
        // Validation keeps positions at 0 or more; a record that skipped it
        // still lands inside the list.
        const std::int64_t position =
            std::clamp<std::int64_t>(record.position, 0, static_cast<std::int64_t>(profiles.size()));
        // The position counts in the list without the old version. For [A, B, C] and a record of A
        // at 2, the rest is [B, C] and the result [B, C, A]; a position of 7 is clamped to 2 and
        // gives the same.
        profiles.insert(profiles.begin() + position, shareProfile(*record.profile));
    }
    if (std::ranges::none_of(profiles, [&](const SharedProfile& p) { return p->id == snapshot.manualProfileID; })) {
        throw ProfileSyncError::unresolvedConflict();
    }
    // `local` points into the snapshot, so the old version must be saved before the list is
    // replaced. A record that only moves the profile has equal content and adds no history entry.
    if (const Profile* local = snapshot.profile(record.id); local && (!record.profile || *record.profile != *local)) {
        appendHistory(*local, now());
    }
    snapshot.profiles = ProfileList(std::move(profiles));
}

ProfileSyncState::MisnamedRecords ProfileSyncState::retryQuarantined() {
    MisnamedRecords misnamed;
    // Ids are collected first, because erasing from the quarantine replaces the entries this loop
    // is walking over.
    std::vector<UUID> recovered;
    for (const auto& [id, payload] : quarantined) {
        Reading reading = usableRecord(id, payload);
        if (reading.record) {
            incoming.insert_or_assign(id, std::move(*reading.record));
            recovered.push_back(id);
        } else if (reading.misnamed) {
            misnamed.insert_or_assign(id, *reading.misnamed);
        }
    }
    for (const UUID& id : recovered) quarantined.erase(id);
    return misnamed;
}

// Profiles, history, targets and the `enabled` flag carry over to the new account; only what
// describes the old server's contents is cleared.
void ProfileSyncState::switchAccount(const std::string& account) {
    if (accountID == account) return;
    if (accountID) {
        ProfileSyncState archived = *this;
        // Without this, each archive would contain all earlier ones: after switching from A to B
        // to C, the archive of B would hold the one of A again.
        archived.accountArchives.clear();
        // Encoding may throw, so it happens before anything in this state is changed.
        const std::string text = JsonText::encodeCompact(archived.toJson());
        accountArchives.insert_or_assign(*accountID, Bytes(text.begin(), text.end()));
    }
    pending.clear();
    acknowledged.clear();
    incoming.clear();
    conflicts.clear();
    serverFields.clear();
    quarantined.clear();
    engineState.reset();
    lastSyncedAt.reset();
    accountID = account;
}

void ProfileSyncState::pruneUnknownRecords(const std::set<UUID>& serverIDs) {
    // The ids are gathered up front since the loop erases from both maps, and an id may be present
    // in just one of them.
    std::set<UUID> believed;
    for (const auto& [id, record] : acknowledged) believed.insert(id);
    for (const auto& [id, fields] : serverFields) believed.insert(id);
    for (const UUID& id : believed) {
        if (serverIDs.contains(id)) continue;
        acknowledged.erase(id);
        serverFields.erase(id);
    }
    // A local profile whose acknowledged record was just forgotten now counts as unsynced and is
    // queued for upload, unless a change of it is already pending.
    enqueueUnsynced();
}

void ProfileSyncState::enqueueUnsynced() {
    for (std::size_t i = 0; i < snapshot.profiles.size(); ++i) {
        const Profile& profile = snapshot.profiles[i];
        if (pending.contains(profile.id)) continue;
        const SyncedProfile* known = recordOf(acknowledged, profile.id);
        // Compares content only, so a profile that merely sits at another index is not queued
        // here. An acknowledged deletion has no profile and never equals a local one, so that
        // profile is queued again.
        if (known && known->profile == profile) continue;
        std::int64_t recordSchema = known ? known->schema : SyncedProfile::plainSchema;
        if (profile.hasGestures()) recordSchema = std::max(recordSchema, SyncedProfile::gestureSchema);
        pending.insert_or_assign(profile.id, SyncedProfile{.schema = recordSchema,
                                                           .id = profile.id,
                                                           .revision = UUID::random(),
                                                           .profile = profile,
                                                           .position = static_cast<std::int64_t>(i)});
    }
}

} // namespace lorvo
