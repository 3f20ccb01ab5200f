// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ToolRunner.h"

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// One run of a command-line tool that its caller may have to stop while it
// runs. The tool is named by its absolute path and given an argument vector;
// nothing passes through a shell, and standard input and standard error are
// the null device. The child is held until it has been waited for, so a signal
// never reaches another process that was given its process id.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ChildProcess() = default;

    // The clock that deadlines are measured on: the steady clock, except in
    // stand-ins whose waiting moves time of their own.
    virtual Clock::time_point now() const { return Clock::now(); }

    // Starts the tool, at most once. `arguments` excludes the tool's own name.
    virtual std::expected<void, ToolLaunchError>
    launch(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) = 0;
    // Asks the child to end (a termination signal), or forces it to (a kill
    // signal). Any thread, at any time; nothing happens before the launch or
    // once the child has ended.
    virtual void terminate() = 0;
    virtual void kill() = 0;
    // Reads the captured output and waits for the child to exit, until
    // `deadline` when one is given. True once the child has exited; false when
    // the deadline came first (call again to go on waiting). Output still in
    // the pipe when the child exits is read; anything a process started by the
    // tool writes later is not waited for.
    virtual bool waitForExit(std::optional<Clock::time_point> deadline) = 0;
    // Once exited: the exit status; a child ended by a signal reports 128 plus the signal number.
    virtual int exitStatus() const = 0;
    // The captured output, cut short at the process's output limit.
    virtual const std::string& output() const = 0;
    virtual bool outputTruncated() const = 0;
};

} // namespace lorvo
