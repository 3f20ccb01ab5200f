// SPDX-License-Identifier: MIT
#include "platform/Log.h"

#include "platform/linux/FileLog.h"
#include "platform/sim/InMemoryLog.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lorvo {
namespace {

// Covers logging from format string to stored entry and back. A Logger fills in the format,
// redacts what is not marked public and hands the entry to a shared log: InMemoryLog, whose clock
// the test sets, or FileLog, which also writes a real file. RetryLog sits on a Logger and holds
// back repeats until it hears of a success, and RecentLogEntries limits how many entries are kept.
// The file tests check that lines read back as written and that lines from other processes are
// left out.
TEST(LogFormatting, CountsPlaceholdersAndRefusesUnknownOnes) {
    struct Case {
        std::string_view format;
        // -1 means the format is refused, which is different from 0, a valid format without
        // placeholders. "%%" is a literal percent sign and not counted; %s, bare or marked, is the
        // only placeholder accepted, so %{public}d is refused as well.
        int count;
    };
    const Case cases[] = {
        {"Caps Lock remapped to F18", 0},
        {"Could not read the key mapping: %{public}s", 1},
        {"%s and %{private}s and %{public}s", 3},
        {"100%% sure", 0},
        {"%d items", -1},
        {"trailing %", -1},
        {"%{public}d", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(LogFormatting::placeholderCount(c.format), c.count) << c.format;
}

TEST(Logger, ShowsPublicPartsAndRedactsPrivateOnes) {
    // The clock stands still at 10, so whole entries, date included, can be compared with expected
    // ones.
    auto log = std::make_shared<InMemoryLog>([] { return Date{10}; });
    const Logger remap(log, "remap");
    remap.error("Could not read the key mapping: %{public}s", std::string("No such file or directory"));
    // A bare %s is redacted just like %{private}s; only an explicit public mark shows an argument.
    remap.info("user %s typed %{private}s at 100%%", "alice", "secret");
    // The third argument takes the place of "app.lorvo", which the other loggers here get by
    // default.
    Logger(log, "updates", "com.example.other").notice("checked");

    const std::vector<LogEntry> expected = {
        {Date{10}, "app.lorvo", "remap", LogLevel::error, "Could not read the key mapping: No such file or directory"},
        {Date{10}, "app.lorvo", "remap", LogLevel::info, "user <private> typed <private> at 100%"},
        {Date{10}, "com.example.other", "updates", LogLevel::notice, "checked"},
    };
    EXPECT_EQ(log->all(), expected);
}

TEST(LogFormatting, TellsWhetherALineIsTheComposedTextWithoutBuildingIt) {
    struct Case {
        std::string_view line;
        bool composes;
    };
    const auto composes = [](std::string_view line) {
        // These arguments compose to "Disk of <private> at 100% (sda)". The second one is redacted
        // before comparing, so a line that shows "secret" does not match.
        return LogFormatting::composes(line, "%{public}s of %s at 100%% (%{public}s)", {"Disk", "secret", "sda"});
    };
    const Case cases[] = {
        {"Disk of <private> at 100% (sda)", true},
        {"Disk of secret at 100% (sda)", false},     // private parts compare redacted
        {"Disk of <private> at 100% (sdb)", false},  // another argument
        {"Disk of <private> at 100% (sda", false},   // cut short
        {"Disk of <private> at 100% (sda) ", false}, // longer
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(composes(c.line), c.composes) << c.line;
    // An empty line matches an empty format, whereas above it fails against a format that has
    // text.
    EXPECT_TRUE(LogFormatting::composes("", "", {}));
}

// Each failing line once until the work succeeds; a subject is named once,
// whatever its failure says, and again once that subject has succeeded, the
// others' staying told.
TEST(RetryLog, TellsEachFailureOnceUntilItsWorkSucceeds) {
    auto log = std::make_shared<InMemoryLog>([] { return Date{10}; });
    RetryLog failures{Logger(log, "input")};
    // Reads the log afresh at each call, so later checks see everything told so far.
    const auto messages = [&] {
        std::vector<std::string> all;
        for (const LogEntry& entry : log->all()) all.push_back(entry.message);
        return all;
    };
    // Nine calls in three rounds leave three messages: the plain error and one for each of the two
    // keyboards.
    for (int retry = 0; retry < 3; ++retry) {
        failures.error("Could not take the keyboards");
        failures.errorAbout("event3", "Cannot read %{public}s: %{public}s", "event3", "Permission denied");
        failures.errorAbout("event7", "Cannot read %{public}s: %{public}s", "event7", "Permission denied");
    }
    // A plain error is known by its text, so this longer one is new and becomes the fourth
    // message. errorAbout() goes by its subject, so a different reason for event3 adds nothing.
    failures.error("Could not take the keyboards: %{public}s", "Device or resource busy");
    failures.errorAbout("event3", "Cannot read %{public}s: %{public}s", "event3", "No such device");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Could not take the keyboards", "Cannot read event3: Permission denied",
                                        "Cannot read event7: Permission denied",
                                        "Could not take the keyboards: Device or resource busy"}));

    // Frees event3 alone: of the next three failures only its own is told, which takes the count
    // from 4 to 5.
    failures.succeeded("event3");
    failures.error("Could not take the keyboards");
    failures.errorAbout("event7", "Cannot read %{public}s: %{public}s", "event7", "Permission denied");
    failures.errorAbout("event3", "Cannot read %{public}s: %{public}s", "event3", "Permission denied");
    EXPECT_EQ(messages().size(), 5u);
    EXPECT_EQ(messages().back(), "Cannot read event3: Permission denied");

    // Without a subject it forgets everything told, plain errors and subjects alike, so both
    // failures below are told again: 5 and 2 make 7.
    failures.succeeded();
    failures.error("Could not take the keyboards");
    failures.errorAbout("event7", "Cannot read %{public}s: %{public}s", "event7", "Permission denied");
    EXPECT_EQ(messages().size(), 7u);
}

TEST(InMemoryLog, ReadsBackEntriesSinceADateOrFailsWhenUnreadable) {
    double now = 0;
    // Captures now by reference, so the loop variable below is the clock and the five entries are
    // dated 0 to 4.
    auto log = std::make_shared<InMemoryLog>([&] { return Date{now}; });
    const Logger logger(log, "tap");
    for (now = 0; now < 5; now += 1) logger.error("tick");

    const auto recent = log->entries(Date{3});
    ASSERT_TRUE(recent);
    // The starting date is included, so asking from 3 gives the entries dated 3 and 4.
    ASSERT_EQ(recent->size(), 2u);
    EXPECT_EQ(recent->front().date, Date{3});

    log->setReadable(false);
    // An unreadable log has to report a failure; an empty list would look as if nothing had been
    // logged.
    EXPECT_FALSE(log->entries(Date{0}));
}

TEST(RecentLogEntries, KeepsOnlyTheNewestEntries) {
    // Room for three: of the entries 0 to 4 the oldest two are dropped. The date -1 lies before
    // all of them, so since() gives back everything kept, oldest first.
    RecentLogEntries entries(3);
    for (int i = 0; i < 5; ++i)
        entries.append(LogEntry{Date{double(i)}, "app.lorvo", "c", LogLevel::info, std::to_string(i)});
    const auto kept = entries.since(Date{-1});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front().message, "2");
    EXPECT_EQ(kept.back().message, "4");
}

// GoogleTest builds a new fixture for each TEST_F, so no log file carries over from one test to
// the next.
class FileLogTest : public ::testing::Test {
protected:
    // A folder not yet made, inside one of the test's own.
    lorvo::testing::TemporaryFolder temporary_;
    // Computed from temporary_, so it must stay declared after it.
    const std::filesystem::path directory_ = temporary_.path() / "logs";
};

TEST_F(FileLogTest, WritesEachMessageToTheFileAndKeepsItForReadingBack) {
    // None of these levels exists yet, so the log has to make the parents as well as the last
    // folder.
    const auto folder = directory_ / "state" / "app.lorvo";
    {
        auto log = std::make_shared<FileLog>(folder);
        ASSERT_TRUE(log->writesToFile());
        Logger(log, "remap").error("Could not set the key mapping: %{public}s", "Permission denied");
        const auto entries = log->entries(Date{0});
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 1u);
        EXPECT_EQ(entries->front().message, "Could not set the key mapping: Permission denied");
        EXPECT_EQ(entries->front().category, "remap");
    }
    // The log went out of scope above, so this check does not depend on when it flushes its
    // output.
    std::ifstream file(folder / FileLog::fileName);
    std::stringstream text;
    text << file.rdbuf();
    // The date and process number at the start of the line change from run to run, so only the
    // part from the level onwards is looked for.
    EXPECT_NE(text.str().find("error [app.lorvo:remap] Could not set the key mapping: Permission denied\n"),
              std::string::npos)
        << text.str();
}

TEST_F(FileLogTest, WithoutAUsableFolderItStillKeepsRecentEntries) {
    std::filesystem::create_directories(directory_);
    std::ofstream(directory_ / "file") << "not a folder";
    // Two ways to have no file: a path below a regular file, where no folder can be made, and no
    // path at all. Either way writesToFile() is false and the entry is kept in memory.
    for (const auto& folder : {std::optional<std::filesystem::path>(directory_ / "file" / "app.lorvo"),
                               std::optional<std::filesystem::path>()}) {
        auto log = std::make_shared<FileLog>(folder);
        EXPECT_FALSE(log->writesToFile());
        Logger(log, "tap").error("Keyboards let go after a time-out; taking them again");
        EXPECT_EQ(log->entries(Date{0})->size(), 1u);
    }
}

TEST(FileLogLines, ReadBackAsWrittenAndRefuseDamage) {
    // A quarter second is exact in binary, so the six decimals come out as .250000 with no
    // rounding. The message holds each of the characters that need escaping.
    const LogEntry entry{Date::fromUnixSeconds(1709629503.25), "app.lorvo", "remap", LogLevel::error,
                         "two\nlines \\ and\r a return"};
    const std::string line = FileLog::formatLine(entry, 4711);
    // One entry has to stay on one line, so line breaks and returns are written as escapes. The
    // backslash is doubled too, or a message holding a backslash followed by n would read back as
    // a line break.
    EXPECT_EQ(line, "2024-03-05T09:05:03.250000Z 4711 error [app.lorvo:remap] two\\nlines \\\\ and\\r a return");
    const auto parsed = FileLog::parseLine(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->processID, 4711);
    EXPECT_EQ(parsed->entry.message, entry.message);
    EXPECT_EQ(parsed->entry.category, "remap");
    // The text carries microseconds, so the date returns only to that precision.
    EXPECT_NEAR(parsed->entry.date.unixSeconds(), 1709629503.25, 1e-6);

    // After the lines that are cut short, each row spoils one part of an otherwise valid line.
    // Parsing must fail as a whole rather than return a partly filled entry.
    const char* damaged[] = {
        "",
        "garbage",
        "2024-03-05T09:05:03.250000Z",
        "2024-13-05T09:05:03.250000Z 1 error [app.lorvo:remap] month 13",
        "2024-03-05T09:05:03.250000Z x error [app.lorvo:remap] no process",
        "2024-03-05T09:05:03.250000Z 1 loud [app.lorvo:remap] unknown level",
        "2024-03-05T09:05:03.250000Z 1 error [app.lorvo remap] no colon",
        "2024-03-05T09:05:03.250000Z 1 error [app.lorvo:remap] bad escape \\q",
        "2024-03-05T09:05:03.250000Z 1 error [app.lorvo:remap] cut escape \\",
        "2024-03-05 09:05:03.250 error [app.lorvo:remap] an older form",
    };
    for (const char* text : damaged) EXPECT_FALSE(FileLog::parseLine(text)) << text;
}

TEST_F(FileLogTest, ReadsOnlyThisProcessesEntriesFromItsPrivateFileSkippingGarbage) {
    const auto folder = directory_ / "app.lorvo";
    std::filesystem::create_directories(folder);
    const double now = Date::fromSystemClock(std::chrono::system_clock::now()).unixSeconds();
    // Goes through formatLine(), so the prepared file keeps in step with the format the log reads.
    const auto lineAt = [](double at, long process, const char* message) {
        return FileLog::formatLine(LogEntry{Date::fromUnixSeconds(at), "app.lorvo", "tap", LogLevel::error, message},
                                   process) +
               "\n";
    };
    {
        std::ofstream file(folder / FileLog::fileName);
        // Process numbers are used again, so the number alone does not prove that a line is ours.
        // The first line has another number, and the third has ours but is an hour old; both must
        // be left out, and the garbage between them must not stop the reading. Only the last, with
        // our number and a current date, is kept.
        file << lineAt(now, static_cast<long>(::getpid()) + 1, "another process") << "\x01\x02 garbage\n"
             << lineAt(now - 3600, static_cast<long>(::getpid()), "an earlier process with this id")
             << lineAt(now + 0.5, static_cast<long>(::getpid()), "written by this process");
    }
    // Opened to everyone on purpose, so that the check at the end shows the log narrowing an
    // existing file and not just creating new ones privately.
    std::filesystem::permissions(folder / FileLog::fileName, std::filesystem::perms::all);
    auto log = std::make_shared<FileLog>(folder);
    ASSERT_TRUE(log->writesToFile());
    Logger(log, "login").error("Launch at login register failed: %{public}s", "Read-only file system");
    const auto entries = log->entries(Date{0});
    ASSERT_TRUE(entries);
    std::vector<std::string> messages;
    for (const auto& e : *entries) messages.push_back(e.message);
    // What was read from the file comes before what this log has added since.
    EXPECT_EQ(messages, (std::vector<std::string>{"written by this process",
                                                  "Launch at login register failed: Read-only file system"}));
    const auto status = std::filesystem::status(folder / FileLog::fileName);
    // Compares the permission bits exactly: reading and writing for the owner, nothing for group
    // or others.
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
} // namespace lorvo
