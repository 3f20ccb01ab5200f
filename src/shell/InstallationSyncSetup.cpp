#include "shell/InstallationSyncSetup.h"

#include "sync/ContainerIdentifier.h"
#include "sync/PostgresRecordServer.h"

#include <string>
#include <utility>

namespace lorvo {

ProfileSyncSetup installationSyncSetup(Scheduler& scheduler, std::shared_ptr<Log> log) {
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

} // namespace lorvo
