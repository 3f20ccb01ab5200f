// SPDX-License-Identifier: MIT
// The user's sync-server setting file, and the PostgreSQL server handed a
// file that is refused; no server is reached.
#include "shell/SyncServerSettingFile.h"

#include "platform/sim/InMemoryLog.h"
#include "storage/ProfileSyncError.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"
#include "sync/LoopScheduler.h"
#include "sync/PostgresRecordServer.h"
#include "sync/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using testing::LoopScheduler;

// Runs the setting-file reader over real files in temporary folders, then follows a refusal
// through the PostgreSQL server into the account's outcome and the log. A read has three possible
// results that the tests keep apart: a string, `nullopt` for no setting, and an error text for a
// refusal. Tests of the default location point XDG_CONFIG_HOME at the temporary folder first,
// because the path is derived from the environment. The last test hands the reader over as a
// function, so the file is looked at by the server's side and not by the test.
TEST(SyncServerSettingTest, TheFileGivesItsFirstLineThatIsNotACommentAndNoneWhenThereIsNone) {
    const testing::TemporaryFolder temporary;
    const auto folder = temporary.path();
    const auto path = (folder / "sync-server.conf").string();
    using Read = std::expected<std::optional<std::string>, std::string>;
    EXPECT_EQ(SyncServerSetting::readFile(path), Read(std::nullopt));
    std::ofstream(path) << "# The sync server\n\n   host=db.example.org dbname=lorvo  \nignored\n";
    EXPECT_EQ(SyncServerSetting::readFile(path), Read("host=db.example.org dbname=lorvo"));
    std::ofstream(path) << "# nothing but a comment\n";
    EXPECT_EQ(SyncServerSetting::readFile(path), Read(std::nullopt));

    // The user's file sits with the application's other settings.
    const ScopedVariable configHome("XDG_CONFIG_HOME", folder.c_str());
    EXPECT_EQ(SyncServerSetting::defaultPath(), (folder / "app.lorvo" / "sync-server.conf").string());
}

// The installation's setting is the file as it is now: an edit is read at
// the next look, and no folder is no setting.
TEST(SyncServerSettingTest, TheInstallationsSettingIsTheFileAsItIsNow) {
    // The folder exists from the start but the file does not, so the first read shows that a
    // missing file is no setting rather than an error.
    const testing::TemporaryFolder temporary;
    const auto folder = temporary.path() / "config";
    std::filesystem::create_directories(folder / "app.lorvo");
    const auto file = folder / "app.lorvo" / "sync-server.conf";
    using Read = std::expected<std::optional<std::string>, std::string>;
    {
        const ScopedVariable configHome("XDG_CONFIG_HOME", folder.c_str());
        EXPECT_EQ(SyncServerSetting::readInstallationSetting(), Read(std::nullopt));
        std::ofstream(file) << "service=first\n";
        EXPECT_EQ(SyncServerSetting::readInstallationSetting(), Read("service=first"));
        // The same path is rewritten between two reads. A value kept from the first read would
        // still give `service=first` and fail the next check.
        std::ofstream(file) << "service=second\n";
        EXPECT_EQ(SyncServerSetting::readInstallationSetting(), Read("service=second"));
    }
    const ScopedVariable noConfigHome("XDG_CONFIG_HOME", nullptr);
    // HOME has to go as well: by the XDG convention an unset XDG_CONFIG_HOME falls back to a
    // folder under HOME, and a path would still be found.
    const ScopedVariable noHome("HOME", nullptr);
    EXPECT_EQ(SyncServerSetting::defaultPath(), std::nullopt);
    EXPECT_EQ(SyncServerSetting::readInstallationSetting(), Read(std::nullopt));
}

// What stands at the setting's path, made in `folder`.
struct SettingFileCase {
    const char* name;
    // Runs after the folder was emptied, so it can create its pipe, link or folder without meeting
    // an older one.
    std::function<void(const std::filesystem::path& file)> make;
    std::expected<std::optional<std::string>, std::string> expected;
};

TEST(SyncServerSettingTest, OnlyASmallRegularFileIsReadAndAnythingElseIsRefusedAtOnce) {
    const testing::TemporaryFolder temporary;
    const auto folder = temporary.path() / "setting";
    // The returned maker holds its own copy of the text, since it runs long after this call has
    // ended. Binary mode keeps the byte counts exact, which the size cases depend on.
    const auto write = [](std::string text) {
        return [text](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << text; };
    };
    const std::string setting = "service=lorvo";
    // The size cases pad with newlines up to the limit. `service=lorvo` has 13 characters, so
    // maximum - 13 newlines plus the setting give exactly the maximum, which is read, and one more
    // newline tips it into the refusal. A link to nothing expects `nullopt`, the same as a missing
    // file.
    const SettingFileCase cases[] = {
        {"a byte-order mark is skipped", write("\xEF\xBB\xBF" + setting + "\r\n"), setting},
        {"a byte-order mark before a comment", write("\xEF\xBB\xBF# mine\n" + setting), setting},
        {"the largest file", write(std::string(SyncServerSetting::maximumFileSize - setting.size(), '\n') + setting),
         setting},
        {"one byte more", write(std::string(SyncServerSetting::maximumFileSize - setting.size() + 1, '\n') + setting),
         std::unexpected(std::string(SyncServerSetting::tooLargeRefusal))},
        // Opening a pipe for reading would wait for a writer.
        {"a pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         std::unexpected(std::string(SyncServerSetting::notRegularRefusal))},
        // Read whole, it would never end.
        {"a link to an endless device",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
         std::unexpected(std::string(SyncServerSetting::notRegularRefusal))},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         std::unexpected(std::string(SyncServerSetting::notRegularRefusal))},
        {"a link to nothing",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("nowhere", file); }, std::nullopt},
    };
    for (const SettingFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, and mkfifo and the link and folder makers cannot replace what
        // stands there. Removing the folder deletes a link itself and leaves its target alone.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto file = folder / "sync-server.conf";
        c.make(file);
        EXPECT_EQ(SyncServerSetting::readFile(file.string()), c.expected);
    }
}

// The server of a refused file answers the account with the refusal, which is logged.
TEST(SyncServerSettingTest, ARefusedFileIsTheAccountsFailureAndIsLogged) {
    const testing::TemporaryFolder temporary;
    const auto folder = temporary.path() / "setting";
    std::filesystem::create_directories(folder / "app.lorvo");
    ASSERT_EQ(::mkfifo((folder / "app.lorvo" / "sync-server.conf").c_str(), 0600), 0);
    // Stays in force to the end of the test, because the path is worked out whenever the reader
    // function is called, which may be as late as the account request.
    const ScopedVariable configHome("XDG_CONFIG_HOME", folder.c_str());

    LoopScheduler loop;
    auto log = std::make_shared<InMemoryLog>();
    const auto server =
        postgresRecordContainer(loop, log, SyncServerSetting::readInstallationSetting)("iCloud.app.lorvo");
    auto outcome = testing::launch(loop, server->account());
    // The limit turns an account request that never finishes into a failed check.
    EXPECT_TRUE(loop.runUntil([&] { return outcome->done; }, 5s));
    EXPECT_EQ(outcome->errorText(), SyncServerSetting::notRegularRefusal);
    EXPECT_TRUE(outcome->failedWith<ProfileSyncError>()) << "sync stops until the user mends the file";
    // Stops the test here when nothing was logged, since `back()` on an empty list is undefined.
    ASSERT_FALSE(log->all().empty());
    EXPECT_NE(log->all().back().message.find(SyncServerSetting::notRegularRefusal), std::string::npos);
    outcome.reset();
}

} // namespace
} // namespace lorvo
