// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ChildProcess.h"
#include "platform/linux/Spawn.h"

#include <atomic>
#include <cstddef>
#include <sys/types.h>

namespace lorvo {

// A child process started with posix_spawn and watched through a pidfd: the
// output pipe and the pidfd are polled together, so the wait ends when the
// child exits even while a process it started still holds the pipe, and
// signals go through the pidfd, which can never name a reused process id.
class SpawnedChildProcess final : public ChildProcess {
public:
    static constexpr std::size_t defaultOutputLimit = 32 * 1024 * 1024;

    explicit SpawnedChildProcess(std::size_t outputLimit = defaultOutputLimit);
    // A child still running is killed and waited for: none is left behind.
    ~SpawnedChildProcess() override;
    SpawnedChildProcess(const SpawnedChildProcess&) = delete;
    SpawnedChildProcess& operator=(const SpawnedChildProcess&) = delete;

    std::expected<void, ToolLaunchError> launch(const std::string& executablePath,
                                                const std::vector<std::string>& arguments, ToolOutput output) override;
    void terminate() override;
    void kill() override;
    bool waitForExit(std::optional<Clock::time_point> deadline) override;
    int exitStatus() const override { return exitStatus_; }
    const std::string& output() const override { return output_; }
    bool outputTruncated() const override { return truncated_; }

private:
    void signal(int number);
    // Reads what the pipe holds now, at most `budget` bytes; false at its end.
    bool readAvailable(std::size_t budget);
    void reap();

    std::size_t outputLimit_;
    pid_t pid_ = -1;
    // Set once by the launch and kept open until destruction, so that a signal
    // sent from another thread always goes to this child or nowhere.
    std::atomic<int> pidfd_{-1};
    FileDescriptor pipe_;
    bool exited_ = false;
    int exitStatus_ = 0;
    std::string output_;
    bool truncated_ = false;
};

} // namespace lorvo
