// SPDX-License-Identifier: MIT
#include "RunnerHarness.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using testing::RunnerHarness;

// For a tool that ended well but printed text in which no line could be parsed.
const std::string unreadable = "The shortcut list could not be read. Try refreshing it.";
// For a tool that exits with an error or runs into the timeout, whatever it has printed.
const std::string failed =
    "The Shortcut could not complete the request. Open Lorvo's Shortcuts folder to check its permissions "
    "or choose a replacement.";

// The same identifier in both letter cases: the parser accepts either and does not convert one
// into the other.
constexpr const char* upper = "2F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B";
constexpr const char* lower = "2f1c5d3a-6b7e-4c8d-9a0b-1c2d3e4f5a6b";

NamedActionTarget listed(std::string id, std::string name) {
    return NamedActionTarget{std::nullopt, std::move(id), std::move(name)};
}

// An empty optional means that the line is rejected.
struct LineCase {
    std::string line;
    std::optional<NamedActionTarget> shortcut;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class ParseShortcutLine : public ::testing::TestWithParam<LineCase> {};

// The separator is a space and a parenthesis, and the last one counts, so "Plan (work) day (ID)"
// keeps the earlier parentheses in its name. Exactly one space belongs to the separator: "  Spaced
// (ID)" gives "  Spaced " with its other spaces intact.
TEST_P(ParseShortcutLine, SplitsAtTheLastOpeningParenthesis) {
    EXPECT_EQ(MacActionRunner::parseShortcutLine(GetParam().line), GetParam().shortcut);
}

// Nothing may follow the closing parenthesis, so a trailing space or carriage return rejects the
// line. The identifier needs its hyphens, and the space before the parenthesis is required. An
// empty name, however, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseShortcutLine,
    ::testing::Values(LineCase{std::string("Focus (") + upper + ")", listed(upper, "Focus")},
                      // The identifier is kept as the tool printed it.
                      LineCase{std::string("Focus (") + lower + ")", listed(lower, "Focus")},
                      LineCase{std::string("Plan (work) day (") + upper + ")", listed(upper, "Plan (work) day")},
                      LineCase{std::string("A (") + lower + ") (" + upper + ")",
                               listed(upper, std::string("A (") + lower + ")")},
                      LineCase{std::string(" (") + upper + ")", listed(upper, "")},
                      LineCase{std::string("  Spaced  (") + upper + ")", listed(upper, "  Spaced ")},
                      LineCase{std::string("Focus (") + upper, std::nullopt},
                      LineCase{std::string("Focus (") + upper + ") ", std::nullopt},
                      LineCase{std::string("Focus (") + upper + ")\r", std::nullopt},
                      LineCase{std::string("Focus(") + upper + ")", std::nullopt},
                      LineCase{"Focus (not-a-uuid)", std::nullopt},
                      LineCase{"Focus (2F1C5D3A6B7E4C8D9A0B1C2D3E4F5A6B)", std::nullopt},
                      LineCase{"Focus ()", std::nullopt}, LineCase{"", std::nullopt}));

struct ListCase {
    const char* name;
    std::string output;
    MacActionRunner::ShortcutListResult result;
};

// Prints the name alone, because the output of a case can be millions of characters long.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ParseShortcutList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ParseShortcutList, GivesTheSortedShortcutsOrTheFailure) {
    EXPECT_EQ(MacActionRunner::parseShortcutList(GetParam().output), GetParam().result);
}

// Builds one line of tool output with a valid identifier that ends in the number: 7 gives a last
// group of 000000000007. The 36 characters and the terminating null fit into the buffer.
std::string line(const std::string& name, int n) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    return name + " (" + id + ")\n";
}
// With an empty name the line starts with a space and a parenthesis, so the 36 characters of the
// identifier begin at index 2.
std::string id(int n) { return line("", n).substr(2, 36); }

// White space alone, a no-break space included, is a valid empty list, but text without one
// readable line is a failure. As soon as one line parses, the unreadable ones are dropped
// silently. Names sort without regard to case and with digits compared as numbers, so "App 2"
// comes before "app 10".
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseShortcutList,
    ::testing::Values(
        ListCase{"Empty", "", MacActionRunner::ShortcutList{}},
        ListCase{"OnlyWhiteSpace", " \n\t\n\u00A0\n", MacActionRunner::ShortcutList{}},
        ListCase{"NoLineParses", "Shortcuts is not set up\n", std::unexpected(ActionFailure::error(unreadable))},
        ListCase{"UnreadableLinesAreDropped", "warning\n" + line("B", 2) + "\n\n" + line("A", 1),
                 MacActionRunner::ShortcutList{listed(id(1), "A"), listed(id(2), "B")}},
        ListCase{"NaturalCaseInsensitiveOrder", line("Zed", 1) + line("app 10", 2) + line("App 2", 3),
                 MacActionRunner::ShortcutList{listed(id(3), "App 2"), listed(id(2), "app 10"), listed(id(1), "Zed")}},
        // Names equal but for letter case keep the tool's order.
        ListCase{"EqualNamesKeepTheirOrder", line("mail", 1) + line("Mail", 2) + line("MAIL", 3),
                 MacActionRunner::ShortcutList{listed(id(1), "mail"), listed(id(2), "Mail"), listed(id(3), "MAIL")}},
        ListCase{"NoFinalLineFeed", line("A", 1) + line("B", 2).substr(0, line("B", 2).size() - 1),
                 MacActionRunner::ShortcutList{listed(id(1), "A"), listed(id(2), "B")}},
        ListCase{"ReplacementCharacterInAName", line("Caf\xEF\xBF\xBD", 1),
                 MacActionRunner::ShortcutList{listed(id(1), "Caf\xEF\xBF\xBD")}},
        ListCase{"MegabytesWithoutLineFeeds", std::string(3'000'000, 'x'),
                 std::unexpected(ActionFailure::error(unreadable))}),
    [](const ::testing::TestParamInfo<ListCase>& testInfo) { return testInfo.param.name; });

TEST(ShortcutList, ReadsAListOfSeveralMegabytes) {
    std::string output;
    // The names count down while n counts up, so the input arrives in exactly the reverse of the
    // expected order.
    for (int n = 0; n < 60000; ++n) output += line("Shortcut " + std::to_string(59999 - n), n);
    ASSERT_GT(output.size(), 3'000'000u);
    const auto list = MacActionRunner::parseShortcutList(output);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 60000u);
    EXPECT_EQ(list->front().name, "Shortcut 0");
    // Tells number order from text order: compared as plain text, "Shortcut 10" would follow
    // "Shortcut 1" at index 2.
    EXPECT_EQ((*list)[10].name, "Shortcut 10");
    EXPECT_EQ(list->back().name, "Shortcut 59999");
}

// Lists through the runner: `at` is the clock reading of the call, `ran`
// whether the call started the tool.
struct Call {
    // Seconds from the scheduler's start, not from the previous call, so the calls have to be
    // listed in ascending order.
    double at;
    bool refresh;
    ScriptedChildProcess::Script tool;
    bool ran;
    MacActionRunner::ShortcutListResult result;
};

// Makes the calls one after another on the same runner, so that each meets the cache the earlier
// ones left. Launches are checked here, the answers by the caller.
std::vector<MacActionRunner::ShortcutListResult> replay(RunnerHarness& harness, const std::vector<Call>& calls) {
    std::vector<MacActionRunner::ShortcutListResult> results;
    for (const Call& call : calls) {
        // Advances by the difference between the wanted reading and the current one.
        harness.scheduler.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(call.at)) -
                                  harness.scheduler.now());
        // Set before the call, since the harness reads the script when it creates the process. A
        // call answered from the cache never gets to use it.
        harness.script = call.tool;
        const std::size_t before = harness.launches->count();
        std::optional<MacActionRunner::ShortcutListResult> result;
        harness.runner->shortcuts(call.refresh, {}, [&](auto answer) { result = std::move(answer); });
        // Lets the answer arrive before the next call; the callback writes to a variable that
        // lives for this round only.
        harness.scheduler.drainBackground();
        EXPECT_EQ(harness.launches->count() - before, call.ran ? 1u : 0u) << "at " << call.at;
        EXPECT_TRUE(result) << "at " << call.at;
        // An answer that never came has been noted above and is stored as an empty list, which
        // keeps results and calls at the same index.
        results.push_back(result.value_or(MacActionRunner::ShortcutListResult{}));
    }
    return results;
}

TEST(ShortcutList, IsKeptForSixtySecondsAfterAGoodListing) {
    const ScriptedChildProcess::Script a{.output = line("A", 1)};
    const ScriptedChildProcess::Script b{.output = line("B", 2)};
    // The exit status makes this a failure; the same empty output with status 0 would be an empty
    // list.
    const ScriptedChildProcess::Script broken{.output = "", .exitStatus = 1};
    const MacActionRunner::ShortcutList listA{listed(id(1), "A")};
    const MacActionRunner::ShortcutList listB{listed(id(2), "B")};
    // The refresh at 70 replaces list B and restarts the sixty seconds. The failure at 80 does not
    // touch them, so A is still served at 129.9, when it is 59.9 s old, and not at 130. The
    // garbage read at 130 is not kept, so the tool runs again at 131. The empty list it then gives
    // is a good result and is served at 132.
    const std::vector<Call> calls{
        {0, false, a, true, listA},
        {59.999, false, b, false, listA},
        {60, false, b, true, listB}, // 60 s old is no longer fresh
        {70, true, a, true, listA},
        // A failed listing leaves the cache as it was.
        {80, true, broken, true, std::unexpected(ActionFailure::error(failed))},
        {81, false, b, false, listA},
        {129.9, false, b, false, listA},
        {130, false, ScriptedChildProcess::Script{.output = "garbage"}, true,
         std::unexpected(ActionFailure::error(unreadable))},
        {131, false, ScriptedChildProcess::Script{.output = " \n"}, true, MacActionRunner::ShortcutList{}},
        {132, false, a, false, MacActionRunner::ShortcutList{}},
    };
    RunnerHarness harness;
    const auto results = replay(harness, calls);
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(results[i], calls[i].result) << "at " << calls[i].at;
}

TEST(ShortcutList, AsksTheToolForItsListWithIdentifiers) {
    RunnerHarness harness;
    harness.script = {.output = line("A", 1)};
    harness.runner->shortcuts(false, {}, [](auto) {});
    harness.scheduler.drainBackground();
    // The launches are read under their mutex, as launchedArguments() does, but directly, since
    // the path and the output mode matter here as well.
    std::lock_guard lock(harness.launches->mutex);
    ASSERT_EQ(harness.launches->all.size(), 1u);
    EXPECT_EQ(harness.launches->all[0].executablePath, testing::shortcutsTool);
    EXPECT_EQ(harness.launches->all[0].arguments, (std::vector<std::string>{"list", "--show-identifiers"}));
    EXPECT_EQ(harness.launches->all[0].output, ToolOutput::capture);
}

// The script has a readable list to offer, yet the timeout counts as a failure and the caller gets
// the same message as for a tool that exits with an error.
TEST(ShortcutList, AToolThatHangsIsTerminatedAtTheTimeout) {
    RunnerHarness harness;
    // The scripted tool's clock jumps to the deadline while it waits.
    harness.script = {.output = line("A", 1), .hangs = true};
    std::optional<MacActionRunner::ShortcutListResult> result;
    harness.runner->shortcuts(true, {}, [&](auto answer) { result = std::move(answer); });
    harness.scheduler.drainBackground();
    EXPECT_EQ(result, MacActionRunner::ShortcutListResult(std::unexpected(ActionFailure::error(failed))));
}

// The token is cancelled before the call. The callback still has to be called, with the
// cancellation as its failure, so that a caller is not left waiting.
TEST(ShortcutList, ACancelledCallerGetsTheCancellationAndNoToolStarts) {
    RunnerHarness harness;
    CancellationSource cancellation;
    cancellation.cancel();
    std::optional<MacActionRunner::ShortcutListResult> result;
    harness.runner->shortcuts(true, cancellation.token(), [&](auto answer) { result = std::move(answer); });
    harness.scheduler.drainBackground();
    EXPECT_EQ(result, MacActionRunner::ShortcutListResult(std::unexpected(ActionFailure::cancellation())));
    EXPECT_EQ(harness.launches->count(), 0u);
}

} // namespace
} // namespace lorvo
