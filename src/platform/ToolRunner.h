// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <expected>
#include <string>
#include <vector>

namespace lorvo {

// A tool that could not be started at all; `what()` is the system's description.
class ToolLaunchError : public Error {
public:
    using Error::Error;
};

enum class ToolOutput {
    discard, // standard output goes to the null device
    capture, // standard output is read to its end and returned
};

struct ToolResult {
    // The exit status; a tool ended by a signal reports 128 plus the signal number.
    int exitStatus = 0;
    std::string standardOutput;

    friend bool operator==(const ToolResult&, const ToolResult&) = default;
};

// Runs command-line tools as child processes. A tool is named by its absolute
// path and given an argument vector; nothing is looked up on a search path and
// nothing passes through a shell. Standard input and standard error are the
// null device. `run` blocks until the tool has exited, so callers use it from
// a background queue.
class ToolRunner {
public:
    virtual ~ToolRunner() = default;

    // `arguments` excludes the tool's own name.
    virtual std::expected<ToolResult, ToolLaunchError>
    run(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) = 0;
};

} // namespace lorvo
