// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "editing/AppModel.h"
#include "history/ProfileHistoryBrowser.h"

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// The history page's bridge to the application model: it looks the profile
// up in the store, holds the loaded history, reloads it whenever that profile
// changes (an edit elsewhere, a restore, a synced change or its removal), and
// restores versions for the browser it owns. Main thread only; the model
// outlives it.
class ProfileHistoryView {
public:
    // `history` is what the model gave when the page was opened; it is not
    // read again until the profile changes.
    ProfileHistoryView(AppModel& model, const UUID& profileID, std::function<void()> onClose, ProfileHistory history,
                       ProfileHistoryBrowser::Services services);
    ~ProfileHistoryView();
    ProfileHistoryView(const ProfileHistoryView&) = delete;
    ProfileHistoryView& operator=(const ProfileHistoryView&) = delete;

    const UUID& profileID() const { return profileID_; }
    // The store's first profile with the id; none once it is gone.
    std::optional<Profile> profile() const;
    const ProfileHistory& history() const { return history_; }
    void reloadHistory();
    // None on success, else the text the page shows. The model's own message
    // is taken and cleared, so that the editor window does not report the
    // same failure again.
    std::optional<std::string> restore(const ProfileHistoryEntry& entry);
    // What the page shows once the model answered a restore: none when it
    // restored, else its message or, when it refused without one, the fixed
    // text. The model's message is taken: `errorMessage` is none afterwards.
    static std::optional<std::string> takeRestoreFailure(bool restored, std::optional<std::string>& errorMessage);

    ProfileHistoryBrowser& browser() { return *browser_; }
    const ProfileHistoryBrowser& browser() const { return *browser_; }

private:
    void profileMayHaveChanged();

    AppModel& model_;
    UUID profileID_;
    ProfileHistory history_;
    std::optional<Profile> lastProfile_;
    std::unique_ptr<ProfileHistoryBrowser> browser_;
    UUID storeObserver_;
};

} // namespace lorvo
