#pragma once

#include "app/ProfileSync.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "storage/ProfileStore.h"

#include <memory>

namespace lorvo {

// The sync of this installation over the profile database. In a file of its
// own: the sync headers and the action runner's both name a
// `CancellationSource`, so no one file may include both.
std::unique_ptr<ProfileSync> makeApplicationSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                                 std::shared_ptr<Log> log);

} // namespace lorvo
