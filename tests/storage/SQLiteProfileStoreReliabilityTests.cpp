// The database store against the failures of real processes: a writer killed
// in the middle of a save, and two stores over one file.
#include "storage/SQLiteProfileStore.h"

#include "StoreTestSupport.h"
#include "SyncStateTestSupport.h"
#include "platform/sim/InMemoryUserDefaults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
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

} // namespace
} // namespace lorvo
