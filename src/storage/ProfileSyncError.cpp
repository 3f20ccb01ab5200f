// SPDX-License-Identifier: MIT
#include "storage/ProfileSyncError.h"

namespace lorvo {
namespace {

// Builds sync errors from a case and a text, which is either the standard message of messageOf or
// one the caller gives. The storageUnavailable functions here create the error first and then add
// SQLite's result code and message, which change neither what() nor equality.
const char* messageOf(ProfileSyncError::Case kind) {
    switch (kind) {
    case ProfileSyncError::Case::invalidDocument:
        return "A profile could not be read. Update Lorvo before trying again.";
    case ProfileSyncError::Case::storageUnavailable:
        return "Lorvo could not save your profiles. Your existing data has been kept.";
    case ProfileSyncError::Case::accountChanged:
        return "The account on the sync server changed. Connect sync again to review your profiles.";
    case ProfileSyncError::Case::unresolvedConflict:
        return "Review the conflicting versions before syncing this profile.";
    }
    return "";
}

} // namespace

ProfileSyncError::ProfileSyncError(Case kind) : Error(messageOf(kind)), case_(kind) {}

ProfileSyncError::ProfileSyncError(Case kind, const std::string& message) : Error(message), case_(kind) {}

ProfileSyncError ProfileSyncError::storageUnavailable(int sqliteResultCode, std::string sqliteMessage) {
    ProfileSyncError error(Case::storageUnavailable);
    error.sqliteResultCode_ = sqliteResultCode;
    error.sqliteMessage_ = std::move(sqliteMessage);
    return error;
}

ProfileSyncError ProfileSyncError::storageUnavailable(int sqliteResultCode, std::string sqliteMessage,
                                                      const std::string& message) {
    // The two texts stay apart: `message` becomes what(), while SQLite's own text can be read only
    // through sqliteMessage().
    ProfileSyncError error(Case::storageUnavailable, message);
    error.sqliteResultCode_ = sqliteResultCode;
    // The string was taken by value, so it can be moved into the error without another copy.
    error.sqliteMessage_ = std::move(sqliteMessage);
    return error;
}

} // namespace lorvo
