// SPDX-License-Identifier: MIT
#pragma once

#include "app/BundleInfo.h"
#include "app/LaunchAtLoginManager.h"
#include "app/UpdateController.h"
#include "editing/AppModel.h"

#include <functional>
#include <string>
#include <string_view>

namespace lorvo {

// The services the login and update switches reach beyond the model. The
// entry point fills them from the application controller.
struct SwitchServices {
    // The login item; without it the login switch reads the model and changes nothing.
    LaunchAtLoginManager* launchAtLogin = nullptr;
    // The application controller's state-change announcement, when it has one.
    std::function<void()> stateChanged;
    // The update checks; none when this build has no updater.
    UpdateController* updates = nullptr;
    BundleInfo bundle;
};

// The two switches the onboarding window and the settings' pages both show:
// start at login and check for updates automatically. Read afresh on every
// call from the model and the preferences. Main thread only.
class LoginAndUpdateSwitches {
public:
    LoginAndUpdateSwitches(AppModel& model, const SwitchServices& services);

    // The login item is on or waiting for approval.
    bool launchesAtLogin() const { return model_.launchesAtLogin(); }
    // The switch was flipped: the item goes off when it is on or waiting, else
    // on; the controller hears of it first, then the model shows the new state.
    void flipLaunchAtLogin();

    bool checksForUpdates() const;
    // Stores the choice, hands it to the updater when this build has one, and refreshes.
    void setChecksForUpdates(bool on);

    // The host of an https feed address: "updates.example.org"; empty when it has none.
    static std::string feedHost(std::string_view feed);

private:
    AppModel& model_;
    const SwitchServices& services_;
};

} // namespace lorvo
