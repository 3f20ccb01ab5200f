// SPDX-License-Identifier: MIT
#pragma once

#include "sync/RecordServer.h"
#include "sync/RecordSyncEngineState.h"
#include "sync/SyncRecord.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lorvo {

// Why the server did not save one record.
struct RecordSaveError {
    RecordErrorCode code = RecordErrorCode::internalError;
    std::string description;
    // With serverRecordChanged: the server's version, when it sent one.
    std::optional<SyncRecord> serverRecord;

    friend bool operator==(const RecordSaveError&, const RecordSaveError&) = default;
};

struct FailedRecordSave {
    SyncRecord record;
    RecordSaveError error;

    friend bool operator==(const FailedRecordSave&, const FailedRecordSave&) = default;
};

// What the record engine tells its delegate, one at a time, each awaited.
class RecordSyncEngineEvent {
public:
    enum class Case {
        stateUpdate,
        accountChange,
        fetchedDatabaseChanges,
        fetchedRecordZoneChanges,
        sentRecordZoneChanges
    };

    // The state to store; it goes with every change of tokens or pending saves.
    struct StateUpdate {
        RecordSyncEngineState stateSerialization;
        friend bool operator==(const StateUpdate&, const StateUpdate&) = default;
    };
    // The server answers for another account than the state's, or for none.
    struct AccountChange {
        enum class Kind { signOut, switchAccounts };
        Kind kind = Kind::switchAccounts;
        friend bool operator==(const AccountChange&, const AccountChange&) = default;
    };
    // Zones that are gone: deleted, or made again as a new incarnation.
    struct FetchedDatabaseChanges {
        std::vector<std::string> deletions;
        friend bool operator==(const FetchedDatabaseChanges&, const FetchedDatabaseChanges&) = default;
    };
    // One page of a zone's changes.
    struct FetchedRecordZoneChanges {
        std::vector<SyncRecord> modifications;
        std::vector<SyncRecordID> deletions;
        friend bool operator==(const FetchedRecordZoneChanges&, const FetchedRecordZoneChanges&) = default;
    };
    // What became of one batch of saves.
    struct SentRecordZoneChanges {
        std::vector<SyncRecord> savedRecords;
        std::vector<FailedRecordSave> failedRecordSaves;
        friend bool operator==(const SentRecordZoneChanges&, const SentRecordZoneChanges&) = default;
    };

    static RecordSyncEngineEvent stateUpdate(RecordSyncEngineState state) {
        return RecordSyncEngineEvent(StateUpdate{std::move(state)});
    }
    static RecordSyncEngineEvent accountChange(AccountChange::Kind kind) {
        return RecordSyncEngineEvent(AccountChange{kind});
    }
    static RecordSyncEngineEvent fetchedDatabaseChanges(FetchedDatabaseChanges changes) {
        return RecordSyncEngineEvent(std::move(changes));
    }
    static RecordSyncEngineEvent fetchedRecordZoneChanges(FetchedRecordZoneChanges changes) {
        return RecordSyncEngineEvent(std::move(changes));
    }
    static RecordSyncEngineEvent sentRecordZoneChanges(SentRecordZoneChanges changes) {
        return RecordSyncEngineEvent(std::move(changes));
    }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The payload of the case, or null for another case.
    const StateUpdate* asStateUpdate() const { return std::get_if<StateUpdate>(&value_); }
    const AccountChange* asAccountChange() const { return std::get_if<AccountChange>(&value_); }
    const FetchedDatabaseChanges* asFetchedDatabaseChanges() const {
        return std::get_if<FetchedDatabaseChanges>(&value_);
    }
    const FetchedRecordZoneChanges* asFetchedRecordZoneChanges() const {
        return std::get_if<FetchedRecordZoneChanges>(&value_);
    }
    const SentRecordZoneChanges* asSentRecordZoneChanges() const { return std::get_if<SentRecordZoneChanges>(&value_); }

    friend bool operator==(const RecordSyncEngineEvent&, const RecordSyncEngineEvent&) = default;

private:
    using Value = std::variant<StateUpdate, AccountChange, FetchedDatabaseChanges, FetchedRecordZoneChanges,
                               SentRecordZoneChanges>;
    explicit RecordSyncEngineEvent(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace lorvo
