// SPDX-License-Identifier: MIT
#include "platform/linux/SpawnToolRunner.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lorvo {
namespace {

// Each RunCase describes one launch of a real system tool and what SpawnToolRunner must return for
// it, and a single parameterised test runs them all. A separate test covers launches that fail,
// where the result holds an error instead of an output.
struct RunCase {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    ToolOutput output;
    int exitStatus;
    std::string standardOutput;
};

// GoogleTest finds this by argument-dependent lookup and prints the name alone, not the 200000
// characters of the largest case.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class SpawnToolRunnerRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(SpawnToolRunnerRuns, GivesTheExitStatusAndTheCapturedOutput) {
    const RunCase& c = GetParam();
    SpawnToolRunner runner;
    const auto result = runner.run(c.path, c.arguments, c.output);
    // Stops the test on a failed launch, since the lines below dereference the result.
    ASSERT_TRUE(result) << result.error().what();
    EXPECT_EQ(result->exitStatus, c.exitStatus);
    EXPECT_EQ(result->standardOutput, c.standardOutput);
}

// In "Signal", $$ is the shell's own process id, so the tool itself dies by signal 9 and the
// status is 128 + 9 = 137. "LargeOutput" exceeds the usual 64 KiB of a Linux pipe, so the runner
// must read while the tool is still writing, or the tool would block. The names become test names
// and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnToolRunnerRuns,
    ::testing::Values(
        RunCase{"Echo", "/bin/echo", {"hello", "world"}, ToolOutput::capture, 0, "hello world\n"},
        // Arguments reach the tool as they are: no shell expands or splits them.
        RunCase{"NoShell", "/bin/echo", {"$HOME;", "a b", "*"}, ToolOutput::capture, 0, "$HOME; a b *\n"},
        RunCase{"ExitStatus", "/bin/sh", {"-c", "exit 3"}, ToolOutput::capture, 3, ""},
        RunCase{
            "StandardErrorIsNotCaptured", "/bin/sh", {"-c", "echo err >&2; echo out"}, ToolOutput::capture, 0, "out\n"},
        RunCase{"DiscardedOutput", "/bin/echo", {"hidden"}, ToolOutput::discard, 0, ""},
        // Standard input is the null device, so a tool that reads it ends at once.
        RunCase{"StandardInputIsEmpty", "/bin/cat", {}, ToolOutput::capture, 0, ""},
        RunCase{"Signal", "/bin/sh", {"-c", "kill -9 $$"}, ToolOutput::capture, 128 + 9, ""},
        RunCase{"LargeOutput",
                "/bin/sh",
                {"-c", "head -c 200000 /dev/zero | tr '\\0' x"},
                ToolOutput::capture,
                0,
                std::string(200000, 'x')}),
    [](const ::testing::TestParamInfo<RunCase>& testInfo) { return testInfo.param.name; });

TEST(SpawnToolRunner, ReportsToolsThatCannotBeLaunched) {
    SpawnToolRunner runner;
    const auto missing = runner.run("/nonexistent/tool", {}, ToolOutput::capture);
    ASSERT_FALSE(missing);
    EXPECT_STREQ(missing.error().what(), "No such file or directory");

    // A name is never looked up on the search path.
    const auto relative = runner.run("echo", {"x"}, ToolOutput::capture);
    ASSERT_FALSE(relative);
    EXPECT_STREQ(relative.error().what(), "The tool path echo is not absolute.");

    // The path is absolute and exists, but a folder cannot be executed.
    const auto folder = runner.run("/tmp", {}, ToolOutput::discard);
    EXPECT_FALSE(folder);
}

} // namespace
} // namespace lorvo
