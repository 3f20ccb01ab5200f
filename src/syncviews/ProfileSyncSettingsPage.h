// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "storage/SyncedProfile.h"
#include "sync/ProfileSyncController.h"
#include "syncviews/ProfileSyncConflictSheet.h"

#include <optional>
#include <string>
#include <vector>

namespace lorvo {

class HistoryCalendar;

// What the sync page shows, read afresh from the controller at each redraw.
struct ProfileSyncSettingsContent {
    // Which of its forms the sync block takes: `noServer` while sync is off
    // and no sync server is chosen yet.
    enum class Block { unavailable, noServer, review, status };

    struct Review {
        std::string firstLine;          // the controller's message, or the plain request to review
        std::vector<std::string> lines; // the combined library's preview, in order
        friend bool operator==(const Review&, const Review&) = default;
    };
    struct LastSync {
        std::optional<std::string> text; // "Last synced …"; none before a first sync
        bool syncNowEnabled = true;
        friend bool operator==(const LastSync&, const LastSync&) = default;
    };
    struct ConflictRow {
        UUID id;
        std::string name;
        friend bool operator==(const ConflictRow&, const ConflictRow&) = default;
    };

    std::string statusLine;
    // While checking: the progress indicator and "Cancel" under the switch card.
    bool isChecking = false;
    bool switchOn = false;
    bool switchEnabled = false;

    Block block = Block::unavailable;
    std::optional<Review> review; // with Block::review
    // With Block::status: the explanation line, the last-sync row while sync
    // is on, and "Review server connection…" (its enabled state) while it also needs attention.
    std::optional<std::string> message;
    std::optional<LastSync> lastSync;
    std::optional<bool> reviewConnectionEnabled;
    // With Block::noServer, and with a message that sends the user to the
    // help page: the section of the sync help page that "Open Help" opens.
    std::optional<std::string> helpSection;

    bool showsWaitingCard = false;
    // Empty: no conflict card at all.
    std::vector<ConflictRow> conflictRows;
};

// The sync page's decisions: what it shows and which one controller
// operation each control calls; the only state of its own is the conflict
// whose sheet is open. Main thread.
class ProfileSyncSettingsPage {
public:
    // `calendar` writes the last-sync date in the user's locale; both outlive the page.
    ProfileSyncSettingsPage(ProfileSyncController& sync, const HistoryCalendar& calendar)
        : sync_(&sync), calendar_(&calendar) {}

    ProfileSyncSettingsContent content() const;

    // The name a conflict row shows: the server's version's, else this computer's, else "Deleted profile".
    static std::string conflictName(const ProfileSyncController& sync, const ProfileSyncConflict& conflict);

    // The page is shown: the user may have named a server meanwhile.
    void appeared() { sync_->serverSettingMayHaveChanged(); }

    // ---- The controls, each one controller operation.
    // The switch: on connects (through the review), off turns sync off.
    void setSyncOn(bool on);
    // "Cancel" under the switch card and in the review card.
    void cancelReview() { sync_->cancelReview(); }
    void confirmReview() { sync_->confirmReview(); }
    void syncNow() { sync_->syncNow(); }
    void reviewConnection() { sync_->connect(); }
    void applyWaitingChanges() { sync_->applyDeferredChanges(); }

    // ---- The conflict sheet.
    // A conflict row: opens the sheet for the published conflict of `id`;
    // false (nothing opens) when none has that id.
    bool selectConflict(const UUID& id);
    // The open sheet, if any.
    std::optional<ProfileSyncConflictSheet> sheet() const;
    // "Done", or the sheet closed from outside.
    void dismissSheet() { selected_.reset(); }
    // A button of the open sheet; true when the sheet closed. Nothing happens without an open sheet.
    bool chooseInSheet(bool keepLocal);
    // After each change the controller publishes: a sheet whose conflict is
    // gone closes. True when it closed now.
    bool redraw();

private:
    ProfileSyncController* sync_;
    const HistoryCalendar* calendar_;
    std::optional<UUID> selected_;
};

} // namespace lorvo
