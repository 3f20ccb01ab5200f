// SPDX-License-Identifier: MIT
#include "onboarding/PermissionContent.h"

#include "model/Profile.h"

namespace lorvo {

PermissionContent::PermissionContent(AppModel& model, const SwitchServices& services)
    : services_(services), switches_(model, services) {}

std::string PermissionContent::windowTitle() const { return appName() + " needs input access"; }

std::string PermissionContent::instruction() const {
    return "Install " + appName() +
           "'s input-access rule (see Help). This window closes automatically when access is ready.";
}

std::string PermissionContent::loginRowTitle() const { return "Start " + appName() + " at login"; }

std::optional<Layer> PermissionContent::demoLayer() {
    const std::vector<Profile>& presets = Profile::presets();
    if (presets.empty()) return std::nullopt;
    for (const Layer& layer : presets.front().layers) {
        if (layer.trigger) return layer;
    }
    return std::nullopt;
}

bool PermissionContent::showsUpdatesRow() const {
    return UpdateController::isFeedConfigured(services_.bundle.updateFeed);
}

PermissionContent::WindowFit PermissionContent::fitWindow(int viewHeight, int room) {
    if (room <= 0 || viewHeight <= room) return {viewHeight, false};
    return {room, true};
}

std::string PermissionContent::privacyNote() const {
    const std::string name = appName();
    if (!showsUpdatesRow())
        return "This source build does not check for updates. " + name + " does not collect usage data.";
    const std::string host = LoginAndUpdateSwitches::feedHost(*services_.bundle.updateFeed);
    if (checksForUpdates()) {
        return "With automatic checks on, " + name + " contacts " + host +
               " in the background to look for new versions. It does not collect usage data.";
    }
    return name + " only contacts " + host +
           " when you ask it to check for a new version. It does not collect usage data.";
}

} // namespace lorvo
