// SPDX-License-Identifier: MIT
#include "app/ProblemReport.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimPasteboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace lorvo {
namespace {

// Seconds since 1970 as "HH:MM:SS" of UTC, so that lines are predictable.
std::string clockText(Date date) {
    // Rounds down, also before 1970, where a plain cast would round towards zero.
    const long long seconds = static_cast<long long>(std::floor(date.unixSeconds()));
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again. For -1 this gives 86399, which prints as 23:59:59.
    const long long day = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    // For 1'700'000'000 the second of the day is 80000: 80000 / 3600 is 22, 1333 % 60 is 13 and
    // 80000 % 60 is 20, hence 22:13:20.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", day / 3600, day / 60 % 60, day % 60);
    return text;
}

// A log whose time stamps the test chooses. The log's clock captures this object's address, so the
// fixture must not be copied or moved while the log is in use.
struct LogFixture {
    double clock = 0; // unix seconds of the next write
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>([this] { return Date::fromUnixSeconds(clock); });

    // The default subsystem is the one that recentLoggedErrors counts as its own; a test passes
    // another to have an entry left out.
    void write(double at, LogLevel level, std::string category, std::string message,
               std::string subsystem = "app.lorvo") {
        // Has to come before the write, because the log takes the time stamp from this field.
        clock = at;
        log->write(subsystem, category, level, std::move(message));
    }
};

constexpr double noon = 1'700'000'000; // 2023-11-14 22:13:20 UTC

// Equal messages become one line that carries the time of the last one and a count. The 40 writes
// end at noon - 3961, second 76039 of the day, which is 21:07:19. A message seen once gets no
// count.
TEST(RecentLoggedErrors, CountsRepeatsAtTheirLastTime) {
    LogFixture f;
    for (int i = 0; i < 40; ++i) f.write(noon - 4000 + i, LogLevel::error, "remap", "hidutil failed");
    f.write(noon - 3000, LogLevel::fault, "tap", "Tap disabled");
    const auto lines = recentLoggedErrors(*f.log, Date::fromUnixSeconds(noon), 15, clockText);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"21:07:19 [remap] hidutil failed (\u00D740)", "21:23:20 [tap] Tap disabled"}));
}

TEST(RecentLoggedErrors, KeepsOnlyOwnErrorsAndFaultsOfTheLastDay) {
    LogFixture f;
    // 25 hours old and thus outside the window of 86400 seconds.
    f.write(noon - 25 * 3600, LogLevel::error, "remap", "too old");
    // One second inside the window. It belongs to the previous day, so its printed time, 22:13:21,
    // is later than the current 22:13:20.
    f.write(noon - 86400 + 1, LogLevel::error, "remap", "just in time");
    f.write(noon - 100, LogLevel::notice, "remap", "a notice");
    f.write(noon - 100, LogLevel::info, "remap", "an info");
    f.write(noon - 100, LogLevel::debug, "remap", "a debug");
    // Recent enough and an error, but from another subsystem.
    f.write(noon - 90, LogLevel::error, "updates", "Update failed: Down", "org.example.other");
    const auto lines = recentLoggedErrors(*f.log, Date::fromUnixSeconds(noon), 15, clockText);
    EXPECT_EQ(lines, std::vector<std::string>{"22:13:21 [remap] just in time"});
}

// Repeats are merged before the limit applies. After the repeat the order is 1 to 19 and then 0,
// and the latest fifteen of these are 6 to 19 followed by 0. Without the move the list would start
// at error 5 and error 0 would be missing.
TEST(RecentLoggedErrors, TakesTheLatestFifteenOldestFirst) {
    LogFixture f;
    for (int i = 0; i < 20; ++i) f.write(noon - 1000 + i * 10, LogLevel::error, "c", "error " + std::to_string(i));
    // A repeat of the first moves it to the end.
    f.write(noon - 10, LogLevel::error, "c", "error 0");
    const auto lines = recentLoggedErrors(*f.log, Date::fromUnixSeconds(noon), 15, clockText);
    // Stops the test on a wrong size, since the indexing below would otherwise read past the end.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), "21:57:40 [c] error 6");
    EXPECT_EQ(lines[13], "21:59:50 [c] error 19");
    EXPECT_EQ(lines.back(), "22:13:10 [c] error 0 (\u00D72)");
}

// The entry would be listed if the log could be read, so the empty result comes from the failed
// read and not from an empty log.
TEST(RecentLoggedErrors, AnUnreadableLogGivesNone) {
    LogFixture f;
    f.write(noon - 10, LogLevel::error, "c", "x");
    f.log->setReadable(false);
    EXPECT_TRUE(recentLoggedErrors(*f.log, Date::fromUnixSeconds(noon), 15, clockText).empty());
}

// Fixed answers for everything that depends on the computer, with the UTC clock, so that whole
// reports can be compared as text.
ProblemEnvironment environment(BundleInfo bundle) {
    return ProblemEnvironment{std::move(bundle), [] { return std::string("Debian GNU/Linux 12 (bookworm)"); },
                              [] { return std::string("ThinkPad X1"); }, clockText};
}

// The first bundle has no display name and falls back to "Lorvo"; the second has a name but no
// versions and shows a question mark for each. With an empty log "none" stays on the heading's
// line, otherwise every error follows on a line of its own.
TEST(ProblemDiagnostics, WritesTheLinesInOrder) {
    LogFixture f;
    BundleInfo bundle;
    bundle.shortVersion = "0.1.0";
    bundle.version = "7";
    EXPECT_EQ(problemDiagnostics("On", environment(bundle), *f.log, Date::fromUnixSeconds(noon)),
              "Lorvo 0.1.0 (7)\nLinux: Debian GNU/Linux 12 (bookworm)\nComputer: ThinkPad X1\nStatus: On\nRecent "
              "errors: none");

    f.write(noon - 1, LogLevel::error, "login", "Launch at login register failed: Read-only file system");
    BundleInfo named;
    named.displayName = "Lorvo Beta";
    EXPECT_EQ(
        problemDiagnostics("Off", environment(named), *f.log, Date::fromUnixSeconds(noon)),
        "Lorvo Beta ? (?)\nLinux: Debian GNU/Linux 12 (bookworm)\nComputer: ThinkPad X1\nStatus: Off\nRecent errors:\n"
        "22:13:19 [login] Launch at login register failed: Read-only file system");
}

TEST(MailLink, EncodesEverythingButAlphanumericsAndFourMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"Az09-._~", "Az09-._~"},
        {"a b\nc", "a%20b%0Ac"},
        {"&=?#/+%:@!", "%26%3D%3F%23%2F%2B%25%3A%40%21"},
        // Letters, marks and digits of every script stay; other symbols do not.
        {"é", "é"},
        {"e\u0301", "e\u0301"},
        {"日本٣", "日本٣"},
        {"×—…", "%C3%97%E2%80%94%E2%80%A6"},
        {"\xff", "%EF%BF%BD"},
    };
    // The last pair is a byte that is not valid UTF-8. It is turned into the replacement character
    // U+FFFD first, and its three bytes are then encoded.
    for (const auto& [text, encoded] : cases) EXPECT_EQ(percentEncodedForMail(text), encoded) << text;

    // The body contains & and =, which separate the fields of a mailto link. Left as they are, the
    // body would end after "A" and the rest would be read as another field.
    const auto mail = problemReportMail("Status: A&B=C", "Lorvo", "support@lorvo.app");
    EXPECT_EQ(mail.subject, "Lorvo problem report");
    EXPECT_EQ(mail.link, "mailto:support@lorvo.app?subject=Lorvo%20problem%20report&body=Status%3A%20A%26B%3DC");
}

// The reporter is declared last and so destroyed first, while the scheduler, log and pasteboard it
// was given still exist. The callbacks capture this object's address, so it must stay where it is.
struct ReporterFixture {
    ManualScheduler scheduler{Date::fromUnixSeconds(noon)};
    LogFixture logs;
    std::shared_ptr<SimPasteboard> pasteboard = std::make_shared<SimPasteboard>();
    std::vector<std::string> opened;
    // Read when the posted answer runs, not when the link is opened, so a test can set it after
    // construction.
    bool mailOpens = true;
    std::vector<ProblemReportAlert> alerts;
    std::unique_ptr<ProblemReporter> reporter;

    ReporterFixture() {
        BundleInfo bundle;
        bundle.shortVersion = "0.1.0";
        bundle.version = "1";
        bundle.supportAddress = "help@example.org";
        reporter = std::make_unique<ProblemReporter>(
            scheduler, logs.log, environment(bundle),
            [this](const std::string& url, std::function<void(bool)> completion) {
                // Recorded at once, before the answer is posted, so that a test can step in
                // between the opening and the answer.
                opened.push_back(url);
                // The desktop answers on a later turn of the main loop.
                scheduler.post([this, completion = std::move(completion)] { completion(mailOpens); });
            },
            pasteboard);
        reporter->onAlert = [this](const ProblemReportAlert& alert) { alerts.push_back(alert); };
    }
};

// The complete body for the status "On" and an empty log. The diagnostics follow the dashes, below
// the space left for the user's text.
const std::string expectedBody = "What happened?\n\n\n\n---\nLorvo 0.1.0 (1)\nLinux: Debian GNU/Linux 12 (bookworm)\n"
                                 "Computer: ThinkPad X1\nStatus: On\nRecent errors: none";

TEST(ProblemReporter, GathersInTheBackgroundAndOpensTheMailLink) {
    ReporterFixture f;
    f.reporter->reportProblem("On");
    // Turning the main loop alone must not open anything; the link needs the result of the
    // background work.
    f.scheduler.runUntilIdle();
    EXPECT_TRUE(f.opened.empty()) << "the log is read away from the main thread";
    EXPECT_EQ(f.scheduler.pendingBackgroundWork(), 1u);
    f.scheduler.drainBackground();
    ASSERT_EQ(f.opened.size(), 1u);
    // Compares with the link built by problemReportMail, whose encoding has its own test above.
    EXPECT_EQ(f.opened[0], problemReportMail(expectedBody, "Lorvo", "help@example.org").link);
    EXPECT_TRUE(f.pasteboard->calls().empty());
    EXPECT_TRUE(f.alerts.empty());
    EXPECT_TRUE(f.logs.log->all().empty()) << "reporting logs nothing";
}

TEST(ProblemReporter, WithoutAMailAppTheBodyGoesToTheClipboard) {
    ReporterFixture f;
    f.mailOpens = false;
    // Older content of another type. The expected "clear" before "set" is what removes it;
    // otherwise the HTML would remain beside the report and could be pasted instead.
    f.pasteboard->writeFromElsewhere("older text", "text/html");
    f.reporter->reportProblem("On");
    f.scheduler.drainBackground();
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.pasteboard->calls(), (std::vector<std::string>{"clear", "set text/plain"}));
    EXPECT_EQ(f.pasteboard->contents(),
              (std::map<std::string, std::string, std::less<>>{{"text/plain", expectedBody}}));
    EXPECT_EQ(f.alerts, (std::vector<ProblemReportAlert>{
                            {"Report copied", "No mail app is set up. The report is on the clipboard. Paste it into "
                                              "an email to help@example.org."}}));
}

TEST(ProblemReporter, AReporterGoneBeforeTheDiagnosticsReturnSendsNothing) {
    ReporterFixture f;
    f.reporter->reportProblem("On");
    // The background work is already queued and outlives the reporter, so its result finds nobody
    // to send it.
    f.reporter.reset();
    f.scheduler.drainBackground();
    EXPECT_TRUE(f.opened.empty());
}

TEST(ProblemReporter, AReporterGoneBeforeTheDesktopAnswersCopiesNothing) {
    ReporterFixture f;
    f.mailOpens = false;
    // Starts with a finished body and so skips the gathering. The link is opened within the call,
    // while the answer still waits for the main loop.
    f.reporter->sendProblemReport("body");
    ASSERT_EQ(f.opened.size(), 1u);
    // Destroyed between opening and answer. The answer is a refusal, which would put the body on
    // the clipboard if the reporter still existed.
    f.reporter.reset();
    f.scheduler.runUntilIdle();
    EXPECT_TRUE(f.pasteboard->calls().empty());
    EXPECT_TRUE(f.alerts.empty());
}

} // namespace
} // namespace lorvo
