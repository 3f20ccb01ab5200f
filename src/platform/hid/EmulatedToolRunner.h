// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ToolRunner.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace lorvo {

// A command-line tool answered in process.
class EmulatedTool {
public:
    virtual ~EmulatedTool() = default;
    // The tool's exit status and everything it prints on standard output.
    virtual ToolResult run(std::span<const std::string> arguments) = 0;
};

struct ToolInvocation {
    std::string executablePath;
    std::vector<std::string> arguments;
    ToolOutput output = ToolOutput::discard;

    friend bool operator==(const ToolInvocation&, const ToolInvocation&) = default;
};

// A tool runner whose tools are emulated in process, found by their absolute
// paths. It records every invocation, and a test can make a tool fail to
// launch. Safe to use from a background queue.
class EmulatedToolRunner final : public ToolRunner {
public:
    void install(const std::string& executablePath, std::shared_ptr<EmulatedTool> tool);
    // Launching the tool at `executablePath` fails with `description` until
    // this is called again with none.
    void setLaunchFailure(const std::string& executablePath, std::optional<std::string> description);
    // Called before each run (also one that fails to launch) with its
    // invocation and its zero-based number, so a test can change a fault at an
    // exact step. Set it before the runner is used.
    void setBeforeRun(std::function<void(const ToolInvocation&, std::size_t)> beforeRun);

    std::vector<ToolInvocation> invocations() const;

    std::expected<ToolResult, ToolLaunchError>
    run(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<EmulatedTool>, std::less<>> tools_;
    std::map<std::string, std::string, std::less<>> launchFailures_;
    std::function<void(const ToolInvocation&, std::size_t)> beforeRun_;
    std::vector<ToolInvocation> invocations_;
};

} // namespace lorvo
