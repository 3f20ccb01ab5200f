#include "app/ControllerProfileSync.h"

#include "storage/SQLiteProfileStore.h"
#include "sync/ContainerIdentifier.h"
#include "sync/PostgresRecordServer.h"

#include <utility>

namespace lorvo {

ControllerProfileSync::ControllerProfileSync(std::unique_ptr<ProfileSyncController> controller)
    : controller_(std::move(controller)) {
    // The controller asks through this object, whose `canApply` the application controller sets.
    controller_->canApply = [this] { return !canApply || canApply(); };
}

ControllerProfileSync::~ControllerProfileSync() {
    controller_->canApply = [] { return true; };
}

ProfileSync::Status ControllerProfileSync::status() const {
    switch (controller_->status()) {
    case ProfileSyncController::Status::unavailable: return Status::unavailable;
    case ProfileSyncController::Status::off: return Status::off;
    default: return Status::on;
    }
}

ProfileSyncSetup ProfileSyncSetup::ofThisInstallation(Scheduler& scheduler, std::shared_ptr<Log> log) {
    ProfileSyncSetup setup;
    setup.containerIdentifier = cloudKitContainerIdentifier();
    setup.serverSetting = []() -> std::optional<std::string> {
        const std::optional<std::string> settingFile = SyncServerSetting::defaultPath();
        if (!settingFile) return std::nullopt;
        auto setting = SyncServerSetting::readFile(*settingFile);
        // A refused file reads as its refusal, which no setting line can be,
        // so that mending it (or another refusal) counts as a change.
        if (!setting) return std::string(1, '\0') + setting.error();
        return std::move(*setting);
    };
    setup.container = postgresRecordContainer(scheduler, std::move(log));
    return setup;
}

std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             ProfileSyncSetup setup, std::shared_ptr<Log> log) {
    auto sqlite = std::dynamic_pointer_cast<SQLiteProfileStore>(store);
    if (!sqlite) return std::make_unique<UnavailableProfileSync>();
    ProfileSyncTransportFactory factory;
    if (setup.containerIdentifier && setup.container) {
        factory = CloudProfileTransport::factory(scheduler, std::move(setup.container), *setup.containerIdentifier);
    }
    auto controller =
        std::make_unique<ProfileSyncController>(scheduler, std::move(sqlite), std::move(factory), std::move(log));
    if (setup.serverSetting) {
        controller->readServerSetting = std::move(setup.serverSetting);
        // The first reading: what later readings are compared with.
        controller->serverSettingMayHaveChanged();
    }
    return std::make_unique<ControllerProfileSync>(std::move(controller));
}

std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             std::shared_ptr<Log> log) {
    return makeProfileSync(scheduler, store, ProfileSyncSetup::ofThisInstallation(scheduler, log), log);
}

} // namespace lorvo
