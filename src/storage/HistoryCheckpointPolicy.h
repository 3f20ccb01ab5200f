// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"
#include "base/UUID.h"

#include <functional>
#include <map>

namespace lorvo {

class Scheduler;

// Where the history reads the time of a change: the platform's wall clock in
// the application, a manual clock in tests.
using HistoryClock = std::function<Date()>;

// The wall clock of `scheduler`, which must outlive the clock.
HistoryClock wallClock(const Scheduler& scheduler);

// Groups the changes of each profile into edit sessions; only the first change
// of a session keeps the version it replaces. Kept in memory only, so the first
// change of each profile after launch always keeps a version.
struct HistoryCheckpointPolicy {
    struct Session {
        Date started;  // when the session began
        Date lastEdit; // the last change counted in it

        friend bool operator==(const Session&, const Session&) = default;
    };

    // A change at least this long after the session's last change starts a new session.
    static constexpr double sessionPauseSeconds = 30;
    // A change at least this long after the session began starts a new session.
    static constexpr double longestSessionSeconds = 300;

    std::map<UUID, Session> sessions; // by profile id

    // Whether the change of `profileID` made at `time` starts a new checkpoint,
    // that is, whether the version it replaces is to be kept. A forced
    // checkpoint ends the profile's session, so its next change keeps a version
    // too; a clock set back behind the session's last change starts a new one.
    bool shouldCheckpoint(const UUID& profileID, Date time, bool force);

    friend bool operator==(const HistoryCheckpointPolicy&, const HistoryCheckpointPolicy&) = default;
};

} // namespace lorvo
