// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProgramLauncher.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// A launcher that starts nothing: it records each program and its arguments
// and answers as the test sets it up, the program ending at once.
class RecordingLauncher final : public ProgramLauncher {
public:
    struct Start {
        std::filesystem::path program;
        std::vector<std::string> arguments;

        friend bool operator==(const Start&, const Start&) = default;
    };

    // Every start fails with this description.
    std::optional<std::string> startError;
    // The exit status each program ends with.
    int exitStatus = 0;

    std::expected<void, std::string> start(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments, ExitHandler onExit) override {
        {
            std::lock_guard lock(mutex_);
            starts_.push_back(Start{program, arguments});
        }
        if (startError) return std::unexpected(*startError);
        if (onExit) onExit(exitStatus);
        return {};
    }

    std::vector<Start> starts() const {
        std::lock_guard lock(mutex_);
        return starts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Start> starts_;
};

} // namespace lorvo
