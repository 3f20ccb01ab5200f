// SPDX-License-Identifier: MIT
#pragma once

#include "app/ProfileSync.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "storage/ProfileStore.h"
#include "sync/CloudProfileTransport.h"
#include "sync/ProfileSyncController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {

// Sync as the application controller sees it, run by a ProfileSyncController,
// which the sync page reaches through `controller()`.
class ControllerProfileSync final : public ProfileSync {
public:
    explicit ControllerProfileSync(std::unique_ptr<ProfileSyncController> controller);
    ~ControllerProfileSync() override;
    ControllerProfileSync(const ControllerProfileSync&) = delete;
    ControllerProfileSync& operator=(const ControllerProfileSync&) = delete;

    void start() override { controller_->start(); }
    void stop() override { controller_->stop(); }
    void cancelRetryTimer() override { controller_->cancelRetryTimer(); }
    void applyDeferredChanges() override { controller_->applyDeferredChanges(); }
    Status status() const override;

    ProfileSyncController& controller() { return *controller_; }
    const ProfileSyncController& controller() const { return *controller_; }

private:
    std::unique_ptr<ProfileSyncController> controller_;
};

// What decides whether sync can run: the build's container identifier, the
// user's choice of sync server (read anew at each call; none while no server
// is chosen), and how the server's library is opened. The entry point makes
// the one of this installation (shell/InstallationSyncSetup).
struct ProfileSyncSetup {
    std::optional<std::string> containerIdentifier;
    std::function<std::optional<std::string>()> serverSetting;
    RecordContainer container;
};

// The sync the entry point hands the application controller. Over the
// preview store: unavailable sync. Over the SQLite store: a controller, which
// gets a transport factory only when the build names a container (else it
// shows sync as unavailable), and reads the user's choice of server whenever
// it matters, so that a server named later needs no restart.
std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             ProfileSyncSetup setup, std::shared_ptr<Log> log = nullptr);

} // namespace lorvo
