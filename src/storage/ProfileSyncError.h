// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// Failures of reading profile data from outside (documents, synced records)
// and of keeping the stored state; `what()` is the message shown to the user.
class ProfileSyncError : public Error {
public:
    enum class Case { invalidDocument, storageUnavailable, accountChanged, unresolvedConflict };

    // "A profile could not be read. Update Lorvo before trying again."
    static ProfileSyncError invalidDocument() { return ProfileSyncError(Case::invalidDocument); }
    // The same case with a text of its own, for data that cannot be read for a
    // reason the user can act on (a sync server set up by a newer version).
    static ProfileSyncError invalidDocument(const std::string& message) {
        return ProfileSyncError(Case::invalidDocument, message);
    }
    // "Lorvo could not save your profiles. Your existing data has been kept."
    static ProfileSyncError storageUnavailable() { return ProfileSyncError(Case::storageUnavailable); }
    // The same, for a failure of the database, whose result code and message
    // it keeps for the log and the start-up alert's detail (the text above
    // stays what the user reads).
    static ProfileSyncError storageUnavailable(int sqliteResultCode, std::string sqliteMessage);
    // The same with a text of its own, for a cause the user can mend.
    static ProfileSyncError storageUnavailable(int sqliteResultCode, std::string sqliteMessage,
                                               const std::string& message);
    // "The account on the sync server changed. Connect sync again to review your profiles."
    static ProfileSyncError accountChanged() { return ProfileSyncError(Case::accountChanged); }
    // "Review the conflicting versions before syncing this profile."
    static ProfileSyncError unresolvedConflict() { return ProfileSyncError(Case::unresolvedConflict); }

    Case kind() const { return case_; }
    // Why the database failed: SQLite's result code and message; none when no database call failed.
    std::optional<int> sqliteResultCode() const { return sqliteResultCode_; }
    const std::string& sqliteMessage() const { return sqliteMessage_; }

    friend bool operator==(const ProfileSyncError& a, const ProfileSyncError& b) { return a.case_ == b.case_; }

private:
    explicit ProfileSyncError(Case kind);
    ProfileSyncError(Case kind, const std::string& message);

    Case case_;
    std::optional<int> sqliteResultCode_;
    std::string sqliteMessage_;
};

} // namespace lorvo

template <> struct std::hash<lorvo::ProfileSyncError> {
    std::size_t operator()(const lorvo::ProfileSyncError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
