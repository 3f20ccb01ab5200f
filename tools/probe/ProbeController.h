#pragma once

#include "app/ApplicationController.h"
#include "platform/UserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/AppPreferences.h"
#include "storage/ProfileStore.h"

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
    // A running tap proves the permission.
    bool isAccessibilityTrusted() const override { return facts.tap || facts.trusted; }
    bool isRemappingActive() const override {
        return facts.tap && preferences_.isEnabled() && (!facts.needsCapsLock || facts.capsLockReady);
    }
    std::optional<LorvoProblem> problem() const override {
        if (!preferences_.isEnabled() || !isAccessibilityTrusted()) return std::nullopt;
        if (!facts.tap) return LorvoProblem::notRunning;
        if (facts.secureInput) return LorvoProblem::secureInput;
        if (facts.failingFor && *facts.failingFor >= unavailableAfterSeconds) return LorvoProblem::capsLockUnavailable;
        return std::nullopt;
    }
    LoginItemStatus launchAtLoginStatus() const override { return facts.loginItem; }

    ManualScheduler& mainLoop() { return scheduler_; }

    static constexpr double unavailableAfterSeconds = 5.0;
    ControllerFacts facts;

private:
    ProfileStore& store_;
    AppPreferences preferences_;
    ManualScheduler scheduler_;
};

} // namespace lorvo::probe
