// SPDX-License-Identifier: MIT
#include "syncviews/SyncTexts.h"

#include "sync/PostgresRecordServer.h"

namespace lorvo {

namespace SyncTexts {

// Turns a sync status into its line of text, and a message into the help section that explains it.
// Both are plain lookups without state.
std::string_view statusLine(ProfileSyncController::Status status) {
    using Status = ProfileSyncController::Status;
    switch (status) {
    case Status::off: return "Off · saved on this computer";
    case Status::unavailable: return "Unavailable in this build";
    case Status::checking: return "Checking the sync server…";
    case Status::reviewing: return "Ready for your review";
    case Status::syncing: return "Syncing…";
    case Status::current: return "Up to date";
    case Status::waiting: return "Waiting to sync";
    case Status::attention: return "Needs attention";
    }
    return "";
}

// Compares the whole text with the shared constants, so a message that adds or changes even one
// character gets no section and therefore no help button.
std::optional<std::string> helpSectionFor(std::string_view message) {
    if (message == SyncServerSetting::noServerText) return std::string(chooseServerSection);
    if (message == PostgresRecordServer::notSetUpRefusal || message == PostgresRecordServer::notAllowedRefusal) {
        return std::string(setUpServerSection);
    }
    return std::nullopt;
}

} // namespace SyncTexts

} // namespace lorvo
