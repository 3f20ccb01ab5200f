// SPDX-License-Identifier: MIT
#include "platform/linux/SpawnToolRunner.h"

#include "platform/linux/SpawnedChildProcess.h"

namespace lorvo {

std::expected<ToolResult, ToolLaunchError>
SpawnToolRunner::run(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) {
    SpawnedChildProcess child;
    if (auto launched = child.launch(executablePath, arguments, output); !launched) {
        return std::unexpected(launched.error());
    }
    // Without a deadline this returns only once the child has ended. Captured output is read
    // during the wait, so a tool that fills the pipe is not stuck.
    child.waitForExit(std::nullopt);
    return ToolResult{child.exitStatus(), child.output()};
}

} // namespace lorvo
