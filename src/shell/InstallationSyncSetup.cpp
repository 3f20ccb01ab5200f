// SPDX-License-Identifier: MIT
#include "shell/InstallationSyncSetup.h"

#include "shell/SyncServerSettingFile.h"
#include "sync/ContainerIdentifier.h"
#include "sync/PostgresRecordServer.h"

#include <string>
#include <utility>

namespace lorvo {

ProfileSyncSetup installationSyncSetup(Scheduler& scheduler, std::shared_ptr<Log> log) {
    ProfileSyncSetup setup;
    setup.containerIdentifier = cloudKitContainerIdentifier();
    setup.serverSetting = []() -> std::optional<std::string> {
        auto setting = SyncServerSetting::readInstallationSetting();
        // A refused file reads as its refusal, which no setting line can be,
        // so that mending it (or another refusal) counts as a change.
        if (!setting) return std::string(1, '\0') + setting.error();
        return std::move(*setting);
    };
    setup.container = postgresRecordContainer(scheduler, std::move(log), SyncServerSetting::readInstallationSetting);
    return setup;
}

} // namespace lorvo
