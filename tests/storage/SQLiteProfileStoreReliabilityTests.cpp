// SPDX-License-Identifier: MIT
// The database store against the failures of real processes: a writer killed
// in the middle of a save, two stores over one file, a file cut short, and
// companion files left read-only.
#include "storage/SQLiteProfileStore.h"

#include "StoreTestSupport.h"
#include "SyncStateTestSupport.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::profileNamed;
using testing::renamed;
using testing::TemporaryFolder;

// Each save of the writers names its profile "<prefix> <number>".
int editNumber(const Profile& profile) {
    const auto blank = profile.name.rfind(' ');
    return blank == std::string::npos ? 0 : std::stoi(profile.name.substr(blank + 1));
}

std::string prefixOf(const Profile& profile) { return profile.name.substr(0, profile.name.rfind(' ')); }

// A clock that moves 31 s on every reading, so that every save keeps a
// version and the history reaches its limit and is trimmed.
HistoryClock steppingClock() {
    return [seconds = 750000000.0]() mutable {
        seconds += 31;
        return Date{seconds};
    };
}

// Runs `work` in a child process and returns its id; the child ends with
// `work`'s status and never returns into the test.
template <class Work> pid_t runChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        try {
            status = work();
        } catch (...) {
            status = 3;
        }
        ::_exit(status);
    }
    return child;
}

int exitStatus(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SQLiteStoreProcesses : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "profiles.sqlite"; }
    std::unique_ptr<SQLiteProfileStore> open(HistoryClock clock = steppingClock()) const {
        return std::make_unique<SQLiteProfileStore>(file(), none, std::move(clock));
    }

    TemporaryFolder folder;
    InMemoryUserDefaults none;
};

// A writer saves one edit after another and reports each one after `save`
// returned; it is killed at a random moment. The database must then open with
// the last reported edit, or the one after it when the kill came between the
// commit and the report, with the rest of that same commit beside it.
TEST_F(SQLiteStoreProcesses, AWriterKilledInTheMiddleOfASaveLeavesTheLastCommittedState) {
    {
        auto store = open();
        ASSERT_TRUE(store->replaceProfiles({renamed(profileNamed("Edit"), "Edit 0"), profileNamed("Other")}));
    }
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    constexpr int kills = 60;
    int killedMidSave = 0;

    for (int round = 0; round < kills; ++round) {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t writer = runChild([&] {
            ::close(reports[0]);
            auto store = open();
            for (;;) {
                Profile edited = store->profiles().front();
                const int next = editNumber(edited) + 1;
                edited.name = "Edit " + std::to_string(next);
                if (!store->save(edited)) return 2;
                if (::write(reports[1], &next, sizeof next) != sizeof next) return 4;
            }
        });
        ::close(reports[1]);
        // Kill only once the writer is saving.
        int last = -1;
        ASSERT_EQ(::read(reports[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        ASSERT_EQ(exitStatus(writer), -1) << "the writer stopped by itself";
        for (int reported = 0; ::read(reports[0], &reported, sizeof reported) == sizeof reported;) last = reported;
        ::close(reports[0]);

        std::unique_ptr<SQLiteProfileStore> reopened;
        ASSERT_NO_THROW(reopened = open()) << "round " << round;
        const ProfileSyncState& state = reopened->state();
        const Profile& edited = state.snapshot.profiles.front();
        const int stored = editNumber(edited);
        ASSERT_TRUE(stored == last || stored == last + 1)
            << "round " << round << ": stored " << stored << ", last reported " << last;
        killedMidSave += stored == last + 1;
        // The rest of the state belongs to the same commit.
        ASSERT_EQ(state.pending.at(edited.id).profile, edited);
        ASSERT_EQ(editNumber(state.history.front().profile), stored - 1);
    }
    // Not every kill can land inside a commit; report how many did.
    RecordProperty("killsBetweenCommitAndReport", killedMidSave);
}

// Two stores over one file, in two processes, save at the same time. The
// immediate transaction and the busy timeout serialise their writes: every
// save succeeds, and the file holds one of their states whole.
TEST_F(SQLiteStoreProcesses, TwoStoresOverOneFileSerialiseTheirWrites) {
    {
        auto store = open();
        ASSERT_TRUE(store->replaceProfiles({renamed(profileNamed("A"), "A 0"), renamed(profileNamed("B"), "B 0")}));
    }
    constexpr int saves = 40;
    auto writer = [&](std::size_t index) {
        return runChild([&, index] {
            auto store = open();
            for (int i = 1; i <= saves; ++i) {
                Profile edited = store->profiles().at(index);
                edited.name = prefixOf(edited) + " " + std::to_string(i);
                if (!store->save(edited)) return 2;
            }
            return 0;
        });
    };
    const pid_t a = writer(0);
    const pid_t b = writer(1);
    EXPECT_EQ(exitStatus(a), 0) << "a save of the first store failed";
    EXPECT_EQ(exitStatus(b), 0) << "a save of the second store failed";

    std::unique_ptr<SQLiteProfileStore> reopened;
    ASSERT_NO_THROW(reopened = open());
    const auto profiles = reopened->profiles();
    ASSERT_EQ(profiles.size(), 2u);
    const bool aWroteLast = profiles[0].name == "A " + std::to_string(saves);
    const bool bWroteLast = profiles[1].name == "B " + std::to_string(saves);
    EXPECT_TRUE(aWroteLast || bWroteLast) << profiles[0].name << ", " << profiles[1].name;
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store whose file was cut off (an interrupted copy, a damaged disk) must
// never be taken for a new one: it is refused and left as it was, so that no
// save can replace the user's profiles and history with the built-in ones.
// Only an empty file is new.
TEST_F(SQLiteStoreProcesses, AFileCutShortIsRefusedAndLeftAsItWas) {
    std::vector<Profile> saved;
    {
        auto store = open();
        ASSERT_TRUE(store->replaceProfiles({renamed(profileNamed("Edit"), "Edit 0"), profileNamed("Other")}));
        // Every save keeps a version, so most pages hold history, which is
        // read only when asked for.
        for (int i = 1; i <= 30; ++i)
            ASSERT_TRUE(store->save(renamed(store->profiles().front(), "Edit " + std::to_string(i))));
        saved = store->profiles();
    }
    const std::string whole = contentsOf(file());
    ASSERT_FALSE(std::filesystem::exists(file().string() + "-wal")) << "closing copies the log into the file";
    const std::size_t pageSize = 4096;
    ASSERT_EQ(whole.size() % pageSize, 0u);
    // The schema on the first page, the state from the second on.
    ASSERT_GE(whole.size() / pageSize, 8u);

    // At, just before and just after every page boundary, and inside each page.
    std::set<std::size_t> cuts{1, 99, 100, 101, 512, 4096};
    for (std::size_t boundary = pageSize; boundary < whole.size(); boundary += pageSize) {
        cuts.insert({boundary - 1, boundary, boundary + 1, boundary - pageSize / 2, boundary + 7000 % pageSize});
    }
    cuts.insert(whole.size() - 1);
    for (const std::size_t cut : cuts) {
        if (cut >= whole.size()) continue;
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(file().string() + companion);
        const std::string cutShort = whole.substr(0, cut);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << cutShort;
        try {
            open();
            ADD_FAILURE() << "a file cut short opened";
        } catch (const ProfileSyncError& error) {
            EXPECT_EQ(error.kind(), ProfileSyncError::Case::storageUnavailable);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "another error: " << error.what();
        }
        EXPECT_TRUE(contentsOf(file()) == cutShort) << "the file was changed";
    }

    // The whole file still opens with everything saved; an empty one is new.
    for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(file().string() + companion);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << whole;
    EXPECT_EQ(open()->profiles(), saved);
    std::ofstream(file(), std::ios::binary | std::ios::trunc);
    EXPECT_EQ(open()->profiles().size(), Profile::defaultProfiles().size());
}

// A write lock held briefly by another connection makes a save wait for it.
TEST_F(SQLiteStoreProcesses, ASaveWaitsForAnotherConnectionsWriteLock) {
    auto store = open();
    std::atomic<bool> locked = false;
    std::thread holder([&] {
        sqlite3* connection = nullptr;
        ::sqlite3_open(file().c_str(), &connection);
        ::sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
        ::sqlite3_close(connection);
    });
    while (!locked) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    const Profile edited = renamed(store->profiles().front(), "Waited");
    EXPECT_TRUE(store->save(edited));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    holder.join();
    EXPECT_EQ(open()->profiles().front(), edited);
}

// After a read-only spell SQLite's log and shared-memory file keep the mode
// they were made with. The store runs in a child process as an ordinary user
// (root could write them anyway): its own are made writable again and saves
// work; another user's are refused by name.
TEST_F(SQLiteStoreProcesses, ReadOnlyCompanionFilesAreMadeWritableOrRefusedByName) {
    {
        auto store = open();
        ASSERT_TRUE(store->save(renamed(store->profiles().front(), "Before")));
    }
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    const std::string companions[] = {file().string() + "-wal", file().string() + "-shm"};
    const auto leaveReadOnly = [&](uid_t owner) {
        for (const std::string& companion : companions) {
            std::ofstream(companion, std::ios::binary | std::ios::trunc);
            ASSERT_EQ(::chown(companion.c_str(), owner, group), 0);
            ASSERT_EQ(::chmod(companion.c_str(), 0444), 0);
        }
    };
    ASSERT_EQ(::chown(folder.path().c_str(), user, group), 0);
    ASSERT_EQ(::chown(file().c_str(), user, group), 0);
    const auto asTheUser = [&](auto work) {
        return exitStatus(runChild([&] {
            if (root && (::setgid(group) != 0 || ::setuid(user) != 0)) return 4;
            return work();
        }));
    };

    leaveReadOnly(user);
    EXPECT_EQ(asTheUser([&] {
                  auto store = open();
                  return store->save(renamed(store->profiles().front(), "After")) ? 0 : 2;
              }),
              0);
    EXPECT_EQ(open()->profiles().front().name, "After");

    if (!root) GTEST_SKIP() << "another user's files need root to make";
    leaveReadOnly(0);
    EXPECT_EQ(asTheUser([&] {
                  try {
                      open();
                      return 2;
                  } catch (const ProfileSyncError& error) {
                      const std::string text = error.what();
                      return text.find(companions[0]) != std::string::npos ? 0 : 5;
                  }
              }),
              0);
}

} // namespace
} // namespace lorvo
