// SPDX-License-Identifier: MIT
#include "syncviews/ProfileSyncSettingsPage.h"

#include "syncviews/SyncTexts.h"
#include "ui/kit/HistoryCalendar.h"

namespace lorvo {

// Derives the sync page's content from the controller's current state and remembers which conflict
// has its sheet open. content() builds a fresh value on each call, so the page holds no copy of
// the sync state that could go stale. For the sheet only an id is kept in selected_:
// selectConflict() sets it, sheet() wraps it in a short-lived ProfileSyncConflictSheet, and
// chooseInSheet() and redraw() clear it once the conflict is gone.
std::string ProfileSyncSettingsPage::conflictName(const ProfileSyncController& sync,
                                                  const ProfileSyncConflict& conflict) {
    if (conflict.remote.profile) return conflict.remote.profile->name;
    if (std::optional<Profile> local = sync.localProfile(conflict.id())) return local->name;
    return std::string(SyncTexts::deletedProfile);
}

ProfileSyncSettingsContent ProfileSyncSettingsPage::content() const {
    using Status = ProfileSyncController::Status;
    using Block = ProfileSyncSettingsContent::Block;
    const bool available = sync_->store() && sync_->hasFactory();
    // The store is tested first because it may be null; sync then counts as off.
    const bool enabled = sync_->store() && sync_->store()->state().enabled;
    const bool busy = sync_->isBusy();
    const Status status = sync_->status();

    ProfileSyncSettingsContent content;
    content.statusLine = std::string(SyncTexts::statusLine(status));
    content.isChecking = status == Status::checking;
    content.switchOn = enabled;
    // Sync that is on can always be turned off; turning it on waits for
    // running work and for a review the user has not answered.
    content.switchEnabled = available && (enabled || (!busy && !sync_->preview()));

    // The order sets the precedence. A waiting preview leads to the review form even while sync is
    // on or no server is chosen, and the status form also covers sync that is off with a server
    // chosen and no preview.
    if (!available) {
        content.block = Block::unavailable;
    } else if (!enabled && !sync_->preview() && !sync_->isServerChosen()) {
        content.block = Block::noServer;
        content.helpSection = std::string(SyncTexts::chooseServerSection);
    } else if (const auto& preview = sync_->preview()) {
        content.block = Block::review;
        content.review = ProfileSyncSettingsContent::Review{
            sync_->message().value_or(std::string(SyncTexts::reviewFallback)), *preview};
    } else {
        content.block = Block::status;
        content.message = sync_->message();
        if (content.message) content.helpSection = SyncTexts::helpSectionFor(*content.message);
        if (enabled) {
            ProfileSyncSettingsContent::LastSync row;
            row.syncNowEnabled = !busy;
            if (const auto& date = sync_->lastSyncedAt()) {
                row.text = std::string(SyncTexts::lastSyncedPrefix) + calendar_->dateAndShortTime(*date);
            }
            content.lastSync = std::move(row);
            // Left unset for any other status, which differs from false: false means the control
            // is offered but disabled while work is running.
            if (status == Status::attention) content.reviewConnectionEnabled = !busy;
        }
    }

    content.showsWaitingCard = sync_->hasDeferredChanges();
    // While sync is off nothing can be resolved, so nothing is offered.
    if (enabled) {
        for (const ProfileSyncConflict& conflict : sync_->conflicts()) {
            content.conflictRows.push_back({conflict.id(), conflictName(*sync_, conflict)});
        }
    }
    return content;
}

void ProfileSyncSettingsPage::setSyncOn(bool on) {
    if (on) {
        sync_->connect();
    } else {
        sync_->turnOff();
    }
}

bool ProfileSyncSettingsPage::selectConflict(const UUID& id) {
    // Checked before selected_ is assigned, so a stale row leaves an already open sheet as it was.
    if (!ProfileSyncConflictSheet(*sync_, id).conflict()) return false;
    selected_ = id;
    return true;
}

std::optional<ProfileSyncConflictSheet> ProfileSyncSettingsPage::sheet() const {
    if (!selected_) return std::nullopt;
    return ProfileSyncConflictSheet(*sync_, *selected_);
}

bool ProfileSyncSettingsPage::chooseInSheet(bool keepLocal) {
    std::optional<ProfileSyncConflictSheet> open = sheet();
    // The sheet carries its own copy of the id, so choose() can finish even if selected_ is
    // cleared during the call. It also reports true for a conflict that had already vanished, and
    // the selection is then cleared as well.
    if (!open || !open->choose(keepLocal)) return false;
    selected_.reset();
    return true;
}

bool ProfileSyncSettingsPage::redraw() {
    std::optional<ProfileSyncConflictSheet> open = sheet();
    // Returns true once per closed sheet: after the reset, the next call finds no open sheet and
    // returns false.
    if (!open || open->conflict()) return false;
    selected_.reset();
    return true;
}

} // namespace lorvo
