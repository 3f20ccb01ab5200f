// SPDX-License-Identifier: MIT
#pragma once

#include "app/ApplicationController.h"
#include "editing/EditingPlatform.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimModifierKeys.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimSystemEvents.h"
#include "storage/AppPreferences.h"
#include "storage/MemoryProfileStore.h"
#include "storage/StoreTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo::testing {

// A profile with a base layer and two triggered layers, Move and Select (the
// Stacked preset's), under its own name and ids.
inline Profile triggeredProfile(const std::string& name) { return Profile::stackedPreset().duplicated(name); }

// A profile with a base layer only.
inline Profile baseOnlyProfile(const std::string& name) {
    Profile profile;
    profile.id = UUID::random();
    profile.name = name;
    profile.layers.push_back(Layer::makeBase());
    return profile;
}

inline ProfileStoreSnapshot libraryOf(std::vector<Profile> profiles, std::size_t selected = 0) {
    const UUID id = profiles.at(selected).id;
    return {std::move(profiles), id};
}

inline std::vector<std::string> namesOf(const std::vector<Profile>& profiles) {
    std::vector<std::string> names;
    for (const Profile& profile : profiles) names.push_back(profile.name);
    return names;
}

// The application controller as the model sees it, in whatever state a test sets.
class TestController final : public ApplicationController {
public:
    explicit TestController(ProfileStoreSnapshot library)
        : store(std::move(library), clock.clock()), defaults(std::make_shared<InMemoryUserDefaults>()),
          prefs(defaults) {}

    ProfileStore& profileStore() override { return store; }
    AppPreferences& preferences() override { return prefs; }
    Scheduler& scheduler() override { return mainLoop; }
    bool monitorHasTap() const override { return tap; }
    bool isAccessibilityTrusted() const override { return trusted; }
    bool isRemappingActive() const override { return active; }
    std::optional<LorvoProblem> problem() const override { return currentProblem; }
    LoginItemStatus launchAtLoginStatus() const override { return loginItem; }

    TestClock clock;
    MemoryProfileStore store;
    std::shared_ptr<InMemoryUserDefaults> defaults;
    AppPreferences prefs;
    ManualScheduler mainLoop;
    bool tap = false;
    bool trusted = false;
    bool active = false;
    std::optional<LorvoProblem> currentProblem;
    LoginItemStatus loginItem = LoginItemStatus::notRegistered;
};

// The desktop as the model sees it, beside the panels a test gives.
struct TestDesktop {
    SimPasteboard pasteboard;
    SimFrontmostApplication frontmost;
    SimModifierKeys modifierKeys;
    SimApplicationBundles applications;

    EditingPlatform platform(FilePanels& panels) { return {panels, pasteboard, frontmost, modifierKeys, applications}; }
};

} // namespace lorvo::testing
