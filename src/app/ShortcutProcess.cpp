// SPDX-License-Identifier: MIT
#include "app/ShortcutProcess.h"

#include "base/UTF8.h"

#include <algorithm>

namespace lorvo {
namespace {

// How often a waiting run looks whether a terminated tool has outstayed its grace.
constexpr std::chrono::milliseconds checkInterval{100};

} // namespace

ShortcutProcess::ShortcutProcess(std::string toolPath, std::unique_ptr<ChildProcess> process,
                                 std::chrono::milliseconds terminationGrace)
    : toolPath_(std::move(toolPath)), terminationGrace_(terminationGrace), process_(std::move(process)) {}

std::expected<std::string, ActionFailure> ShortcutProcess::run(const std::vector<std::string>& arguments,
                                                               std::optional<Duration> timeout) {
    using Clock = ChildProcess::Clock;
    {
        // The lock spans the check and the launch. Were it released in between, a cancellation
        // there would find `launched_` still false, terminate nothing, and the tool would start
        // anyway.
        std::lock_guard lock(lock_);
        if (cancelled_) return std::unexpected(ActionFailure::cancellation());
        const ToolOutput output =
            !arguments.empty() && arguments.front() == "list" ? ToolOutput::capture : ToolOutput::discard;
        if (auto launched = process_->launch(toolPath_, arguments, output); !launched) {
            return std::unexpected(ActionFailure::from(launched.error()));
        }
        launched_ = true;
    }

    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = process_->now() + std::chrono::duration_cast<Clock::duration>(*timeout);
    bool timedOut = false;
    for (;;) {
        Clock::time_point sliceEnd = process_->now() + checkInterval;
        // A time-out of 250 ms gives slices ending near 100, 200 and 250 ms. Once timed out, the
        // past deadline must no longer shorten the slice, or the loop would spin without waiting.
        if (deadline && !timedOut) sliceEnd = std::min(sliceEnd, *deadline);
        if (process_->waitForExit(sliceEnd)) break;
        const Clock::time_point now = process_->now();
        if (deadline && !timedOut && now >= *deadline) {
            // The time-out does exactly what a cancellation does.
            timedOut = true;
            // `cancel` takes `lock_`, which is not recursive, so it must not be held here.
            cancel();
        }
        // From the end of the grace on, the kill is repeated on each pass until the tool exits.
        if (const auto since = cancelledAt(); since && now - *since >= terminationGrace_) process_->kill();
    }

    if (process_->exitStatus() != 0) {
        return std::unexpected(ActionFailure::from(MacActionError::unavailable(MacActionError::shortcutsFailed)));
    }
    // For truncated output, "a\nb" becomes "a\n". Without a line feed `rfind` gives npos, npos + 1
    // wraps to 0 and nothing is left.
    std::string_view output = process_->output();
    // Output cut short at the limit ends in the middle of a line: drop that line.
    if (process_->outputTruncated()) output = output.substr(0, output.rfind('\n') + 1);
    return UTF8::replacingInvalid(output);
}

void ShortcutProcess::cancel() {
    std::lock_guard lock(lock_);
    // Only the first call sets the time, so repeated cancellations do not extend the grace.
    if (!cancelled_) {
        cancelled_ = true;
        cancelledAt_ = process_->now();
    }
    if (launched_) process_->terminate();
}

std::optional<ChildProcess::Clock::time_point> ShortcutProcess::cancelledAt() {
    std::lock_guard lock(lock_);
    return cancelledAt_;
}

} // namespace lorvo
