// SPDX-License-Identifier: MIT
#include "editing/AppModel.h"

#include <algorithm>

namespace lorvo {

// The initial selection is made before the session's callbacks are connected, and refresh() runs
// last so that the status fields hold the controller's values when construction ends. The liveness
// token is a member, so it is already usable in this body.
AppModel::AppModel(ApplicationController& controller, EditingPlatform platform)
    : controller_(controller), platform_(platform), panels_(platform.panels) {
    edits_ = std::make_unique<ProfileEditSession>(controller_.profileStore());
    // From absent to a layer, which also starts new history checkpoints.
    setSelectedLayerID(defaultLayerID());
    edits_->onFailure = self_.guard([](AppModel& self) { self.editSessionDidFail(); });
    edits_->onChange = self_.guard([](AppModel& self) { self.editSessionDidChange(); });
    refresh();
}

// With an untriggered first layer and a triggered second one, this gives the second; with no
// triggers at all, the first; for a profile without layers, nothing.
std::optional<UUID> AppModel::defaultLayerID() const {
    const Profile profile = profileStore().manualProfile();
    const auto triggered =
        std::ranges::find_if(profile.layers, [](const Layer& layer) { return layer.trigger.has_value(); });
    if (triggered != profile.layers.end()) return triggered->id;
    if (!profile.layers.empty()) return profile.layers.front().id;
    return std::nullopt;
}

void AppModel::selectDefaultLayer() { setSelectedLayerID(defaultLayerID()); }

// The 0 stands for no selection and for a vanished layer as well as for the first layer. In an
// empty profile it is no valid position, so check for layers before indexing with it, as
// selectedLayer() does.
std::size_t AppModel::selectedLayerIndexIn(const Profile& profile) const {
    if (!selectedLayerID_) return 0;
    const auto found = std::ranges::find(profile.layers, *selectedLayerID_, &Layer::id);
    return found == profile.layers.end() ? 0 : static_cast<std::size_t>(found - profile.layers.begin());
}

std::size_t AppModel::selectedLayerIndex() const { return selectedLayerIndexIn(profileStore().manualProfile()); }

// Returns a copy, or a default layer for an empty profile. Changing the result leaves the store as
// it was; updateSelectedLayer() writes it back.
Layer AppModel::selectedLayer() const {
    const Profile profile = profileStore().manualProfile();
    if (profile.layers.empty()) return Layer{};
    return profile.layers[selectedLayerIndexIn(profile)];
}

// The result refers into `layer` or to the static empty set, so it must not outlive the layer
// passed in. The callers below pass a temporary and copy the entries out within the same
// expression.
const Mappings& AppModel::editedEntries(const Layer& layer, bool gestures) const {
    if (!selectedApplicationID_) return gestures ? layer.gestures : layer.mappings;
    static const Mappings none;
    const auto found = layer.applications.find(*selectedApplicationID_);
    if (found == layer.applications.end()) return none;
    return gestures ? found->second.gestures : found->second.mappings;
}

Mappings AppModel::currentMappings() const { return editedEntries(selectedLayer(), false); }

Mappings AppModel::currentGestures() const { return editedEntries(selectedLayer(), true); }

// Choosing keys drops the gesture, but an empty set leaves it alone. The reverse does not hold:
// setSelectedGesture() does not touch the keys.
void AppModel::setSelectedKeys(std::set<std::string> keys) {
    selectedKeys_ = std::move(keys);
    announceChange();
    if (!selectedKeys_.empty()) setSelectedGesture(std::nullopt);
}

void AppModel::setSelectedGesture(std::optional<TrackpadGesture> gesture) {
    selectedGesture_ = gesture;
    announceChange();
}

void AppModel::setSelectedApplicationID(std::optional<std::string> applicationID) {
    // Compared before the move below, which leaves the argument's value unspecified. Selecting the
    // same application again keeps the selected keys and gesture.
    const bool changed = applicationID != selectedApplicationID_;
    selectedApplicationID_ = std::move(applicationID);
    announceChange();
    if (!changed) return;
    setSelectedKeys({});
    setSelectedGesture(std::nullopt);
}

// Unlike selecting an application, this clears the keys, gesture and application even when the
// layer stays the same; just the history checkpoint depends on a real change.
void AppModel::setSelectedLayerID(std::optional<UUID> layerID) {
    const bool changed = layerID != selectedLayerID_;
    selectedLayerID_ = layerID;
    announceChange();
    setSelectedKeys({});
    setSelectedGesture(std::nullopt);
    setSelectedApplicationID(std::nullopt);
    // Work on another layer is a new checkpoint in every profile's history.
    if (changed) profileStore().history().resetSessions();
}

void AppModel::setMappingEditorVisible(bool visible) {
    isMappingEditorVisible_ = visible;
    announceChange();
}

void AppModel::setErrorMessage(std::optional<std::string> message) {
    errorMessage_ = std::move(message);
    announceChange();
}

// Reads the selected layer, so callers settle the layer selection first. If an undo removes the
// override being edited, editing falls back to the layer's own entries.
void AppModel::deselectVanishedApplication() {
    if (selectedApplicationID_ && !selectedLayer().applications.contains(*selectedApplicationID_)) {
        setSelectedApplicationID(std::nullopt);
    }
}

void AppModel::refresh() {
    const Profile profile = profileStore().manualProfile();
    if (!selectedLayerID_ || std::ranges::find(profile.layers, *selectedLayerID_, &Layer::id) == profile.layers.end()) {
        selectDefaultLayer();
    }
    deselectVanishedApplication();

    isTrusted_ = controller_.isAccessibilityTrusted();
    // Each field is announced before the next is read, so an observer can meet a new value here
    // beside older ones below.
    announceChange();
    isRunning_ = controller_.monitorHasTap();
    announceChange();
    isActive_ = controller_.isRemappingActive();
    announceChange();
    problem_ = controller_.problem();
    announceChange();

    const LoginItemStatus status = controller_.launchAtLoginStatus();
    // A login item awaiting approval counts as launching too: requiresApproval sets both flags,
    // enabled sets this one alone, and other states set neither.
    launchesAtLogin_ = status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
    announceChange();
    launchNeedsApproval_ = status == LoginItemStatus::requiresApproval;
    announceChange();

    announceChange();
}

// The checks run by precedence: without input access the line says so even if the switch is off,
// and a problem shows only when access is granted and the switch is on.
std::string AppModel::statusLine() const {
    if (!isTrusted_) return "Needs input access";
    if (!controller_.preferences().isEnabled()) return "Off";
    if (!problem_) return "On";
    switch (*problem_) {
    case LorvoProblem::notRunning: return "Lorvo isn't running";
    case LorvoProblem::secureInput: return "Secure Input is blocking Lorvo";
    case LorvoProblem::capsLockUnavailable: return "Caps Lock layers aren't working";
    }
    return "On";
}

void AppModel::reportProblem() {
    // The status text is fixed now, while the callback is looked up on the later turn. The weak
    // reference lets the posted task outlive the model and then do nothing.
    controller_.scheduler().post([weak = self_.weak(), status = statusLine()] {
        const auto self = weak.lock();
        if (self && (*self)->onReportProblem) (*self)->onReportProblem(status);
    });
}

void AppModel::editSessionDidFail() { setErrorMessage(std::string(undoFailedMessage)); }

// Repeats the selection checks of refresh() without reading the controller's status. A selection
// that still exists is left as it is, including its keys.
void AppModel::editSessionDidChange() {
    const Profile profile = profileStore().manualProfile();
    if (!selectedLayerID_ || std::ranges::find(profile.layers, *selectedLayerID_, &Layer::id) == profile.layers.end()) {
        selectDefaultLayer();
    }
    deselectVanishedApplication();
    announceChange();
}

} // namespace lorvo
