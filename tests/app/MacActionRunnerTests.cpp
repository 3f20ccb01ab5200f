// SPDX-License-Identifier: MIT
#include "RunnerHarness.h"

#include "app/BackgroundWork.h"
#include "platform/linux/SpawnedChildProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <thread>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using testing::application;
using testing::file;
using testing::focusID;
using testing::RunnerHarness;
using testing::shortcut;
using Kind = RecordingWorkspace::Request::Kind;
using Request = RecordingWorkspace::Request;

// An execution ID is the key under which the runner tracks work in progress, so equality and hash
// must agree. A Shortcut is keyed by its identifier alone. Another action is keyed by its whole
// value, display name included.
TEST(MacActionRunnerExecutionID, KeysShortcutsByIdentifierAndOtherActionsByValue) {
    using ID = MacActionRunner::ExecutionID;
    const ID focus = ID::of(shortcut(focusID, "Focus"));
    EXPECT_EQ(focus, ID::shortcut(focusID));
    // Renaming does not change a Shortcut's key, so a key press that still carries the old name
    // counts as the same Shortcut.
    EXPECT_EQ(focus, ID::of(shortcut(focusID, "Focus renamed")));
    EXPECT_EQ(focus.kind(), ID::Case::shortcut);
    EXPECT_EQ(focus.hash(), ID::shortcut(focusID).hash());

    const ID mail = ID::of(application("org.example.Mail", "Mail"));
    EXPECT_EQ(mail, ID::action(application("org.example.Mail", "Mail")));
    EXPECT_EQ(mail.kind(), ID::Case::action);
    EXPECT_EQ(mail.hash(), ID::action(application("org.example.Mail", "Mail")).hash());
    // Same application identifier, different name: the names take part in the comparison here,
    // unlike for Shortcuts.
    EXPECT_NE(mail, ID::of(application("org.example.Mail", "Post")));
    // The same text as a Shortcut identifier and inside an action are different keys.
    EXPECT_NE(ID::shortcut(focusID), ID::action(shortcut(focusID, "Focus")));
}

// The tool is looked for in the directory of the running program, so /opt/lorvo/bin/lorvo gives
// /opt/lorvo/bin/lorvo-shortcuts. An unknown or relative program path cannot name that directory
// reliably, and both fall back to /usr/bin.
TEST(MacActionRunner, FindsTheShortcutsToolBesideTheRunningProgram) {
    EXPECT_EQ(MacActionRunner::defaultShortcutsToolPath("/opt/lorvo/bin/lorvo"), "/opt/lorvo/bin/lorvo-shortcuts");
    EXPECT_EQ(MacActionRunner::defaultShortcutsToolPath(std::nullopt), "/usr/bin/lorvo-shortcuts");
    EXPECT_EQ(MacActionRunner::defaultShortcutsToolPath("relative/lorvo"), "/usr/bin/lorvo-shortcuts");
}

// One row of the table below: an action, how the harness is prepared, and everything the run may
// leave behind. Empty lists are expectations too, since the test compares them for equality.
struct ExecuteCase {
    const char* name;
    // A function rather than a value, because the temporary folder exists only once the test body
    // runs.
    std::function<MacAction(const std::filesystem::path& folder)> action;
    // May be null when the harness defaults already fit the case.
    std::function<void(RunnerHarness&)> setUp;
    // Requests with "{folder}" standing for the test's folder.
    std::vector<Request> requests;
    // Argument lists of the tool launches, without the executable path, as launchedArguments()
    // returns them.
    std::vector<std::vector<std::string>> launches;
    std::vector<std::string> failures;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExecuteCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExecuteCase& c, std::ostream* out) { *out << c.name; }

class MacActionRunnerExecutes : public ::testing::TestWithParam<ExecuteCase> {};

// Replaces the first "{folder}" only; 8 is the length of that placeholder. Text without it comes
// back unchanged, so application paths and links can pass through as well.
std::string expandFolder(std::string text, const std::filesystem::path& folder) {
    if (const auto at = text.find("{folder}"); at != std::string::npos) text.replace(at, 8, folder.string());
    return text;
}

// Runs one action to its end and compares requests, launches and failures as whole lists. A second
// report of the same failure or an additional request therefore fails the case just as a missing
// one does.
TEST_P(MacActionRunnerExecutes, PerformsTheActionOrReportsItsFailureOnce) {
    const ExecuteCase& c = GetParam();
    testing::TemporaryFolder folder;
    folder.write("Report.pdf", "%PDF");
    RunnerHarness harness;
    harness.workspace->applications["org.example.Mail"] = "/usr/share/applications/org.example.Mail.desktop";
    // Runs after the default application is registered and before the action starts, so that a
    // case can still change what the workspace or the tool will answer.
    if (c.setUp) c.setUp(harness);

    harness.runner->run(c.action(folder.path()));
    harness.settle();

    // The parameter is const and shared, so the placeholders are filled in on a copy.
    std::vector<Request> requests = c.requests;
    for (auto& request : requests) request.target = expandFolder(request.target, folder.path());
    EXPECT_EQ(harness.workspace->requests, requests);
    EXPECT_EQ(harness.launchedArguments(), c.launches);
    EXPECT_EQ(harness.failures, c.failures);
    // The runner's entry must be gone after failures as well; a leftover one would block the next
    // press of the same action.
    EXPECT_EQ(harness.runner->runningCount(), 0u);
}

// Reasons only. The runner puts the verb and the action's title in front, so the full report reads
// "Open Gone: App not found. ...".
const std::string notFound = "App not found. Choose a replacement in the key’s settings.";
const std::string fileGone = "File not found or inaccessible. Choose it again in the key’s settings.";
const std::string shortcutsFailed =
    "The Shortcut could not complete the request. Open Lorvo's Shortcuts folder to check its permissions "
    "or choose a replacement.";

// Whether a failing case expects a request tells where it fails. FileDeleted expects none, because
// the missing file is noticed before the workspace is asked; FileRefused expects one, because the
// workspace itself says no, and both end in the same message. ShortcutFails records a launch and
// then exit status 1, while ShortcutsToolMissing records no launch and reports the launch error as
// it is. The name function at the end needs unique names made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacActionRunnerExecutes,
    ::testing::Values(
        ExecuteCase{"ApplicationOpens",
                    [](auto&) { return application("org.example.Mail", "Mail"); },
                    nullptr,
                    {{Kind::openApplication, "/usr/share/applications/org.example.Mail.desktop"}},
                    {},
                    {}},
        ExecuteCase{"ApplicationNotFound",
                    [](auto&) { return application("org.example.Gone", "Gone"); },
                    nullptr,
                    {},
                    {},
                    {"Open Gone: " + notFound}},
        ExecuteCase{"ApplicationFailsToLaunch",
                    [](auto&) { return application("org.example.Mail", "Mail"); },
                    [](RunnerHarness& h) { h.workspace->launchError = "Permission denied"; },
                    {{Kind::openApplication, "/usr/share/applications/org.example.Mail.desktop"}},
                    {},
                    {"Open Mail: Permission denied"}},
        ExecuteCase{"FileOpens",
                    [](const auto& folder) { return file(folder / "Report.pdf", "Report"); },
                    nullptr,
                    {{Kind::openFile, "{folder}/Report.pdf"}},
                    {},
                    {}},
        ExecuteCase{"BookmarkUnreadable",
                    [](auto&) {
                        // The bytes are not empty, so the action counts as complete and is run; it
                        // then fails when the bookmark is resolved. With empty bytes it would be
                        // ignored without a report.
                        return MacAction::file(FileActionTarget{std::nullopt, Bytes{1, 2, 3}, "Report"});
                    },
                    nullptr,
                    {},
                    {},
                    {"Open Report: The bookmark data is not valid."}},
        ExecuteCase{"FileDeleted",
                    [](const auto& folder) { return file(folder / "Deleted.pdf", "Deleted"); },
                    nullptr,
                    {},
                    {},
                    {"Open Deleted: " + fileGone}},
        ExecuteCase{"FileRefused",
                    [](const auto& folder) { return file(folder / "Report.pdf", "Report"); },
                    [](RunnerHarness& h) { h.workspace->refusesFiles = true; },
                    {{Kind::openFile, "{folder}/Report.pdf"}},
                    {},
                    {"Open Report: " + fileGone}},
        ExecuteCase{"LinkOpens",
                    [](auto&) { return MacAction::url("https://example.com/a?b=1"); },
                    nullptr,
                    {{Kind::openURL, "https://example.com/a?b=1"}},
                    {},
                    {}},
        ExecuteCase{"LinkRefused",
                    [](auto&) { return MacAction::url("https://example.com"); },
                    [](RunnerHarness& h) { h.workspace->refusesURLs = true; },
                    {{Kind::openURL, "https://example.com"}},
                    {},
                    {"Open https://example.com: The link could not be opened."}},
        ExecuteCase{
            "ShortcutRuns", [](auto&) { return shortcut(focusID, "Focus"); }, nullptr, {}, {{"run", focusID}}, {}},
        ExecuteCase{"ShortcutFails",
                    [](auto&) { return shortcut(focusID, "Focus"); },
                    [](RunnerHarness& h) { h.script.exitStatus = 1; },
                    {},
                    {{"run", focusID}},
                    {"Run Focus: " + shortcutsFailed}},
        ExecuteCase{"ShortcutsToolMissing",
                    [](auto&) { return shortcut(focusID, "Focus"); },
                    [](RunnerHarness& h) { h.script.launchError = "No such file or directory"; },
                    {},
                    {},
                    {"Run Focus: No such file or directory"}}),
    [](const ::testing::TestParamInfo<ExecuteCase>& testInfo) { return testInfo.param.name; });

// Each entry breaks one requirement: a missing identifier, name or bookmark, a link scheme that is
// not accepted, a link without a host, or a Shortcut identifier that is not a UUID. Such actions
// are dropped before a task exists, unlike complete ones that fail and report it.
TEST(MacActionRunner, IgnoresIncompleteActionsWithoutAWord) {
    const std::vector<MacAction> incomplete{
        application("", "Mail"),
        application("org.example.Mail", ""),
        MacAction::file(FileActionTarget{std::nullopt, {}, "Report"}),
        MacAction::file(FileActionTarget{std::nullopt, Bytes{1}, ""}),
        MacAction::url("ftp://example.com"),
        MacAction::url("https://"),
        shortcut("Focus", "Focus"),
        shortcut(focusID, ""),
    };
    RunnerHarness harness;
    // Registered so that the Mail entry with the empty name could be resolved; it is the missing
    // name that stops it.
    harness.workspace->applications["org.example.Mail"] = "/apps/mail.desktop";
    for (const MacAction& action : incomplete) {
        harness.runner->run(action);
        // Checked before the main loop turns: the action has to be refused inside run() itself,
        // not by a task that ends quickly.
        EXPECT_EQ(harness.runner->runningCount(), 0u) << action.title();
    }
    harness.settle();
    EXPECT_TRUE(harness.workspace->requests.empty());
    EXPECT_TRUE(harness.workspace->lookups.empty());
    EXPECT_EQ(harness.launches->count(), 0u);
    EXPECT_TRUE(harness.failures.empty());
}

// Later presses are ignored, not queued: three calls lead to one launch.
TEST(MacActionRunner, AShortcutRunsOnceAtATimeWhateverKeyStartsIt) {
    RunnerHarness harness;
    harness.runner->run(shortcut(focusID, "Focus"));
    // Turns only the main loop. The background work stays pending, which keeps the Shortcut
    // running while the next presses arrive.
    harness.scheduler.runUntilIdle(); // started: the tool is on its way
    harness.runner->run(shortcut(focusID, "Focus"));
    // Another name with the same identifier gives the same key, so this press is ignored too.
    harness.runner->run(shortcut(focusID, "Focus from another key"));
    EXPECT_EQ(harness.runner->runningCount(), 1u);
    harness.settle();
    EXPECT_EQ(harness.launches->count(), 1u);
    EXPECT_EQ(harness.runner->runningCount(), 0u);

    // Once it has ended, the next press runs it again.
    harness.runner->run(shortcut(focusID, "Focus"));
    harness.settle();
    EXPECT_EQ(harness.launches->count(), 2u);
}

// Three calls give two requests: the second has the same value as the first and is dropped, while
// the third differs in its name and runs beside it.
TEST(MacActionRunner, AnApplicationRunsOnceAtATimePerActionValue) {
    RunnerHarness harness;
    harness.workspace->applications["org.example.Mail"] = "/apps/mail.desktop";
    // The workspace withholds its answers, so both actions are still running after settle().
    harness.workspace->answersLater = true;
    harness.runner->run(application("org.example.Mail", "Mail"));
    harness.runner->run(application("org.example.Mail", "Mail"));
    // The same application under another name is another action.
    harness.runner->run(application("org.example.Mail", "Post"));
    harness.settle();
    EXPECT_EQ(harness.workspace->requests.size(), 2u);
    EXPECT_EQ(harness.runner->runningCount(), 2u);
    // Delivers the withheld answers, and the entries are expected to be gone without another turn
    // of the loop.
    harness.workspace->answerPending();
    EXPECT_EQ(harness.runner->runningCount(), 0u);
    EXPECT_TRUE(harness.failures.empty());
}

// Cancelling does not free the key at once. The entry stays until the workspace has answered, so
// the same action cannot overlap with its cancelled predecessor.
TEST(MacActionRunner, ACancelledActionReportsNothingAndHoldsItsKeyUntilItHasEnded) {
    RunnerHarness harness;
    harness.workspace->applications["org.example.Mail"] = "/apps/mail.desktop";
    harness.workspace->answersLater = true;
    // The late answer is an error, which would be reported had the action not been cancelled.
    harness.workspace->launchError = "Permission denied";
    harness.runner->run(application("org.example.Mail", "Mail"));
    harness.settle();

    harness.runner->cancelAll();
    harness.runner->run(application("org.example.Mail", "Mail"));
    harness.settle();
    EXPECT_EQ(harness.workspace->requests.size(), 1u) << "ignored while the cancelled one still waits";
    harness.workspace->answerPending();
    EXPECT_TRUE(harness.failures.empty());
    EXPECT_EQ(harness.runner->runningCount(), 0u);
}

// Cancelled before the task has started, or while the bookmark is resolved
// and the tool is about to start: the file is not opened, the tool never
// starts and nothing is reported.
TEST(MacActionRunner, ACancellationBeforeTheWorkIsDoneEndsQuietly) {
    // The first pass cancels while both tasks still wait for the main loop, the second after they
    // have handed their work to the background.
    for (const bool started : {false, true}) {
        RunnerHarness harness;
        testing::TemporaryFolder folder;
        folder.write("Report.pdf", "%PDF");
        harness.runner->run(shortcut(focusID, "Focus"));
        harness.runner->run(file(folder.path() / "Report.pdf", "Report"));
        if (started) {
            harness.scheduler.runUntilIdle();
            // One piece of work resolves the bookmark and the other runs the tool; the check
            // proves that the cancellation arrives between the two stages.
            EXPECT_EQ(harness.scheduler.pendingBackgroundWork(), 2u);
        }
        harness.runner->cancelAll();
        harness.settle();
        EXPECT_EQ(harness.launches->count(), 0u) << started;
        EXPECT_TRUE(harness.workspace->requests.empty()) << started;
        EXPECT_TRUE(harness.failures.empty()) << started;
        EXPECT_EQ(harness.runner->runningCount(), 0u) << started;
    }
}

TEST(MacActionRunner, AFailureWithNobodyToTellIsDroppedAndItsEntryRemoved) {
    RunnerHarness harness;
    // Calling an empty std::function throws std::bad_function_call, so the runner has to test the
    // handler before it reports.
    harness.runner->onFailure = nullptr;
    harness.runner->run(application("org.example.Gone", "Gone"));
    harness.settle();
    EXPECT_EQ(harness.runner->runningCount(), 0u);
}

// Both tasks are already queued when the runner is destroyed. They run during settle() and must
// notice that their owner is gone instead of reaching into it.
TEST(MacActionRunner, TasksOfARunnerThatIsGoneDoNothing) {
    RunnerHarness harness;
    harness.workspace->applications["org.example.Mail"] = "/apps/mail.desktop";
    harness.runner->run(application("org.example.Mail", "Mail"));
    harness.runner->run(shortcut(focusID, "Focus"));
    harness.runner.reset();
    harness.settle();
    EXPECT_TRUE(harness.workspace->requests.empty());
    EXPECT_EQ(harness.launches->count(), 0u);
}

// Through a real child process: cancelling all actions terminates the tool
// that runs a Shortcut, and nothing is reported.
TEST(MacActionRunner, CancellingAllTerminatesARunningShortcutTool) {
    testing::TemporaryFolder folder;
    const auto marker = folder.path() / "started";
    // The marker shows that the script is really running. With exec, sleep takes the place of the
    // shell, so terminating the child ends the sleep itself and leaves no orphan behind.
    const auto tool = folder.write("tool", "#!/bin/sh\ntouch '" + marker.string() + "'\nexec sleep 30\n", true);
    ManualScheduler scheduler;
    std::thread worker;
    // Background work goes to a real thread, since waiting for the child blocks. The test may
    // cause one piece of such work only: assigning to a thread that is still joinable ends the
    // program.
    MacActionRunner runner(scheduler, MacActionRunner::Dependencies{
                                          std::make_shared<RecordingWorkspace>(), std::make_shared<EncodedBookmarks>(),
                                          tool.string(), [] { return std::make_unique<SpawnedChildProcess>(); },
                                          [&](std::function<void()> work) { worker = std::thread(std::move(work)); }});
    std::vector<std::string> failures;
    runner.onFailure = [&](const std::string& failure) { failures.push_back(failure); };

    runner.run(shortcut(focusID, "Focus"));
    // Starts the task, which hands its work to the worker thread; hence the thread is joinable on
    // the next line.
    scheduler.runUntilIdle();
    ASSERT_TRUE(worker.joinable());
    while (!std::filesystem::exists(marker)) std::this_thread::sleep_for(5ms);
    // Called from the main thread while the worker is blocked waiting for the tool. If the tool
    // were not terminated, the join below would last until the 30 second sleep ends.
    runner.cancelAll();
    worker.join(); // the tool has ended and its result is posted
    // Delivers the posted result, which removes the entry. Before the join the result might not be
    // posted yet, and the count could still be 1.
    scheduler.runUntilIdle();
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(runner.runningCount(), 0u);
}

} // namespace
} // namespace lorvo
