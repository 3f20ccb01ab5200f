// SPDX-License-Identifier: MIT
#pragma once

#include "app/ControllerProfileSync.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <memory>

namespace lorvo {

// The sync of this installation: the installed program's container
// identifier, the user's sync-server setting file and the PostgreSQL server.
ProfileSyncSetup installationSyncSetup(Scheduler& scheduler, std::shared_ptr<Log> log);

} // namespace lorvo
