// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Error.h"
#include "platform/Scheduler.h"
#include "sync/Task.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// The codes of record-server failures that the record engine and the profile
// transport tell apart. Servers may answer other codes too; they count as
// "other failures".
enum class RecordErrorCode : int {
    internalError = 1,
    networkUnavailable = 3,
    networkFailure = 4,
    serviceUnavailable = 6,
    requestRateLimited = 7,
    notAuthenticated = 9,
    unknownItem = 11,
    serverRecordChanged = 14,
    zoneBusy = 23,
    zoneNotFound = 26,
    accountTemporarilyUnavailable = 36,
};

// A server call that failed as a whole; `what()` is the server's description.
class RecordServerError : public Error {
public:
    RecordServerError(RecordErrorCode code, const std::string& description) : Error(description), code_(code) {}
    RecordErrorCode code() const { return code_; }

private:
    RecordErrorCode code_;
};

enum class AccountStatus { couldNotDetermine, available, restricted, noAccount, temporarilyUnavailable };

// Whom the server answers for.
struct ServerAccount {
    AccountStatus status = AccountStatus::couldNotDetermine;
    // The account's identifier; set when the status is `available`.
    std::string identifier;
    // Names the server itself (the address the user's setting names): the
    // same identifier on another server is another account.
    std::string server;

    friend bool operator==(const ServerAccount&, const ServerAccount&) = default;
};

// One zone of a library. A zone that is deleted and made again is a new
// incarnation; its change sequence starts over.
struct RecordZoneState {
    std::string name;
    std::string incarnation;
    // The sequence of the zone's last committed change; 0 before the first.
    std::int64_t lastSequence = 0;

    friend bool operator==(const RecordZoneState&, const RecordZoneState&) = default;
};

// A record as the server holds it.
struct StoredRecord {
    std::string recordName;
    std::string recordType;
    // Changes with every save; a save names the tag it read to prove it saw
    // the latest version.
    std::string changeTag;
    // The record's payload field, or none when it has none. At most the
    // caller's read limit of bytes of it: an oversize payload is cut there.
    std::optional<Bytes> payload;
    // The whole payload's length on the server (0 without a payload), known
    // before any of it is read.
    std::size_t payloadLength = 0;

    friend bool operator==(const StoredRecord&, const StoredRecord&) = default;
};

// One entry of a zone's changes: the record's latest state.
struct RecordChange {
    std::int64_t sequence = 0;
    std::string recordName;
    // The record as it is now; none when it was deleted.
    std::optional<StoredRecord> record;

    friend bool operator==(const RecordChange&, const RecordChange&) = default;
};

struct FetchLimits {
    std::size_t maximumChanges = 50;
    // Payload bytes held in one page; a page holds at least one change.
    std::size_t maximumBytes = std::size_t{8} * 1024 * 1024;
    // No more of one payload is ever read: enough for any payload that can be
    // accepted (at most 899,999 bytes) and to tell that a longer one is too long.
    std::size_t payloadReadLimit = 900'000;
};

// The changes of one zone after a sequence, oldest first.
struct ChangePage {
    std::vector<RecordChange> changes;
    // The sequence to continue from: the last change of this page, or the
    // requested one when the page is empty.
    std::int64_t lastSequence = 0;
    bool moreComing = false;
};

// One record to save.
struct RecordSave {
    std::string recordName;
    std::string recordType;
    // The tag of the version this save replaces; none for a new record.
    std::optional<std::string> expectedChangeTag;
    std::optional<Bytes> payload;
};

// Why one record of a batch was not saved.
struct RecordSaveFailure {
    RecordErrorCode code = RecordErrorCode::internalError;
    std::string description;
    // With serverRecordChanged: the version the server holds, when it has one.
    std::optional<StoredRecord> serverRecord;
};

struct RecordSaveOutcome {
    std::string recordName;
    // The new tag of a saved record; empty when it failed.
    std::string changeTag;
    std::optional<RecordSaveFailure> failure;
};

struct SaveAnswer {
    // The incarnation of the zone the records were saved in.
    std::string incarnation;
    // One per save, in the order of the saves.
    std::vector<RecordSaveOutcome> outcomes;
};

// A record server as the record engine sees it: the library of one account in
// one namespace (the container identifier names it, so builds with different
// identifiers never share a library), made of zones of records. Every
// operation is asynchronous and answers on the main thread; an implementation
// that talks to a remote server does its blocking work on a background queue.
// Failures of a whole call throw RecordServerError. Everything that comes
// back is remote data: callers check it before they trust it.
class RecordServer {
public:
    virtual ~RecordServer() = default;

    // Whom the server answers for. Unreachable: `temporarilyUnavailable`.
    virtual Task<ServerAccount> account() = 0;
    // The library's zones.
    virtual Task<std::vector<RecordZoneState>> zones() = 0;
    // Makes the zone when it is missing (a new incarnation) and answers its state.
    virtual Task<RecordZoneState> saveZone(std::string zoneName) = 0;
    // The changes of the zone's `incarnation` after `afterSequence`, in
    // sequence order, within `limits`: each record once, in its latest state,
    // deletions included. The zone missing or of another incarnation throws
    // zoneNotFound.
    virtual Task<ChangePage> fetchChanges(std::string zoneName, std::string incarnation, std::int64_t afterSequence,
                                          FetchLimits limits) = 0;
    // Saves the records in one transaction: each save is checked on its own
    // (a stale or missing tag refused with the server's version, a tag for a
    // missing record refused), and those that pass are committed together,
    // each with the next change sequence, or none is. Server records in the
    // answer hold at most `payloadReadLimit` bytes of payload. The zone
    // missing throws zoneNotFound.
    virtual Task<SaveAnswer> saveRecords(std::string zoneName, std::vector<RecordSave> saves,
                                         std::size_t payloadReadLimit) = 0;
    // Calls `onNotice` on the main thread whenever a change by someone else
    // was committed to this library, until the handle is dropped. Notices may
    // come in bursts.
    virtual TimerHandle watchChanges(std::function<void()> onNotice) = 0;
};

} // namespace lorvo
