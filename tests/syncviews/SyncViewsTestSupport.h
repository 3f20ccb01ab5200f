// SPDX-License-Identifier: MIT
#pragma once

#include "sync/ControllerTestSupport.h"

#include "syncviews/ProfileSyncSettingsPage.h"
#include "ui/kit/FixedHistoryCalendar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// One machine's controller over a store on a scratch database and scripted
// transports, with the sync page over it, and the ways to put it into each
// status and to give it conflicts.
struct SyncViewsHarness {
    explicit SyncViewsHarness(bool withFactory = true)
        : machine(scheduler, folder.path() / "profiles.sqlite",
                  withFactory ? transports.factory() : ProfileSyncTransportFactory()),
          page(*machine.controller, calendar) {}
    // Work still held ends, so that no task is left holding its transport.
    ~SyncViewsHarness() {
        machine.controller->stop();
        for (const auto& transport : made) transport->stop();
        scheduler.runUntilIdle();
    }
    SyncViewsHarness(const SyncViewsHarness&) = delete;
    SyncViewsHarness& operator=(const SyncViewsHarness&) = delete;

    ProfileSyncController& controller() { return *machine.controller; }
    ProfileSyncSettingsContent content() const { return page.content(); }
    std::vector<std::string> takeCalls() { return transports.takeCalls(); }
    void settle() { scheduler.runUntilIdle(); }

    // Sync on and one session done: the status is current.
    void syncing() {
        machine.enable();
        controller().start();
        settle();
    }
    // A session that waits for the server's answer.
    void holdingSession() {
        machine.enable();
        script = [](ScriptedTransport& transport) { transport.holdFetch = true; };
        controller().start();
        settle();
    }
    // The transport reports a failure: attention with its text, blocked.
    void failing(const std::string& text = "The server could not be reached.") {
        syncing();
        auto reported = launch(scheduler, made.back()->report(CloudProfileEvent::failure(text)));
        settle();
    }

    // iCloud's version of the profile at `index`: renamed, or deleted when `name` is empty.
    SyncedProfile remote(std::size_t index, const std::string& name) const {
        SyncedProfile version;
        version.id = machine.profile(index).id;
        version.revision = UUID::random();
        if (!name.empty()) {
            version.profile = machine.profile(index);
            version.profile->name = name;
        }
        version.position = static_cast<std::int64_t>(index);
        return version;
    }
    // Puts `version` among the stored conflicts, replacing one of its id.
    void conflict(const SyncedProfile& version) {
        ProfileSyncState next = machine.state();
        next.conflicts.insert_or_assign(version.id, ProfileSyncConflict{version});
        machine.store->commit(std::move(next));
    }
    // Removes the profile at `index` from this Mac, keeping the selection
    // unless it was that profile.
    void deleteHere(std::size_t index) {
        std::vector<Profile> profiles = machine.store->snapshot().profiles;
        const UUID id = profiles.at(index).id;
        profiles.erase(profiles.begin() + static_cast<std::ptrdiff_t>(index));
        const UUID selected = machine.store->snapshot().manualProfileID;
        machine.store->replaceProfiles(std::move(profiles),
                                       selected == id ? std::nullopt : std::optional<UUID>(selected));
    }
    std::size_t selectedIndex() const {
        const auto& profiles = machine.state().snapshot.profiles;
        for (std::size_t index = 0; index < profiles.size(); ++index) {
            if (profiles[index].id == machine.store->snapshot().manualProfileID) return index;
        }
        return 0;
    }
    // A profile that is not the selected one.
    std::size_t otherIndex() const { return selectedIndex() == 0 ? 1 : 0; }

    ManualScheduler scheduler;
    TemporaryFolder folder;
    ScriptedTransports transports{scheduler};
    std::function<void(ScriptedTransport&)>& script = transports.script;
    std::vector<std::shared_ptr<ScriptedTransport>>& made = transports.made;
    SyncedMachine machine;
    FixedHistoryCalendar calendar;
    ProfileSyncSettingsPage page;
};

} // namespace lorvo::testing
