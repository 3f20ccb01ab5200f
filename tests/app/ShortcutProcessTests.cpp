// SPDX-License-Identifier: MIT
#include "app/ShortcutProcess.h"

#include "platform/linux/SpawnedChildProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each test writes a small shell script into a temporary folder and runs it through
// ShortcutProcess over a real SpawnedChildProcess, then compares the returned text or
// ActionFailure. The table cases cover what a single run yields; the tests after them measure
// time-outs, forced kills, leftover processes and cancellation on the wall clock. Lower time
// bounds follow from the configured delays, while upper bounds leave slack for a busy machine.
// This one text is expected for a non-zero status, a signal, a time-out and a cancellation after
// launch alike.
const std::string failed(MacActionError::shortcutsFailed);

// Builds a new ShortcutProcess per call, so no cancellation or child state passes from one script
// to the next. The grace period is the time a tool gets between the termination request and the
// kill.
std::expected<std::string, ActionFailure> runTool(const std::filesystem::path& tool,
                                                  const std::vector<std::string>& arguments,
                                                  std::optional<Duration> timeout = std::nullopt,
                                                  std::chrono::milliseconds grace = 300ms) {
    ShortcutProcess process(tool.string(), std::make_unique<SpawnedChildProcess>(), grace);
    return process.run(arguments, timeout);
}

struct ToolCase {
    const char* name;
    const char* script; // the body of a /bin/sh script
    std::vector<std::string> arguments;
    std::expected<std::string, ActionFailure> result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

class ShortcutProcessRuns : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ShortcutProcessRuns, GivesTheListOutputOrTheFailure) {
    const ToolCase& c = GetParam();
    testing::TemporaryFolder folder;
    // The last argument makes the file executable, and the "#!" has to be its very first bytes for
    // the kernel to pick the shell.
    const auto tool = folder.write("tool", std::string("#!/bin/sh\n") + c.script + "\n", true);
    EXPECT_EQ(runTool(tool, c.arguments), c.result);
}

// The case names become part of the test names, so they must be unique and free of spaces. In
// InvalidUTF8, octal 351 is the byte 0xE9, which opens a multi-byte sequence that the following
// space breaks off; it comes back as one U+FFFD, the bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutProcessRuns,
    ::testing::Values(
        ToolCase{"ListIsRead",
                 "[ \"$1 $2\" = 'list --show-identifiers' ] && printf 'A (1)\\nB (2)\\n'",
                 {"list", "--show-identifiers"},
                 "A (1)\nB (2)\n"},
        // Only a listing is read; a run's output goes nowhere.
        ToolCase{"RunOutputIsDropped", "echo \"ran $1 $2\"", {"run", "X"}, ""},
        ToolCase{"NonZeroStatus", "echo 'A (1)'; exit 1", {"list"}, std::unexpected(ActionFailure::error(failed))},
        ToolCase{"KilledBySignal", "kill -9 $$", {"run", "X"}, std::unexpected(ActionFailure::error(failed))},
        ToolCase{"InvalidUTF8", "printf 'Caf\\351 (1)\\n'", {"list"}, "Caf\xEF\xBF\xBD (1)\n"},
        // Standard input is the null device: a tool that reads it ends at once.
        ToolCase{"StandardInputIsEmpty", "cat; echo done", {"list"}, "done\n"},
        ToolCase{"StandardErrorIsNotRead", "echo oops >&2; echo out", {"list"}, "out\n"}),
    [](const ::testing::TestParamInfo<ToolCase>& testInfo) { return testInfo.param.name; });

TEST(ShortcutProcess, ReadsOutputOfSeveralMegabytes) {
    testing::TemporaryFolder folder;
    // Five million bytes far exceed what a pipe buffers, so the output has to be drained while the
    // tool still runs; waiting for the exit first would block both sides.
    const auto tool = folder.write("tool", "#!/bin/sh\nhead -c 5000000 /dev/zero | tr '\\0' x\n", true);
    const auto output = runTool(tool, {"list"});
    // Reading the value of an expected that holds an error is undefined, so the test must stop
    // here on failure.
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, std::string(5000000, 'x'));
}

TEST(ShortcutProcess, ReportsTheLaunchErrorOfAMissingOrNonExecutableTool) {
    testing::TemporaryFolder folder;
    EXPECT_EQ(runTool(folder.path() / "missing", {"list"}),
              std::unexpected(ActionFailure::error("No such file or directory")));
    const auto plain = folder.write("plain", "#!/bin/sh\necho hi\n");
    EXPECT_EQ(runTool(plain, {"list"}), std::unexpected(ActionFailure::error("Permission denied")));
}

TEST(ShortcutProcess, TerminatesAToolThatOutlivesTheTimeout) {
    testing::TemporaryFolder folder;
    // With exec, sleep takes over the shell's process, so the termination reaches it directly. The
    // line printed beforehand shows that partial output is dropped on a time-out.
    const auto tool = folder.write("tool", "#!/bin/sh\necho 'A (1)'\nexec sleep 30\n", true);
    const auto started = Clock::now();
    EXPECT_EQ(runTool(tool, {"list"}, 300ms), std::unexpected(ActionFailure::error(failed)));
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
}

TEST(ShortcutProcess, KillsAToolThatIgnoresTheTermination) {
    testing::TemporaryFolder folder;
    const auto tool = folder.write("tool", "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.05; done\n", true);
    const auto started = Clock::now();
    EXPECT_EQ(runTool(tool, {"list"}, 200ms, 300ms), std::unexpected(ActionFailure::error(failed)));
    const auto took = Clock::now() - started;
    // 200 ms time-out plus 300 ms grace: the kill cannot come before 500 ms.
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 4s);
}

// A process the tool leaves behind holding the pipe neither delays a tool
// that has ended nor keeps a hanging one past its time-out.
TEST(ShortcutProcess, AProcessThatKeepsThePipeOpenHoldsNothingUp) {
    testing::TemporaryFolder folder;
    // The background sleep inherits standard output, so end of file would come only after 20 s;
    // the run has to finish on the tool's exit instead.
    const auto exits = folder.write("exits", "#!/bin/sh\nsleep 20 &\necho 'A (1)'\n", true);
    auto started = Clock::now();
    EXPECT_EQ(runTool(exits, {"list"}), "A (1)\n");
    EXPECT_LT(Clock::now() - started, 5s);

    // Here wait keeps the shell itself alive, so the time-out has to end a run whose pipe stays
    // open even after the shell is gone.
    const auto hangs = folder.write("hangs", "#!/bin/sh\nsleep 20 &\necho 'A (1)'\nwait\n", true);
    started = Clock::now();
    EXPECT_EQ(runTool(hangs, {"list"}, 300ms), std::unexpected(ActionFailure::error(failed)));
    EXPECT_LT(Clock::now() - started, 5s);
}

TEST(ShortcutProcess, ACancellationBeforeTheLaunchNeverStartsTheTool) {
    testing::TemporaryFolder folder;
    const auto marker = folder.path() / "started";
    const auto tool = folder.write("tool", "#!/bin/sh\ntouch '" + marker.string() + "'\n", true);
    ShortcutProcess process(tool.string(), std::make_unique<SpawnedChildProcess>());
    // The cancellation is remembered until run is called, which then reports a cancellation rather
    // than the general failure.
    process.cancel();
    EXPECT_EQ(process.run({"run", "X"}, std::nullopt), std::unexpected(ActionFailure::cancellation()));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ShortcutProcess, ACancellationAfterTheLaunchTerminatesTheTool) {
    testing::TemporaryFolder folder;
    const auto marker = folder.path() / "started";
    const auto tool = folder.write("tool", "#!/bin/sh\ntouch '" + marker.string() + "'\nexec sleep 30\n", true);
    ShortcutProcess process(tool.string(), std::make_unique<SpawnedChildProcess>());
    // run blocks its caller, so the cancellation needs a second thread. It waits for the marker
    // because only the running script creates it, which proves that the launch has happened.
    std::thread canceller([&] {
        while (!std::filesystem::exists(marker)) std::this_thread::sleep_for(5ms);
        process.cancel();
    });
    const auto started = Clock::now();
    EXPECT_EQ(process.run({"run", "X"}, std::nullopt), std::unexpected(ActionFailure::error(failed)));
    EXPECT_LT(Clock::now() - started, 5s);
    // Must come before the locals go out of scope: the thread uses them by reference, and
    // destroying a joinable thread ends the program.
    canceller.join();
}

} // namespace
} // namespace lorvo
