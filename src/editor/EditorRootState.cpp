// SPDX-License-Identifier: MIT
#include "editor/EditorRootState.h"

#include "editing/AppModel.h"

namespace lorvo {

void EditorRootState::openHistory(const UUID& profileID) {
    historySnapshot_ = model_.history(profileID);
    if (historyProfileID_ == profileID) return;
    historyProfileID_ = profileID;
    historyDidChange();
}

void EditorRootState::closeHistory() {
    if (!historyProfileID_) return;
    historyProfileID_.reset();
    historyDidChange();
}

// The Edit menu's mapping commands are off while history is shown, and no
// key or swipe stays selected across the switch.
void EditorRootState::historyDidChange() {
    model_.setMappingEditorVisible(!historyProfileID_);
    model_.setSelectedKeys({});
    model_.setSelectedGesture(std::nullopt);
}

bool EditorRootState::showsAlert() const { return model_.errorMessage().has_value(); }

std::string EditorRootState::alertMessage() const { return model_.errorMessage().value_or(""); }

void EditorRootState::dismissAlert() { model_.setErrorMessage(std::nullopt); }

void EditorRootState::applicationDidBecomeActive() { model_.announceChange(); }

} // namespace lorvo
