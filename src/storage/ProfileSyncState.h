// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "model/ProfileError.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/LocalActionTarget.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileStoreSnapshot.h"
#include "storage/QuarantinedRecords.h"
#include "storage/StoredHistory.h"
#include "storage/SyncedProfile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// A record as the transport received it: the name of its server record (the
// profile's id) and its payload, not yet decoded.
struct ReceivedRecord {
    UUID id;
    Bytes payload;

    friend bool operator==(const ReceivedRecord&, const ReceivedRecord&) = default;
};

// The whole persistent state of the profile store, written as one JSON
// document: the library and its selection, the edit history, the machine-local
// halves of Mac actions and the sync bookkeeping. A plain value: the store
// keeps the one in force, and every change is made on a copy that the store
// commits when every step succeeded and drops after an error.
//
// Every profile inside it (the snapshot's and every history entry's) is in
// stripped form; their machine-local parts live in `targets`.
struct ProfileSyncState {
    // 1 or 2; 2 once any profile of the snapshot or the history has gesture
    // mappings (the store's commit raises it and never lowers it).
    std::int64_t schema = 1;
    // Per iCloud account this Mac was connected to before: the compact JSON of
    // the whole state as it stood when the account changed, its own archives
    // emptied. Written on an account switch; nothing reads it back.
    std::map<std::string, Bytes> accountArchives;
    // Received payloads that failed to decode or validate, by profile id.
    QuarantinedRecords quarantined;
    // The profiles in list order and the selected one.
    ProfileStoreSnapshot snapshot;
    // Machine-local halves of file and Shortcut actions, by
    // LocalActionTarget::key; never synced.
    std::map<std::string, LocalActionTarget> targets;
    // Earlier versions, newest first, at most 20 per profile id. A state read
    // from the database reads the versions of a profile when first asked for.
    StoredHistory history;
    // The iCloud account the bookkeeping below belongs to; none until sync was
    // first connected.
    std::optional<std::string> accountID;
    bool enabled = false; // sync is switched on
    // Local changes the server has not confirmed, one per profile id.
    std::map<UUID, SyncedProfile> pending;
    // Per profile id, the version this Mac knows to be on the server.
    std::map<UUID, SyncedProfile> acknowledged;
    // Received records not merged yet, or held back.
    std::map<UUID, SyncedProfile> incoming;
    // Received versions waiting for the user's decision.
    std::map<UUID, ProfileSyncConflict> conflicts;
    // Per profile id, the transport's archived server-side record fields; opaque.
    std::map<UUID, Bytes> serverFields;
    // The sync engine's serialized state; opaque.
    std::optional<Bytes> engineState;
    // When the last sync completed.
    std::optional<Date> lastSyncedAt;

    // The state of an empty database: schema 1, the given snapshot, nothing
    // else (no account, sync off).
    static ProfileSyncState initial(ProfileStoreSnapshot snapshot);

    // Throws, in this order: invalidDocument for a schema other than 1 or 2; the
    // snapshot's error; for `pending`, `acknowledged` and `incoming` in turn,
    // invalidDocument for a key that is not its record's id, then the record's
    // error; the same for `conflicts` and their remote records; the first
    // ProfileError of the history in list order. The opaque fields, the
    // archives, the quarantine and the targets are not examined.
    void validate() const;

    // The payload form: UUID-keyed maps as flat arrays alternating key and
    // value, text-keyed maps as objects, absent optional values left out.
    // Reading fails as a whole on any broken rule (DecodingError, or the
    // snapshot's and history's own errors, which validate while reading).
    static ProfileSyncState fromJson(const JsonReader& reader);
    Json toJson() const;
    // The payload bytes, written by the shared encoder.
    Bytes encode() const;
    static ProfileSyncState decode(std::string_view payload);
    // A payload decoded and validated: the outcome of `decode` and then
    // `validate`, without checking again what reading checked already (the
    // snapshot and the history profiles).
    static ProfileSyncState decodeValidated(std::string_view payload);

    // ---- Machine-local action targets

    // `profile` in stripped form: every file action gets a local id (a fresh
    // one when it has none) and an empty bookmark, every Shortcut action a
    // local id. Writes the machine-local parts into `targets`: a non-empty
    // bookmark with the file's name, and every Shortcut's identifier and name.
    // The stored profile keeps what was stored first under a local id (a
    // file's name, a Shortcut's identifier and name), so it reads the previous
    // version of the same profile from `snapshot`: call it on a working state
    // whose snapshot is still the one before the change. Entries are never
    // removed from `targets`.
    Profile detachLocalTargets(const Profile& profile);
    // A stored profile in public form, with this Mac's targets put back; an
    // action without an entry keeps its stored values (a file then has no
    // bookmark until it is picked again here).
    Profile attachLocalTargets(const Profile& profile) const;

    // ---- Merging (main thread only; none of these touches the database)

    // Pending records for every profile that was added, removed, changed or
    // moved between `previous` and the current `snapshot` (stripped form),
    // each with a fresh revision and the profile's new index (a removed
    // profile's old index).
    void recordLocalChanges(const ProfileStoreSnapshot& previous);
    // Puts `profile` (stripped form) at the front of the history unless the
    // newest entry of its id already equals it; keeps the 20 newest of that id.
    void appendHistory(const Profile& profile, Date savedAt);
    // The server saved `record`: it becomes the acknowledged version, and the
    // pending record is dropped when it is that same revision.
    void markSent(const SyncedProfile& record);
    // Received records kept in the quarantine only for a name that breaks the
    // rules of ProfileNames, with the rule each breaks.
    using MisnamedRecords = std::map<UUID, ProfileError>;

    // Decodes a batch of received payloads: each valid record goes to
    // `incoming` (and ends the quarantine of its id), each payload that does not
    // decode, names another profile, fails validation or has a name that breaks
    // the rules of ProfileNames goes to `quarantined` under its record's id. One
    // unusable payload never stops the batch. Returns the batch's records kept
    // for their names.
    MisnamedRecords receive(const std::vector<ReceivedRecord>& records);
    // Merges every record of `incoming` in the order of their ids: echoes and
    // known versions are acknowledged or dropped, a clash with a pending change
    // or a deletion of the selected profile becomes a conflict, a change of the
    // `deferring` profile stays in `incoming`, everything else is applied.
    // Then sorts the profiles into the synced order. `now` dates the history
    // entries of replaced local versions. Throws the first error of
    // `applyRemote`; the state is then partly merged and must be dropped.
    void applyIncoming(std::optional<UUID> deferring, const HistoryClock& now);
    // Replaces the local version of `record.id` by the record's profile (or
    // removes it for a deletion), at min(position, count); a differing local
    // version goes into the history, dated by `now`. Throws
    // ProfileSyncError::unresolvedConflict when the selected profile would be
    // gone; the state is then unchanged.
    void applyRemote(const SyncedProfile& record, const HistoryClock& now);
    // Moves every quarantined payload that now decodes, names its own profile
    // and validates, names included, to `incoming`; the others stay. Never
    // fails. Returns the records that stay for their names.
    MisnamedRecords retryQuarantined();
    // For another account than `accountID`: archives the state under the old
    // account (when there was one) and clears the bookkeeping (pending,
    // acknowledged, incoming, conflicts, server fields, quarantine, engine state,
    // last-sync date). The same account changes nothing. Throws EncodingError
    // when the archive cannot be written; the state is then unchanged.
    void switchAccount(const std::string& account);
    // Forgets the acknowledged records and server fields of profiles that the
    // server no longer holds, then `enqueueUnsynced`.
    void pruneUnknownRecords(const std::set<UUID>& serverIDs);
    // Pending records for local profiles that have none and whose content
    // differs from the acknowledged version (or that have none).
    void enqueueUnsynced();

    friend bool operator==(const ProfileSyncState&, const ProfileSyncState&) = default;
};

} // namespace lorvo
