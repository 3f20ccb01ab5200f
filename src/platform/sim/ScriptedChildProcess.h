// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ChildProcess.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// A child process that never starts a process: it answers its launch with a
// given output and exit status, or hangs until it is terminated. Its clock
// moves only while it waits, so a time-out of minutes passes at once.
class ScriptedChildProcess final : public ChildProcess {
public:
    struct Script {
        std::string output;
        int exitStatus = 0;
        // Runs until a termination signal (or, with `ignoresTermination`, a kill) ends it.
        bool hangs = false;
        bool ignoresTermination = false;
        // The launch fails with this text.
        std::optional<std::string> launchError = std::nullopt;
    };
    struct Launch {
        std::string executablePath;
        std::vector<std::string> arguments;
        ToolOutput output;
    };
    // Shared by the processes of one test: every launch, in order.
    struct Launches {
        std::mutex mutex;
        std::vector<Launch> all;
        std::size_t count();
    };

    explicit ScriptedChildProcess(Script script, std::shared_ptr<Launches> launches = nullptr);

    Clock::time_point now() const override { return clock_.load(); }
    std::expected<void, ToolLaunchError> launch(const std::string& executablePath,
                                                const std::vector<std::string>& arguments, ToolOutput output) override;
    void terminate() override;
    void kill() override;
    bool waitForExit(std::optional<Clock::time_point> deadline) override;
    int exitStatus() const override { return exitStatus_; }
    const std::string& output() const override { return output_; }
    bool outputTruncated() const override { return false; }

    bool wasTerminated() const { return terminated_; }
    bool wasKilled() const { return killed_; }

private:
    Script script_;
    std::shared_ptr<Launches> launches_;
    std::atomic<Clock::time_point> clock_{Clock::time_point{}};
    std::atomic<bool> launched_{false};
    bool captures_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> killed_{false};
    int exitStatus_ = 0;
    std::string output_;
};

} // namespace lorvo
