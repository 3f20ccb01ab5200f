/*
 * Builds the profile sync by forwarding to makeProfileSync; the scheduler and store go by
 * reference, the log is moved.
 */
#include "shell/ApplicationSync.h"

#include "app/ControllerProfileSync.h"

namespace lorvo {

std::unique_ptr<ProfileSync> makeApplicationSync(Scheduler& scheduler, const std::shared_ptr<ProfileStore>& store,
                                                 std::shared_ptr<Log> log) {
    return makeProfileSync(scheduler, store, std::move(log));
}

} // namespace lorvo
