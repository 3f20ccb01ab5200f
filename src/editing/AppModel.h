// SPDX-License-Identifier: MIT
#pragma once

#include "app/ApplicationController.h"
#include "base/LivenessToken.h"
#include "editing/EditingPlatform.h"
#include "editing/MappingTransfer.h"
#include "editing/ProfileEditSession.h"
#include "model/Profile.h"
#include "model/TrackpadGesture.h"
#include "platform/ObserverList.h"
#include "platform/Subscription.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
    // A file the system refused, named with its folder: "Lorvo could not
    // export “Work.json” to the folder “/home/me/Gone”: No such file or
    // directory." (`exporting`), or "Lorvo could not read “Work.json” in the
    // folder “/home/me”: Permission denied."
    static std::string fileFailedMessage(bool exporting, const std::filesystem::path& file, std::string_view reason);
    // No profile document comes near this; a larger file is not read at all.
    static constexpr std::uint64_t maximumDocumentBytes = 16u * 1024 * 1024;

    static constexpr std::string_view mappingsSaveFailedMessage = "Lorvo could not save the mappings or their history.";
    // The private type under which a mapping copy leaves its marker.
    static constexpr std::string_view mappingsPasteboardType = "app.lorvo.mappings";

    // The controller and the platform's services outlive the model.
    AppModel(ApplicationController& controller, EditingPlatform platform);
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
    // Every view reads the model again, though no value changed (the
    // application became active: the frontmost application may differ).
    void announceChange() const { changes_.notify(); }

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

    // Editing the mapping set: the selected layer's own entries, or those of
    // its override for the selected application. Each write is one undoable step.
    // Replaces the selected layer and saves the profile ("Edit Profile").
    void updateSelectedLayer(const Layer& layer);
    void setCurrentMappings(Mappings mappings);
    // Triggered layers only: the base layer's swipes are never written.
    void setCurrentGestures(Mappings gestures);
    // Commits a whole key-mapping set as one step named `actionName`; true
    // when the store took it.
    bool setMappings(const Mappings& mappings, std::string_view actionName);
    // "This key activates “Nav”. …" for a key that triggers a layer; none otherwise.
    std::optional<std::string> triggerReservationMessage(std::string_view key) const;
    // `currentMappings()` in ascending order of the key names' character codes.
    std::vector<std::pair<std::string, LayerMapping>> sortedCurrentMappings() const;
    // What shows through on the keys (swipes) the set being edited leaves
    // empty: the layer's own entry while an override is edited, else the
    // nearest lower layer's entry that is not transparent.
    Mappings inheritedMappings() const;
    Mappings inheritedGestures() const;

    // Application overrides. Adds an empty override for the application at
    // `location` to the selected layer, unless it has one, and selects it.
    void addApplicationOverride(const std::filesystem::path& location);
    std::optional<std::string> selectedApplicationName() const;
    // The application in front now, by the workspace's identifier; read afresh on each call.
    std::optional<std::string> frontmostApplicationID() const;
    // A layer's entries as they apply in the frontmost application; the
    // gestures without their transparent entries.
    Mappings frontmostMappings(const Layer& layer) const;
    Mappings frontmostGestures(const Layer& layer) const;

    // Layer operations, each one "Edit Profile" step.
    static constexpr std::size_t maximumTriggeredLayers = 6;
    void addLayer();
    void duplicateLayer(const Layer& layer);
    void removeLayer(const Layer& layer);
    void removeSelectedLayer();
    // Why the layer cannot go: a mapping, gesture or tap action of another
    // layer that turns it on (validation would refuse the profile without
    // it), named with its layer; nothing when it can.
    static std::optional<std::string> layerRemovalBlocker(const Profile& profile, const UUID& layerID);
    // The first trigger, searching from the preferred key, that no layer uses
    // and whose key no layer maps and is not among `excluding`.
    std::optional<LayerTrigger> availableTrigger(const TriggerKey& preferring,
                                                 const std::vector<ModifierRequirement>& modifiers,
                                                 const std::set<std::uint16_t>& excluding) const;

    // The mapping clipboard. The copy stays in memory; the pasteboard only
    // holds a marker, and a paste works while nobody has written it since.
    void copySelectedMappings();
    void pasteMappings(bool toOriginalKeys);
    void clearSelectedMappings();
    bool selectionHasMappings() const;
    bool canPasteMappings() const;
    bool canPasteOntoSelection() const;
    const std::optional<MappingTransfer>& copiedMappings() const { return copiedMappings_; }
    std::optional<std::int64_t> mappingPasteboardChange() const { return mappingPasteboardChange_; }

    // A click on a key: with Command (Ctrl) held it toggles the key, else it
    // selects the key alone or, when it was the only one, nothing.
    void selectKey(const std::string& key);
    std::optional<std::string> singleSelectedKey() const;
    // The keys a key's context menu acts on: the key alone when it is not
    // selected, else the whole selection.
    std::set<std::string> menuTargetKeys(const std::optional<std::string>& key) const;
    // Ends the editing of a text field before a click changes the selection;
    // set by the editor window.
    std::function<void()> onEndTextEditing;

    // The edit session's callbacks.
    void editSessionDidFail();
    void editSessionDidChange();

private:
    void deselectVanishedApplication();
    std::optional<UUID> defaultLayerID() const;

    std::size_t selectedLayerIndexIn(const Profile& profile) const;
    // What is edited of `layer`: its own entries, or while an application is
    // selected that application's override's (none when it has no override).
    const Mappings& editedEntries(const Layer& layer, bool gestures) const;
    Mappings inheritedEntries(bool gestures) const;
    void setCurrentEntries(Mappings entries, Mappings Layer::*ofLayer, Mappings ApplicationOverride::*ofOverride);
    bool hasLayer(const UUID& layerID) const;
    void selectLayerAfterRemoving(const UUID& removedID);

    ApplicationController& controller_;
    EditingPlatform platform_;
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
    std::optional<MappingTransfer> copiedMappings_;
    std::optional<std::int64_t> mappingPasteboardChange_;
    std::optional<std::string> selectedApplicationID_;
    std::optional<UUID> selectedLayerID_;
    std::unique_ptr<ProfileEditSession> edits_;
    Subscription keyboardObserver_;
    std::optional<std::string> errorMessage_;
    // The callbacks' way back to the model, gone with the model.
    LivenessToken<AppModel> self_{this};
};

} // namespace lorvo
