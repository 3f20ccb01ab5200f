// SPDX-License-Identifier: MIT
#include "ProbeCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace lorvo::probe {
namespace {

// Calls the probe's entry point in-process and checks its three results together: exit status,
// standard output text and error text. The run() helper gathers them into a Result, so each test
// states only the arguments and the input. Refused calls must give status 2 and a single JSON
// object with an "error" member on the output side.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// `input` stands in for standard input and is empty by default, as for calls that name a file or
// need no input.
Result run(std::vector<std::string_view> arguments, std::string_view input = {}) {
    Result result;
    result.status = runProbe(arguments, input, result.out, result.err);
    return result;
}

TEST(ProbeFrame, RefusesUnusableCallsWithOneErrorLineAndStatusTwo) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string input;
        std::string line;
    };
    // In the last row neither the command nor the file exists, and the command is what gets
    // reported, so the name has to be judged before the file.
    const std::vector<Case> cases = {
        {{}, "", R"({"error":"Expected a command and at most one input file."})"},
        {{"engine", "a", "b"}, "", R"({"error":"Expected a command and at most one input file."})"},
        {{"nosuch"}, "{}", R"({"error":"Unknown command: nosuch"})"},
        {{"nosuch", "/nonexistent/input.json"}, "", R"({"error":"Unknown command: nosuch"})"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.arguments, c.input);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, c.line + "\n");
        EXPECT_NE(result.err.find("usage: lorvo-probe"), std::string::npos);
    }
}

TEST(ProbeFrame, PrintsUsageWhenAsked) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("usage: lorvo-probe COMMAND [FILE]"), std::string::npos);
}

TEST(ProbeFrame, EveryCommandRefusesInputThatIsNotJson) {
    // Going through the command table means that a newly added command is covered without a change
    // here.
    for (const auto& command : probeCommands()) {
        // The last text has balanced quotes but holds the byte FF, which is not valid UTF-8.
        for (const char* text : {"", "{", "not json", "\"\xff\""}) {
            const auto result = run({command.name}, text);
            EXPECT_EQ(result.status, 2) << command.name;
            const Json line = JsonText::parse(result.out);
            EXPECT_TRUE(line.contains("error")) << result.out;
            EXPECT_EQ(line.size(), 1u);
        }
        const auto missing = run({command.name, "/nonexistent/input.json"});
        EXPECT_EQ(missing.status, 2);
        EXPECT_EQ(missing.out, R"({"error":"Cannot read the input file /nonexistent/input.json."})"
                               "\n");
    }
}

} // namespace
} // namespace lorvo::probe
