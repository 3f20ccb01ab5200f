// SPDX-License-Identifier: MIT
#pragma once

#include "app/ApplicationController.h"
#include "app/RemappingStatus.h"
#include "platform/UserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/AppPreferences.h"
#include "storage/ProfileStore.h"

#include <chrono>
#include <memory>
#include <optional>

namespace lorvo::probe {

// The state of the controller's services that its status queries read.
struct ControllerFacts {
    bool trusted = true;        // the process-trusted test
    bool tap = true;            // the keyboard monitor holds its tap
    bool secureInput = false;   // the secure-input test
    bool needsCapsLock = false; // the selected profile needs the Caps Lock mapping
    bool capsLockReady = true;
    std::optional<double> failingFor; // seconds since installing the mapping began to fail
    LoginItemStatus loginItem = LoginItemStatus::notRegistered;
};

// The application controller as the model sees it, answering its status
// queries from given facts by the controller's rules, over a store the
// probe made. The enable switch is read from the preferences.
class ProbeController final : public ApplicationController {
public:
    ProbeController(ProfileStore& store, std::shared_ptr<UserDefaults> defaults)
        : store_(store), preferences_(std::move(defaults)) {}

    ProfileStore& profileStore() override { return store_; }
    AppPreferences& preferences() override { return preferences_; }
    Scheduler& scheduler() override { return scheduler_; }

    bool monitorHasTap() const override { return facts.tap; }
    bool isAccessibilityTrusted() const override { return RemappingStatus::isAccessibilityTrusted(remappingFacts()); }
    bool isRemappingActive() const override { return RemappingStatus::isRemappingActive(remappingFacts()); }
    std::optional<LorvoProblem> problem() const override { return RemappingStatus::problem(remappingFacts()); }
    LoginItemStatus launchAtLoginStatus() const override { return facts.loginItem; }

    ManualScheduler& mainLoop() { return scheduler_; }

    ControllerFacts facts;

private:
    // The given facts as the application controller's status rules read them.
    RemappingFacts remappingFacts() const {
        RemappingFacts remapping;
        remapping.enabled = preferences_.isEnabled();
        remapping.hasTap = facts.tap;
        remapping.processTrusted = facts.trusted;
        remapping.secureInput = facts.secureInput;
        remapping.profileNeedsCapsLock = facts.needsCapsLock;
        remapping.capsLockReady = facts.capsLockReady;
        if (facts.failingFor)
            remapping.capsLockFailingFor =
                std::chrono::duration_cast<Duration>(std::chrono::duration<double>(*facts.failingFor));
        return remapping;
    }

    ProfileStore& store_;
    AppPreferences preferences_;
    ManualScheduler scheduler_;
};

} // namespace lorvo::probe
