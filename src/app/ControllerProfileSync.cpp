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
    const std::optional<std::string> settingFile = SyncServerSetting::defaultPath();
    if (settingFile) {
        // A file that cannot be read still names a server: its connection says why.
        const auto setting = SyncServerSetting::readFile(*settingFile);
        setup.serverNamed = !setting || setting->has_value();
    }
    setup.container = postgresRecordContainer(scheduler, std::move(log));
    return setup;
}

std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             ProfileSyncSetup setup, std::shared_ptr<Log> log) {
    auto sqlite = std::dynamic_pointer_cast<SQLiteProfileStore>(store);
    if (!sqlite) return std::make_unique<UnavailableProfileSync>();
    ProfileSyncTransportFactory factory;
    if (setup.containerIdentifier && setup.serverNamed && setup.container) {
        factory = CloudProfileTransport::factory(scheduler, std::move(setup.container), *setup.containerIdentifier);
    }
    return std::make_unique<ControllerProfileSync>(
        std::make_unique<ProfileSyncController>(scheduler, std::move(sqlite), std::move(factory), std::move(log)));
}

std::unique_ptr<ProfileSync> makeProfileSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                             std::shared_ptr<Log> log) {
    return makeProfileSync(scheduler, store, ProfileSyncSetup::ofThisInstallation(scheduler, log), log);
}

} // namespace lorvo
