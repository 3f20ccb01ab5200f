// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"
#include "base/LivenessToken.h"
#include "base/UUID.h"
#include "history/Announcer.h"
#include "model/Layer.h"
#include "model/Profile.h"
#include "platform/Scheduler.h"
#include "storage/ProfileHistoryChange.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryError.h"
#include "ui/kit/HistoryCalendar.h"
#include "ui/kit/KeyboardPresentation.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lorvo {

// A profile's saved versions as the store gave them, or the failure to read them.
using ProfileHistory = std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>;

// The history page's browsing state: which version is selected, which layer,
// application and key of it are previewed, the pending restore and the
// messages, and every value the page's parts derive from them. It knows
// nothing of the application model: the profile and its history come in,
// restores go out through `onRestore`. Main thread only.
class ProfileHistoryBrowser {
public:
    // A row of the version list: a saved version by its entry's id, or the current profile.
    struct Selection {
        std::optional<UUID> savedID;

        static Selection current() { return {}; }
        static Selection saved(const UUID& id) { return {id}; }
        bool isCurrent() const { return !savedID; }

        friend bool operator==(const Selection&, const Selection&) = default;
    };

    enum class MoveDirection { up, down, left, right };

    // Restores the entry; none on success, else the message to show.
    using Restore = std::function<std::optional<std::string>(const ProfileHistoryEntry&)>;

    struct Services {
        Scheduler& mainLoop; // the clock, and the next turn of the main loop
        const HistoryCalendar& calendar;
        Announcer& announcer;
        // Key names and legends of the preview and the change list.
        const KeyboardPresentation& keyboard;
    };

    // The confirmation asked before a restore.
    struct RestoreDialog {
        std::string title;
        std::string message;
        friend bool operator==(const RestoreDialog&, const RestoreDialog&) = default;
    };

    ProfileHistoryBrowser(std::optional<Profile> profile, ProfileHistory history, std::optional<UUID> initialEntryID,
                          Restore onRestore, std::function<void()> onClose, Services services);
    ProfileHistoryBrowser(const ProfileHistoryBrowser&) = delete;
    ProfileHistoryBrowser& operator=(const ProfileHistoryBrowser&) = delete;

    // Called after every change of the state.
    std::function<void()> onChange;

    // The first appearance: compares every version and selects the initial
    // entry, else the newest version, else the current profile.
    void appear();
    // The looked-up profile changed and its history was reloaded: compares
    // again and turns a selection whose version is gone to the current profile.
    void update(std::optional<Profile> profile, ProfileHistory history);

    // What the creator gave.
    const std::optional<Profile>& profile() const { return profile_; }
    const ProfileHistory& history() const { return history_; }
    void close() const;

    // The state.
    const std::map<UUID, std::vector<ProfileHistoryChange>>& comparisons() const { return comparisons_; }
    const std::optional<Selection>& selection() const { return selection_; }
    const std::optional<std::string>& selectedApplicationID() const { return selectedApplicationID_; }
    const std::optional<UUID>& selectedLayerID() const { return selectedLayerID_; }
    const std::optional<std::string>& selectedKey() const { return selectedKey_; }
    const std::optional<ProfileHistoryEntry>& pendingRestore() const { return pendingRestore_; }
    const std::optional<std::string>& restoreError() const { return restoreError_; }
    const std::optional<std::string>& status() const { return status_; }
    const std::optional<Selection>& focusedVersion() const { return focusedVersion_; }

    // The derived values.
    // The entries of a readable history, newest first, equal times in the store's order.
    const std::vector<ProfileHistoryEntry>& entries() const { return entries_; }
    const ProfileHistoryEntry* selectedEntry() const;
    // The selected saved version, else the current profile; null when neither is there.
    const Profile* displayedVersion() const;
    const Layer* selectedLayer() const;
    const std::vector<ProfileHistoryChange>& selectedChanges() const;
    bool displayedMatchesCurrent() const;
    // The distinct starts of day of the entries, newest first.
    std::vector<Date> days() const;

    // Selecting versions.
    void select(const Selection& selection);
    void moveSelection(MoveDirection direction);
    void setFocusedVersion(std::optional<Selection> focused);

    // The saved-version preview.
    const KeyboardPresentation& keyboard() const { return services_.keyboard; }
    // The previewed layer's mappings and gestures in the previewed application
    // context (the override's entries in place of the layer's); empty without a layer.
    Mappings previewedMappings() const;
    Mappings previewedGestures() const;
    // What `layer` of `profile` shows through from the layers stored before
    // it, in the previewed application context: later layers win, pass-through
    // entries show nothing, and keys the layer maps itself are left out.
    Mappings inheritedMappings(const Layer& layer, const Profile& profile) const;
    // The keys of the previewed layer and application context that restoring
    // the selected version would change.
    std::set<std::string, std::less<>> previewChangedKeys() const;
    // The keyboard's width for a detail area of `width` × `height` points.
    static double previewKeyboardWidth(double width, double height);

    // The change list's texts.
    // Where a change applies: its layer ("Profile" for the whole profile), then
    // the application's name, or "Default" for a key of the layer's own mappings.
    std::string changeLocation(const ProfileHistoryChange& change) const;
    // One side of a change in `profile`, described afresh where the layer is
    // found there (keys, triggers, simple tap actions); else the `stored` text.
    std::string changeValue(const ProfileHistoryChange& change, const Profile* profile,
                            const std::string& stored) const;
    // The headline and the detail line.
    std::pair<std::string, std::string> changeSummary(const ProfileHistoryChange& change) const;
    // Whether the change is the key the preview inspects.
    bool isInspected(const ProfileHistoryChange& change) const;

    // The preview's choices.
    void selectPreviewLayer(const Layer& layer);
    void selectApplication(std::optional<std::string> applicationID);
    void toggleKey(const std::string& key);
    void clearSelectedKey();
    void inspect(const ProfileHistoryChange& change);

    // Restoring.
    // Asks for confirmation to restore the selected saved version.
    void requestRestore();
    void setPendingRestore(std::optional<ProfileHistoryEntry> entry);
    void refreshComparisons();
    void confirmRestore();
    void cancelRestore();
    // The failure alert was closed.
    void dismissRestoreError();
    // None while no restore waits for confirmation.
    std::optional<RestoreDialog> restoreDialog() const;

    // Texts of the version list.
    std::string dayTitle(Date startOfDay) const;
    std::string versionSummary(const ProfileHistoryEntry& entry) const;

    const HistoryCalendar& calendar() const { return services_.calendar; }

private:
    void changed() const;
    void setSelection(const Selection& selection);
    std::optional<UUID> defaultLayerID(const Profile* version) const;

    std::optional<Profile> profile_;
    ProfileHistory history_;
    std::optional<UUID> initialEntryID_;
    Restore onRestore_;
    std::function<void()> onClose_;
    Services services_;

    std::vector<ProfileHistoryEntry> entries_;
    std::map<UUID, std::vector<ProfileHistoryChange>> comparisons_;
    std::optional<Selection> selection_ = Selection::current();
    std::optional<std::string> selectedApplicationID_;
    std::optional<UUID> selectedLayerID_;
    std::optional<std::string> selectedKey_;
    std::optional<ProfileHistoryEntry> pendingRestore_;
    std::optional<std::string> restoreError_;
    std::optional<std::string> status_;
    std::optional<Selection> focusedVersion_;

    // Work posted to the main loop holds this, never the browser itself.
    LivenessToken<ProfileHistoryBrowser> self_{this};
};

} // namespace lorvo

template <> struct std::hash<lorvo::ProfileHistoryBrowser::Selection> {
    std::size_t operator()(const lorvo::ProfileHistoryBrowser::Selection& selection) const noexcept {
        return selection.savedID ? std::hash<lorvo::UUID>{}(*selection.savedID) : 0x5EC7;
    }
};
