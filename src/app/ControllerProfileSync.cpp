// SPDX-License-Identifier: MIT
#include "app/ControllerProfileSync.h"

#include "storage/SQLiteProfileStore.h"

#include <utility>

namespace lorvo {

// Adapts a ProfileSyncController to the narrower interface the application controller uses, and
// builds that controller for a store that supports it. The question whether changes may be applied
// travels from the sync controller through this object to the application controller.
ControllerProfileSync::ControllerProfileSync(std::unique_ptr<ProfileSyncController> controller)
    : controller_(std::move(controller)) {
    // The controller asks through this object, whose `canApply` the application controller sets.
    controller_->canApply = [this] { return !canApply || canApply(); };
}

ControllerProfileSync::~ControllerProfileSync() {
    // The constructor's callback captures this object, so it is replaced before the members go.
    controller_->canApply = [] { return true; };
}

ProfileSync::Status ControllerProfileSync::status() const {
    switch (controller_->status()) {
    case ProfileSyncController::Status::unavailable: return Status::unavailable;
    case ProfileSyncController::Status::off: return Status::off;
    // Every state other than unavailable and off counts as on here; the finer ones are read
    // through `controller()`.
    default: return Status::on;
    }
}

std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             ProfileSyncSetup setup, std::shared_ptr<Log> log) {
    auto sqlite = std::dynamic_pointer_cast<SQLiteProfileStore>(store);
    if (!sqlite) return std::make_unique<UnavailableProfileSync>();
    ProfileSyncTransportFactory factory;
    // Both the identifier and the container are needed; without either the factory stays empty and
    // is passed on that way.
    if (setup.containerIdentifier && setup.container) {
        factory = CloudProfileTransport::factory(scheduler, std::move(setup.container), *setup.containerIdentifier);
    }
    auto controller =
        std::make_unique<ProfileSyncController>(scheduler, std::move(sqlite), std::move(factory), std::move(log));
    if (setup.serverSetting) {
        // The reader has to be in place before the first reading on the next step.
        controller->readServerSetting = std::move(setup.serverSetting);
        // The first reading: what later readings are compared with.
        controller->serverSettingMayHaveChanged();
    }
    return std::make_unique<ControllerProfileSync>(std::move(controller));
}

} // namespace lorvo
