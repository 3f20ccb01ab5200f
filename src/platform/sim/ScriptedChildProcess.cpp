// SPDX-License-Identifier: MIT
#include "platform/sim/ScriptedChildProcess.h"

#include <csignal>

namespace lorvo {

// Plays a child process from a script: `launch` arms it, `terminate` and `kill` only set flags,
// and `waitForExit` works out from script and flags how it ended. Exit status and output are
// filled in only by a wait that returns true, so read them after that. The launch record can be
// shared between processes and is guarded by its own mutex.
std::size_t ScriptedChildProcess::Launches::count() {
    std::lock_guard lock(mutex);
    return all.size();
}

ScriptedChildProcess::ScriptedChildProcess(Script script, std::shared_ptr<Launches> launches)
    : script_(std::move(script)), launches_(std::move(launches)) {}

std::expected<void, ToolLaunchError> ScriptedChildProcess::launch(const std::string& executablePath,
                                                                  const std::vector<std::string>& arguments,
                                                                  ToolOutput output) {
    // A scripted failure returns before anything is recorded or armed, so later signals and waits
    // have no effect.
    if (script_.launchError) return std::unexpected(ToolLaunchError(*script_.launchError));
    if (launches_) {
        std::lock_guard lock(launches_->mutex);
        launches_->all.push_back(Launch{executablePath, arguments, output});
    }
    captures_ = output == ToolOutput::capture;
    launched_ = true;
    return {};
}

void ScriptedChildProcess::terminate() {
    if (launched_) terminated_ = true;
}

void ScriptedChildProcess::kill() {
    if (launched_) killed_ = true;
}

bool ScriptedChildProcess::waitForExit(std::optional<Clock::time_point> deadline) {
    if (!launched_) return false;
    const bool ended = killed_ || (terminated_ && !script_.ignoresTermination);
    if (script_.hangs && !ended) {
        // Waiting is time passing: up to the deadline, or a day without one.
        const Clock::time_point until = deadline ? *deadline : clock_.load() + std::chrono::hours(24);
        // The clock never runs backwards: a deadline already past leaves it alone, and the wait
        // still reports false.
        if (until > clock_.load()) clock_ = until;
        return false;
    }
    // A kill wins over a termination when both were sent. The status is 128 plus the signal
    // number, so SIGKILL (9) gives 137 and SIGTERM (15) gives 143.
    if (killed_) {
        exitStatus_ = 128 + SIGKILL;
    } else if (terminated_) {
        exitStatus_ = 128 + SIGTERM;
    } else {
        exitStatus_ = script_.exitStatus;
        if (captures_) output_ = script_.output;
    }
    return true;
}

} // namespace lorvo
