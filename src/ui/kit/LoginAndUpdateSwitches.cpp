// SPDX-License-Identifier: MIT
#include "ui/kit/LoginAndUpdateSwitches.h"

namespace lorvo {

// Carries the login and update switches to the login item, the preferences and the updater, ending
// each change with a model refresh. The model and the services are held by reference, so both must
// outlive this object. Optional services are tested at each use, and an absent one is skipped.
LoginAndUpdateSwitches::LoginAndUpdateSwitches(AppModel& model, const SwitchServices& services)
    : model_(model), services_(services) {}

void LoginAndUpdateSwitches::flipLaunchAtLogin() {
    if (services_.launchAtLogin) {
        const bool isOn = LaunchAtLoginManager::isOn(services_.launchAtLogin->status());
        services_.launchAtLogin->setEnabled(!isOn);
    }
    if (services_.stateChanged) services_.stateChanged();
    model_.refresh();
}

bool LoginAndUpdateSwitches::checksForUpdates() const { return model_.controller().preferences().checksForUpdates(); }

void LoginAndUpdateSwitches::setChecksForUpdates(bool on) {
    model_.controller().preferences().setChecksForUpdates(on);
    if (services_.updates && services_.updates->hasUpdater()) services_.updates->setAutomaticChecks(on);
    model_.refresh();
}

std::string LoginAndUpdateSwitches::feedHost(std::string_view feed) {
    while (!feed.empty() && static_cast<unsigned char>(feed.front()) <= ' ') feed.remove_prefix(1);
    const std::size_t scheme = feed.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = feed.substr(scheme + 3);
    // Cut before looking for "@" and ":", so that neither is picked up from the path or query.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 host keeps its brackets, as its colons mark no port. Without a closing bracket npos
    // + 1 wraps to 0, giving an empty host.
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

} // namespace lorvo
