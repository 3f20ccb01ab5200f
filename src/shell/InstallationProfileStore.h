// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"
#include "shell/ProfileStoreOpening.h"
#include "storage/SQLiteProfileStore.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

namespace lorvo {

// The application's store folder: $XDG_DATA_HOME (or ~/.local/share) and the
// bundle's identifier; none when neither variable names a folder.
std::optional<std::filesystem::path> defaultProfileStoreFolder();

// Ends the instances of this user that work on the data folder `storeFolder`,
// over their channel (InstanceChannel::defaultFolder), and those of earlier
// versions, which listened in the folder above for every data folder; nothing
// without a runtime folder.
void terminateOtherInstances(const std::filesystem::path& storeFolder);

// The application's store: the instances of this user's channel for the
// folder, the folder of defaultProfileStoreFolder().
std::expected<std::shared_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const UserDefaults& defaults);

} // namespace lorvo
