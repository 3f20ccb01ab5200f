// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "platform/sim/SimUpdater.h"
#include "settings/SettingsContent.h"
#include "support/ModelFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// The settings pages over a model, with a login item, an updater behind an
// update feed (when `withFeed`), an ISO keyboard and a help-page opener that
// only counts.
struct SettingsFixture : ModelFixture {
    explicit SettingsFixture(bool withFeed = true, std::vector<Profile> profiles = {triggeredProfile("Work")})
        : ModelFixture(std::move(profiles)) {
        // Set before the presentation is built over these layouts, so that ISO is the detected
        // shape from its first reading.
        layouts->setKeyboardType(KeyboardLayouts::isoKeyboardType);
        keyboard = std::make_unique<KeyboardPresentation>(keyboardDefaults, layouts, controller.mainLoop);
        BundleInfo bundle;
        bundle.shortVersion = "2.0";
        // Without a feed the update controller still exists; what changes is that its bundle names
        // no place to ask.
        if (withFeed) bundle.updateFeed = "https://updates.lorvo.app/appcast.xml";
        updates = std::make_unique<UpdateController>(
            std::make_shared<InMemoryLog>(), bundle,
            [this](UpdaterDelegate& delegate) {
                auto made = std::make_unique<SimUpdater>(delegate);
                // The update controller owns the updater. This plain pointer lets tests drive it
                // and holds as long as the controller keeps it.
                updater = made.get();
                return made;
            },
            [this] { return controller.mainLoop.wallNow(); });
        // A change in the updater reaches the pages through the model's announcement, so they need
        // to watch the model alone.
        updates->onChange = [this] { model.announceChange(); };
        services.switches.launchAtLogin = &launchAtLogin;
        // Copies the new login status to where the model's refresh finds it.
        services.switches.stateChanged = [this] { controller.loginItem = loginItem->status(); };
        services.switches.updates = updates.get();
        services.switches.bundle = bundle;
        services.openAccessibilitySettings = [this] { ++helpPagesOpened; };
    }

    // The updater runs, with automatic checks as stored.
    SimUpdater& startUpdater() {
        // start() runs the factory above, which fills in the pointer returned next.
        updates->start(controller.prefs.checksForUpdates());
        return *updater;
    }

    std::shared_ptr<InMemoryLoginItem> loginItem = std::make_shared<InMemoryLoginItem>();
    LaunchAtLoginManager launchAtLogin{loginItem, std::make_shared<InMemoryLog>()};
    std::shared_ptr<InMemoryUserDefaults> keyboardDefaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<SimKeyboardLayouts> layouts = std::make_shared<SimKeyboardLayouts>();
    std::unique_ptr<KeyboardPresentation> keyboard;
    SimUpdater* updater = nullptr;
    std::unique_ptr<UpdateController> updates;
    // Holds plain pointers to members declared above it, so it is destroyed before them.
    PreferencesServices services;
    int helpPagesOpened = 0;
};

} // namespace lorvo::testing
