#pragma once

#include "app/ApplicationController.h"
#include "editing/ProfileEditSession.h"
#include "model/Profile.h"
#include "model/TrackpadGesture.h"
#include "platform/FilePanels.h"
#include "platform/ObserverList.h"
#include "platform/Subscription.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryError.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The one model behind every window: the status copied from the application
// controller, the editing selection kept consistent by its rules, the message
// of the last failed operation, and the operations on whole profiles, each
// one undoable step of the edit session. The current profile is always the
// store's selected profile; the model keeps no copy of profiles. Every
// setter of a published field announces a change, and so does every
// successful operation that wrote the store. Main thread only.
class AppModel {
public:
    // The texts the model shows.
    static constexpr std::string_view undoFailedMessage = "Lorvo could not undo or redo this change.";
    static constexpr std::string_view saveFailedMessage = "Lorvo could not save the profile or its history.";
    static constexpr std::string_view deleteFailedMessage = "Lorvo could not delete the profile or its history.";
    static constexpr std::string_view restoreFailedMessage = "Lorvo could not restore this profile version.";
    static constexpr std::string_view fileTooLargeMessage = "This file is too large to be a Lorvo profile.";
    // No profile document comes near this; a larger file is not read at all.
    static constexpr std::uint64_t maximumDocumentBytes = 16u * 1024 * 1024;

    // The controller and the panels outlive the model.
    AppModel(ApplicationController& controller, FilePanels& panels);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    ApplicationController& controller() const { return controller_; }
    ProfileStore& profileStore() const { return controller_.profileStore(); }
    ProfileEditSession& edits() { return *edits_; }
    const ProfileEditSession& edits() const { return *edits_; }

    // The change announcement. The subscription ends the observation when dropped.
    Subscription observeChanges(std::function<void()> observer) { return changes_.add(std::move(observer)); }
    // Keeps the entry point's subscription to the keyboard presentation alive
    // for as long as the model lives.
    void setKeyboardObserver(Subscription subscription) { keyboardObserver_ = std::move(subscription); }
    // The keyboard's shape or legends changed: every view redraws.
    void keyboardPresentationDidChange() { announceChange(); }

    // Status, as copied by the last refresh.
    bool isTrusted() const { return isTrusted_; }
    bool isRunning() const { return isRunning_; }
    bool isActive() const { return isActive_; }
    std::optional<LorvoProblem> problem() const { return problem_; }
    bool launchesAtLogin() const { return launchesAtLogin_; }
    bool launchNeedsApproval() const { return launchNeedsApproval_; }

    // Re-checks the selection against the current profile, copies the status
    // from the controller and announces a change.
    void refresh();
    // The one-line status from the last refresh and the enable switch as it is now.
    std::string statusLine() const;
    // Hands the status line to `onReportProblem` on a later turn of the main
    // loop and returns at once.
    void reportProblem();
    std::function<void(const std::string& status)> onReportProblem;

    // The selection. Each setter runs its field's rule.
    const std::set<std::string>& selectedKeys() const { return selectedKeys_; }
    void setSelectedKeys(std::set<std::string> keys);
    std::optional<TrackpadGesture> selectedGesture() const { return selectedGesture_; }
    void setSelectedGesture(std::optional<TrackpadGesture> gesture);
    const std::optional<std::string>& selectedApplicationID() const { return selectedApplicationID_; }
    void setSelectedApplicationID(std::optional<std::string> applicationID);
    const std::optional<UUID>& selectedLayerID() const { return selectedLayerID_; }
    void setSelectedLayerID(std::optional<UUID> layerID);
    bool isMappingEditorVisible() const { return isMappingEditorVisible_; }
    void setMappingEditorVisible(bool visible);
    // Selects the current profile's first triggered layer, else its first layer.
    void selectDefaultLayer();
    // The position of the selected layer in the current profile; 0 when it is not there.
    std::size_t selectedLayerIndex() const;
    // The current profile's layer at `selectedLayerIndex()`.
    Layer selectedLayer() const;
    // The key (gesture) mappings being edited: the selected layer's own, or
    // those of its override for the selected application (none when it has no
    // such override).
    Mappings currentMappings() const;
    Mappings currentGestures() const;

    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);

    // Profile operations; each writing one is one undoable step and reports a
    // refusal through `errorMessage`.
    void addProfile(const Profile& from, std::string_view named);
    // The new-profile command: an empty profile with one base layer, "New profile".
    void addNewProfile();
    // The sidebar's Duplicate: "Copy of " followed by the profile's name.
    void duplicateProfile(const Profile& profile);
    void importProfile();
    void exportProfile(const Profile& profile);
    void saveProfile(const Profile& profile);
    void renameProfile(const UUID& profileID, std::string_view name);
    void deleteProfile(const UUID& profileID);
    std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> history(const UUID& profileID) const;
    bool restore(const ProfileHistoryEntry& entry);
    // Whether `profile` brings no mapping on a layer's trigger key that the
    // current profile lacks; otherwise sets the conflict's message.
    bool checkReservations(const Profile& profile);

    // The edit session's callbacks.
    void editSessionDidFail();
    void editSessionDidChange();

private:
    void announceChange() const { changes_.notify(); }
    void deselectVanishedApplication();
    std::optional<UUID> defaultLayerID() const;

    ApplicationController& controller_;
    FilePanels& panels_;
    ObserverList<> changes_;

    bool isTrusted_ = false;
    bool isRunning_ = false;
    bool isActive_ = false;
    std::optional<LorvoProblem> problem_;
    bool launchesAtLogin_ = false;
    bool launchNeedsApproval_ = false;
    std::set<std::string> selectedKeys_;
    std::optional<TrackpadGesture> selectedGesture_;
    bool isMappingEditorVisible_ = true;
    std::optional<std::string> selectedApplicationID_;
    std::optional<UUID> selectedLayerID_;
    std::unique_ptr<ProfileEditSession> edits_;
    Subscription keyboardObserver_;
    std::optional<std::string> errorMessage_;
    // The callbacks' way back to the model, gone with the model.
    std::shared_ptr<AppModel*> self_;
};

} // namespace lorvo
