// SPDX-License-Identifier: MIT
#include "platform/hid/EmulatedToolRunner.h"

namespace lorvo {

// Answers tool runs from a table of in-process tools, with launch failures and a hook that may
// change between runs. A run is first recorded and numbered under the mutex, then shown to the
// hook without it, and then matched against the failures and tools under it again. The tool itself
// works after the lock is released, so runs on several threads can overlap inside their tools.
void EmulatedToolRunner::install(const std::string& executablePath, std::shared_ptr<EmulatedTool> tool) {
    std::lock_guard lock(mutex_);
    tools_.insert_or_assign(executablePath, std::move(tool));
}

void EmulatedToolRunner::setLaunchFailure(const std::string& executablePath, std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    if (description) {
        launchFailures_.insert_or_assign(executablePath, std::move(*description));
    } else {
        launchFailures_.erase(executablePath);
    }
}

void EmulatedToolRunner::setBeforeRun(std::function<void(const ToolInvocation&, std::size_t)> beforeRun) {
    std::lock_guard lock(mutex_);
    beforeRun_ = std::move(beforeRun);
}

std::vector<ToolInvocation> EmulatedToolRunner::invocations() const {
    std::lock_guard lock(mutex_);
    return invocations_;
}

std::expected<ToolResult, ToolLaunchError> EmulatedToolRunner::run(const std::string& executablePath,
                                                                   const std::vector<std::string>& arguments,
                                                                   ToolOutput output) {
    ToolInvocation invocation{executablePath, arguments, output};
    std::function<void(const ToolInvocation&, std::size_t)> beforeRun;
    std::size_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // Taken before the append, so the first run is number 0; as nothing removes entries, the
        // number is also the run's index in `invocations()`.
        number = invocations_.size();
        invocations_.push_back(invocation);
        // A copy, so that a hook replaced while it runs stays alive until its call returns.
        beforeRun = beforeRun_;
    }
    // Called without the lock, so that the hook may change the runner's faults.
    if (beforeRun) beforeRun(invocation, number);

    std::shared_ptr<EmulatedTool> tool;
    {
        std::lock_guard lock(mutex_);
        if (!executablePath.starts_with('/')) {
            return std::unexpected(ToolLaunchError("The tool path " + executablePath + " is not absolute."));
        }
        // Looked up only after the hook, so a failure it sets or clears already counts for this
        // run. A failure wins over an installed tool.
        if (auto failure = launchFailures_.find(executablePath); failure != launchFailures_.end()) {
            return std::unexpected(ToolLaunchError(failure->second));
        }
        auto found = tools_.find(executablePath);
        if (found == tools_.end()) return std::unexpected(ToolLaunchError("No such file or directory"));
        // Shares ownership, so `install` may replace the tool while it is still running.
        tool = found->second;
    }
    ToolResult result = tool->run(arguments);
    if (output == ToolOutput::discard) result.standardOutput.clear();
    return result;
}

} // namespace lorvo
