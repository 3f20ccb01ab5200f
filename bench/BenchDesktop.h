// SPDX-License-Identifier: MIT
#pragma once

#include "app/ApplicationController.h"
#include "editing/AppModel.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimFilePanels.h"
#include "platform/sim/SimModifierKeys.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimSystemEvents.h"

namespace lorvo::bench {

// The controller as the application model sees it, running and trusted, over a given store.
class BenchController final : public ApplicationController {
public:
    // The store is kept by reference and must outlive the controller. Preferences start over a new
    // in-memory store each time, so no setting carries over from one controller to the next.
    explicit BenchController(ProfileStore& store)
        : store_(store), preferences_(std::make_shared<InMemoryUserDefaults>()) {}
    ProfileStore& profileStore() override { return store_; }
    AppPreferences& preferences() override { return preferences_; }
    Scheduler& scheduler() override { return scheduler_; }
    // This answer and the ones below are constants, so nothing a benchmark does can move the model
    // into a state without a tap, without trust or with a problem.
    bool monitorHasTap() const override { return true; }
    bool isAccessibilityTrusted() const override { return true; }
    bool isRemappingActive() const override { return true; }
    std::optional<LorvoProblem> problem() const override { return std::nullopt; }
    LoginItemStatus launchAtLoginStatus() const override { return LoginItemStatus::notRegistered; }

private:
    ProfileStore& store_;
    AppPreferences preferences_;
    // Handed out by reference from scheduler(), so that reference is valid only while the
    // controller lives.
    ManualScheduler scheduler_;
};

// The desktop the model sees: stand-ins that answer at once.
struct BenchDesktop {
    SimFilePanels panels;
    SimPasteboard pasteboard;
    SimFrontmostApplication frontmost;
    SimModifierKeys modifierKeys;
    SimApplicationBundles applications;

    // The initialiser is positional: keep the arguments in the order EditingPlatform takes them.
    EditingPlatform platform() { return {panels, pasteboard, frontmost, modifierKeys, applications}; }
};

} // namespace lorvo::bench
