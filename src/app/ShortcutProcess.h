// SPDX-License-Identifier: MIT
#pragma once

#include "app/MacActionError.h"
#include "platform/ChildProcess.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// One run of the Shortcuts tool. Launching and cancelling are one step
// against each other: a cancellation that comes first means the tool never
// starts, one that comes later terminates the running tool. `run` blocks its
// thread until the tool has ended; `cancel` may come from any thread.
class ShortcutProcess {
public:
    // How long a terminated tool is given to end before it is killed, so that
    // a tool that ignores the termination cannot hold up its caller for good.
    static constexpr std::chrono::milliseconds defaultTerminationGrace{2000};

    ShortcutProcess(std::string toolPath, std::unique_ptr<ChildProcess> process,
                    std::chrono::milliseconds terminationGrace = defaultTerminationGrace);
    ShortcutProcess(const ShortcutProcess&) = delete;
    ShortcutProcess& operator=(const ShortcutProcess&) = delete;

    // Runs the tool with `arguments` and waits for it; with a time-out, a tool
    // still running when it is up is cancelled. The result is what the tool
    // printed, as UTF-8 with every invalid sequence replaced (always empty
    // unless the first argument is "list"); a cancellation before the launch,
    // the launch's own error, or "The Shortcut could not complete the request…"
    // for a tool that ended with a status other than 0.
    std::expected<std::string, ActionFailure> run(const std::vector<std::string>& arguments,
                                                  std::optional<Duration> timeout);
    void cancel();

private:
    std::optional<ChildProcess::Clock::time_point> cancelledAt();

    const std::string toolPath_;
    const std::chrono::milliseconds terminationGrace_;
    // Guards the launch, `cancelled_` and the termination.
    std::mutex lock_;
    std::unique_ptr<ChildProcess> process_;
    bool cancelled_ = false;
    bool launched_ = false;
    std::optional<ChildProcess::Clock::time_point> cancelledAt_;
};

} // namespace lorvo
