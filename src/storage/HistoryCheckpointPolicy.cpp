// SPDX-License-Identifier: MIT
#include "storage/HistoryCheckpointPolicy.h"

#include "platform/Scheduler.h"

namespace lorvo {

HistoryClock wallClock(const Scheduler& scheduler) {
    return [&scheduler] { return scheduler.wallNow(); };
}

bool HistoryCheckpointPolicy::shouldCheckpoint(const UUID& profileID, Date time, bool force) {
    if (force) {
        sessions.erase(profileID);
        return true;
    }
    const auto found = sessions.find(profileID);
    if (found == sessions.end()) {
        sessions.emplace(profileID, Session{time, time});
        return true;
    }
    Session& session = found->second;
    const bool paused = time.secondsSince(session.lastEdit) >= sessionPauseSeconds;
    const bool tooLong = time.secondsSince(session.started) >= longestSessionSeconds;
    // A time before the last change means the clock was set back: the session
    // can no longer be measured, so a new one begins.
    if (paused || tooLong || time < session.lastEdit) {
        session = Session{time, time};
        return true;
    }
    session.lastEdit = time;
    return false;
}

} // namespace lorvo
