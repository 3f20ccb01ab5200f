// SPDX-License-Identifier: MIT
#include "onboarding/PermissionContent.h"

#include "model/Profile.h"

namespace lorvo {

PermissionContent::PermissionContent(AppModel& model, const PermissionServices& services)
    : model_(model), services_(services) {}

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

bool PermissionContent::launchesAtLogin() const { return model_.launchesAtLogin(); }

void PermissionContent::flipLaunchAtLogin() {
    if (services_.launchAtLogin) {
        const bool isOn = LaunchAtLoginManager::isOn(services_.launchAtLogin->status());
        services_.launchAtLogin->setEnabled(!isOn);
    }
    if (services_.stateChanged) services_.stateChanged();
    model_.refresh();
}

bool PermissionContent::checksForUpdates() const { return model_.controller().preferences().checksForUpdates(); }

void PermissionContent::setChecksForUpdates(bool on) {
    model_.controller().preferences().setChecksForUpdates(on);
    if (services_.updates && services_.updates->hasUpdater()) services_.updates->setAutomaticChecks(on);
    model_.refresh();
}

PermissionContent::WindowFit PermissionContent::fitWindow(int viewHeight, int room) {
    if (room <= 0 || viewHeight <= room) return {viewHeight, false};
    return {room, true};
}

std::string PermissionContent::feedHost(std::string_view feed) {
    while (!feed.empty() && static_cast<unsigned char>(feed.front()) <= ' ') feed.remove_prefix(1);
    const std::size_t scheme = feed.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = feed.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

std::string PermissionContent::privacyNote() const {
    const std::string name = appName();
    if (!showsUpdatesRow())
        return "This source build does not check for updates. " + name + " does not collect usage data.";
    const std::string host = feedHost(*services_.bundle.updateFeed);
    if (checksForUpdates()) {
        return "With automatic checks on, " + name + " contacts " + host +
               " in the background to look for new versions. It does not collect usage data.";
    }
    return name + " only contacts " + host +
           " when you ask it to check for a new version. It does not collect usage data.";
}

} // namespace lorvo
