// SPDX-License-Identifier: MIT
#include "syncviews/ProfileSyncConflictSheet.h"

#include "storage/ProfileHistoryChange.h"
#include "syncviews/SyncTexts.h"

#include <algorithm>

namespace lorvo {

// Turns the published conflict of one profile id into the texts and button states of a sheet, and
// passes the user's choice on to the controller. Both content() and choose() start from
// conflict(), which searches the controller's list anew, so nothing is cached between calls.
// choose() builds the content first, because it needs the conflict as well as the right button's
// state, then looks the id up again to learn the outcome.
std::optional<ProfileSyncConflict> ProfileSyncConflictSheet::conflict() const {
    const auto& published = sync_->conflicts();
    const auto found = std::find_if(published.begin(), published.end(),
                                    [this](const ProfileSyncConflict& each) { return each.id() == id_; });
    if (found == published.end()) return std::nullopt;
    return *found;
}

std::optional<ProfileSyncConflictContent> ProfileSyncConflictSheet::content() const {
    std::optional<ProfileSyncConflict> published = conflict();
    if (!published) return std::nullopt;
    ProfileSyncConflictContent content;
    content.conflict = std::move(*published);
    const std::optional<Profile> local = sync_->localProfile(id_);
    // Bound only after the move above, since it refers into content.conflict; published is moved
    // from by then.
    const std::optional<Profile>& remote = content.conflict.remote.profile;

    // The left button depends only on this computer's side, the right one only on the server's.
    content.left = std::string(local ? SyncTexts::useThisMac : SyncTexts::keepDeleted);
    content.right = std::string(remote ? SyncTexts::useCloud : SyncTexts::acceptDeletion);
    const bool selected = sync_->isSelectedProfile(id_);
    // False in one case only: the server has no version and the profile is selected. The same
    // condition sets the note below.
    content.rightEnabled = remote || !selected;
    if (!remote && selected) content.note = std::string(SyncTexts::selectedNote);

    if (local && remote) {
        for (const ProfileHistoryChange& change : ProfileHistoryChange::changes(*local, *remote)) {
            std::string headline = change.layerName
                                       ? *change.layerName + std::string(SyncTexts::headlineSeparator) + change.title
                                       : change.title;
            content.cards.push_back({std::move(headline), std::string(SyncTexts::thisMacPrefix) + change.before,
                                     std::string(SyncTexts::cloudPrefix) + change.after});
        }
        // Both versions exist but no change was listed, so the conflict is put down to position
        // alone.
        if (content.cards.empty()) content.area = std::string(SyncTexts::positionOnly);
    } else if (local) {
        content.area =
            std::string(SyncTexts::deletedInCloudPrefix) + local->name + std::string(SyncTexts::deletedInCloudSuffix);
    } else {
        content.area = std::string(remote ? SyncTexts::deletedHere : SyncTexts::deletedBoth);
    }
    content.message = sync_->message();
    return content;
}

bool ProfileSyncConflictSheet::choose(bool keepLocal) {
    std::optional<ProfileSyncConflictContent> shown = content();
    if (!shown) return true;
    if (!keepLocal && !shown->rightEnabled) return false;
    // Passes the copy held by shown, which stays valid even if resolving alters the controller's
    // list.
    sync_->resolve(shown->conflict, keepLocal);
    // The controller commits (or refuses) before returning.
    return !conflict();
}

} // namespace lorvo
