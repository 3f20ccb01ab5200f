// SPDX-License-Identifier: MIT
#include "app/SingleInstance.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "shell/ProfileStoreOpening.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::TemporaryFolder;

using namespace std::chrono_literals;

// Checks how makeDefaultProfileStore opens the profile database in the application's data folder,
// or returns a failure that carries the text of an alert. The store tests pass the data folder,
// the home folder, the wait and the ending of other instances through DefaultProfileStoreSetup and
// work in temporary folders. They cover a first opening, damaged files, folders that cannot be
// used, a folder that another store holds, and file modes. The tests for damaged files and for a
// held folder also compare the folder's contents, to see that a refused opening wrote nothing.
// homeRelativePath, which shortens paths with a tilde, has a table of its own.
TEST(MakeDefaultProfileStore, EndsOlderInstancesFirstThenOpensTheDatabaseInTheAppFolder) {
    TemporaryFolder data;
    InMemoryUserDefaults defaults;
    std::vector<std::string> order;
    DefaultProfileStoreSetup setup;
    setup.terminateOtherInstances = [&](const std::filesystem::path& folder) {
        order.push_back("terminate");
        EXPECT_EQ(folder, data.path() / "share" / "app.lorvo") << "the instances of this data folder";
        // This runs inside the callback and fixes the order: the share folder must not exist yet,
        // so nothing is created before the other instances are dealt with.
        EXPECT_FALSE(std::filesystem::exists(data.path() / "share"));
    };
    setup.applicationSupport = data.path() / "share";
    auto store = makeDefaultProfileStore(setup, defaults);
    ASSERT_TRUE(store.has_value()) << store.error().informativeText;
    // One entry also means that the callback ran exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"terminate"});
    EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "share" / "app.lorvo" / "profiles.sqlite"));
    EXPECT_FALSE((*store)->snapshot().profiles.empty());
}

// The alert names the file and gives SQLite's cause as its detail, which
// tells the cases apart.
TEST(MakeDefaultProfileStore, ADamagedDatabaseGivesTheAlertWithItsCauseAndIsLeftUntouched) {
    struct Case {
        const char* name;
        std::string contents;
        std::string detail;
    };
    std::string cutShort;
    {
        TemporaryFolder whole;
        const InMemoryUserDefaults none;
        { const SQLiteProfileStore made(whole.path() / "profiles.sqlite", none); }
        // The store above lived in a scope of its own, so it is closed before its file is read; an
        // open one could still hold changes outside this file.
        std::ifstream in(whole.path() / "profiles.sqlite", std::ios::binary);
        cutShort.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Leaves the last page of 4096 bytes incomplete: a file of three pages, 12288 bytes, would
        // become 12188, which is two pages and 3996 bytes.
        cutShort.resize(cutShort.size() - 100);
    }
    // Whole pages, so that what SQLite makes of it is the cause.
    std::string notADatabase = "This is not a database, but it is the user's file.\n";
    notADatabase.resize(2 * 4096, 'x');
    const Case cases[] = {
        {"not a database", notADatabase, "file is not a database"},
        {"cut short", cutShort, "The file ends inside a page of 4096 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder data;
        const auto folder = data.path() / ".local/share/app.lorvo";
        // The folder and the file must be there before the store is opened, since in an empty
        // place a new database would be made, as in the first test.
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "profiles.sqlite", std::ios::binary) << c.contents;

        InMemoryUserDefaults defaults;
        DefaultProfileStoreSetup setup;
        setup.applicationSupport = data.path() / ".local/share";
        setup.home = data.path();
        const auto store = makeDefaultProfileStore(setup, defaults);
        ASSERT_FALSE(store.has_value());
        const ProfileStoreOpeningFailure& failure = store.error();
        EXPECT_EQ(failure.messageText, "Your profiles could not be opened");
        EXPECT_EQ(failure.buttonTitle, "Quit");
        EXPECT_EQ(failure.exitStatus, 1);
        // The file by the name its owner knows, that it is left alone, and the
        // way to new profiles; it was not saving that failed, and "kept" is said once.
        EXPECT_EQ(failure.informativeText,
                  "Lorvo has kept your existing data and will not start keyboard remapping. Your profiles are in "
                  "~/.local/share/app.lorvo/profiles.sqlite, which is left as it is. To start Lorvo with new "
                  "profiles, move that file to another folder, then open Lorvo again.");
        EXPECT_EQ(failure.detailText, c.detail);

        std::ifstream in(folder / "profiles.sqlite", std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared inside EXPECT_TRUE, so that a failure does not print two files of several
        // thousand bytes.
        EXPECT_TRUE(after == c.contents) << "the file was changed";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"profiles.sqlite"}) << "no journal or sidecar left behind";
    }
}

TEST(MakeDefaultProfileStore, AnUnknownOrUnusableDataFolderGivesTheAlert) {
    InMemoryUserDefaults defaults;
    // With applicationSupport unset there is no folder to name, so the message is the kept
    // sentence alone and the detail gives the reason.
    DefaultProfileStoreSetup unknown;
    const auto none = makeDefaultProfileStore(unknown, defaults);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().exitStatus, 1);
    EXPECT_EQ(none.error().informativeText, ProfileStoreOpeningFailure::keptSentence);
    EXPECT_EQ(none.error().detailText, "Neither XDG_DATA_HOME nor HOME names the folder for application data.");

    TemporaryFolder data;
    // A regular file stands where a parent folder is needed, so file/share cannot be created.
    // Unlike a folder without write permission, this also stops root.
    std::ofstream(data.path() / "file") << "x";
    DefaultProfileStoreSetup blocked;
    blocked.applicationSupport = data.path() / "file" / "share";
    blocked.home = data.path();
    const auto refused = makeDefaultProfileStore(blocked, defaults);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().messageText, "Your profiles could not be opened");
    EXPECT_EQ(refused.error().informativeText, std::string(ProfileStoreOpeningFailure::keptSentence) +
                                                   " It cannot use the folder ~/file/share for its data.");
    EXPECT_FALSE(refused.error().detailText.empty());
}

// The home folder is matched by whole path parts, with or without a slash at its end: /home/meadow
// is not inside /home/me, though the text begins the same. The home folder itself is not shortened
// to a bare tilde, and without a home the path comes back unchanged.
TEST(HomeRelativePath, ShowsTheHomeFolderAsATilde) {
    const struct {
        const char* path;
        std::optional<std::filesystem::path> home;
        const char* shown;
    } cases[] = {
        {"/home/me/.local/share/app.lorvo/profiles.sqlite", "/home/me", "~/.local/share/app.lorvo/profiles.sqlite"},
        {"/home/me/.local/share/app.lorvo/profiles.sqlite", "/home/me/", "~/.local/share/app.lorvo/profiles.sqlite"},
        {"/home/meadow/profiles.sqlite", "/home/me", "/home/meadow/profiles.sqlite"},
        {"/data/app.lorvo/profiles.sqlite", "/home/me", "/data/app.lorvo/profiles.sqlite"},
        {"/data/app.lorvo/profiles.sqlite", std::nullopt, "/data/app.lorvo/profiles.sqlite"},
        {"/home/me", "/home/me", "/home/me"},
    };
    for (const auto& c : cases) EXPECT_EQ(homeRelativePath(c.path, c.home), c.shown) << c.path;
}

// The folder's entries and their contents, to tell whether anything was written.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        contents[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

// While one store lives, no second one opens its folder: the second says so,
// after waiting a while for the lock, and writes nothing. It opens once the
// first is gone, also when that happens during the wait (an instance that was
// just ended).
TEST(MakeDefaultProfileStore, OneStoreAtATimeHoldsItsFolder) {
    TemporaryFolder data;
    InMemoryUserDefaults defaults;
    MonotonicTime now{0};
    int pauses = 0;
    // Runs in a pause when set, and lets the test change something in the middle of a wait.
    std::function<void()> duringPause;
    DefaultProfileStoreSetup setup;
    setup.applicationSupport = data.path() / "share";
    setup.home = data.path();
    // The wait reads its clock and pauses through these two functions, so the test spends no real
    // time: a pause moves now on by its step and is counted before the hook runs.
    setup.lockWait = InstanceWait{50ms, 2000ms, [&] { return now; },
                                  [&](Duration step) {
                                      now += step;
                                      ++pauses;
                                      if (duringPause) duringPause();
                                  }};

    auto first = makeDefaultProfileStore(setup, defaults);
    ASSERT_TRUE(first) << first.error().informativeText;
    // A free folder is taken at the first look, without a pause.
    EXPECT_EQ(pauses, 0);
    Profile edited = (*first)->manualProfile();
    // The changed value marks this library, so that the third store can be seen to have opened it
    // and not made a new one.
    edited.tapThresholdMilliseconds = 260;
    ASSERT_TRUE((*first)->save(edited));
    const auto folder = data.path() / "share" / "app.lorvo";
    // Taken after the save, so that the comparison below includes what the first store wrote.
    const auto before = contentsOf(folder);

    // Both stores live in one process, so the lock must also hold between two openings in the same
    // process. Classic fcntl record locks belong to the process and would let the second one
    // through.
    const auto second = makeDefaultProfileStore(setup, defaults);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().messageText, "Your profiles could not be opened");
    EXPECT_EQ(second.error().informativeText,
              "Lorvo has kept your existing data and will not start keyboard remapping. Another copy of Lorvo is "
              "already using the profiles in ~/share/app.lorvo.");
    EXPECT_EQ(pauses, 40) << "two seconds, looked at every 50 ms";
    EXPECT_EQ(contentsOf(folder), before) << "nothing written";

    pauses = 0;
    duringPause = [&] {
        // Frees the folder in the third pause, 150 ms into the wait. The next look succeeds, so
        // the count stays at 3 and does not run on to 40.
        if (pauses == 3) first->reset();
    };
    auto third = makeDefaultProfileStore(setup, defaults);
    ASSERT_TRUE(third) << third.error().informativeText;
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ((*third)->manualProfile(), edited) << "the same library";
}

// The data folder and its files are the user's alone, also where an earlier
// version made them readable by everyone; a link in it is left alone.
TEST(MakeDefaultProfileStore, TheFolderAndItsFilesAreTheUsersAlone) {
    const struct {
        const char* name;
        bool existing;
    } cases[] = {{"a new folder", false}, {"an earlier version's", true}};
    for (const auto& c : cases) {
        TemporaryFolder data;
        const auto folder = data.path() / "app.lorvo";
        const auto outside = data.path() / "outside";
        std::ofstream(outside) << "x";
        // Set by hand, since the umask decides the mode of a new file and the last check needs a
        // known one.
        std::filesystem::permissions(outside, std::filesystem::perms(0644));
        if (c.existing) {
            DefaultProfileStoreSetup earlier;
            earlier.applicationSupport = data.path();
            InMemoryUserDefaults defaults;
            // The store is a temporary that is gone at the end of this statement, so it no longer
            // holds the folder when the second opening comes.
            ASSERT_TRUE(makeDefaultProfileStore(earlier, defaults));
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                std::filesystem::permissions(entry.path(), std::filesystem::perms(0644));
            // Changing permissions follows links by default, so narrowing the modes in this folder
            // without skipping links would reach the file outside it.
            std::filesystem::create_symlink(outside, folder / "link");
        }
        DefaultProfileStoreSetup setup;
        setup.applicationSupport = data.path();
        InMemoryUserDefaults defaults;
        const auto store = makeDefaultProfileStore(setup, defaults);
        ASSERT_TRUE(store) << c.name;
        (*store)->save([&] {
            Profile profile = (*store)->manualProfile();
            profile.tapThresholdMilliseconds += 10;
            return profile;
        }());
        // Modes are read after the save and while the store is open, so files that exist just
        // during use are checked as well.
        const auto mode = [](const std::filesystem::path& path) {
            return static_cast<unsigned>(std::filesystem::status(path).permissions());
        };
        EXPECT_EQ(mode(folder), 0700u) << c.name;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // status follows links, so the link would report the 0644 of the outside file and fail
            // the check.
            if (entry.is_symlink()) continue;
            files.push_back(entry.path().filename());
            EXPECT_EQ(mode(entry.path()), 0600u) << c.name << ": " << entry.path().filename();
        }
        // Makes sure the loop saw the database; over an empty folder it would pass without
        // checking anything.
        EXPECT_NE(std::find(files.begin(), files.end(), "profiles.sqlite"), files.end()) << c.name;
        EXPECT_EQ(mode(outside), 0644u) << c.name << ": the link's file is not Lorvo's";
    }
}

} // namespace
} // namespace lorvo
