// SPDX-License-Identifier: MIT
#include "shell/InstallationProfileStore.h"

#include "app/BundleInfo.h"
#include "app/SingleInstance.h"
#include "platform/linux/InstanceChannel.h"
#include "platform/linux/XDGDirectory.h"

#include <cstdlib>

namespace lorvo {

// Works out where the profile store lives and opens it there. The folder is the XDG data directory
// joined with the bundle identifier; the opener receives the same two values as separate fields,
// so a change to one derivation has to be made in the other. The opener also gets a callback that
// ends other instances over the channel of whichever folder it passes in.
std::optional<std::filesystem::path> defaultProfileStoreFolder() {
    const auto support = xdgBaseDirectory("XDG_DATA_HOME", ".local/share");
    if (!support) return std::nullopt;
    return *support / BundleInfo::main().identifierOrDefault();
}

void terminateOtherInstances(const std::filesystem::path& storeFolder) {
    const auto folder = InstanceChannel::defaultFolder(storeFolder);
    if (!folder) return;
    SocketRunningInstances instances(*folder);
    terminateOtherInstances(instances);
    SocketRunningInstances earlier(folder->parent_path());
    terminateOtherInstances(earlier);
}

std::expected<std::shared_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const UserDefaults& defaults) {
    DefaultProfileStoreSetup setup;
    setup.terminateOtherInstances = [](const std::filesystem::path& folder) { terminateOtherInstances(folder); };
    setup.applicationSupport = xdgBaseDirectory("XDG_DATA_HOME", ".local/share");
    setup.folderName = BundleInfo::main().identifierOrDefault();
    // An unset, empty or relative HOME leaves `setup.home` as it was: "/home/user" is taken,
    // "home/user" is not.
    if (const char* home = std::getenv("HOME"); home && *home == '/') setup.home = std::filesystem::path(home);
    return makeDefaultProfileStore(setup, defaults);
}

} // namespace lorvo
