// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ToolRunner.h"

namespace lorvo {

// Runs tools as child processes (SpawnedChildProcess): the executable is started
// from its absolute path (never looked up, never through a shell), with the
// process's environment, standard input and standard error on /dev/null and
// standard output captured through a pipe or sent to /dev/null.
class SpawnToolRunner final : public ToolRunner {
public:
    std::expected<ToolResult, ToolLaunchError>
    run(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) override;
};

} // namespace lorvo
