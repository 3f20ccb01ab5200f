// SPDX-License-Identifier: MIT
#include "app/ControllerProfileSync.h"

#include "base/UUID.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "shell/InstallationSyncSetup.h"
#include "storage/SQLiteProfileStore.h"
#include "support/RunProgram.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"
#include "sync/LoopScheduler.h"
#include "sync/PostgresRecordServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using Status = ProfileSyncController::Status;

// A user who sets up sync as the README says, on a database of the private
// cluster that nothing has touched yet, with the application's own way of
// finding the setting file and opening the server.
class SyncServerFirstUse : public ::testing::Test {
protected:
    static constexpr const char* container = "iCloud.app.lorvo";

    void SetUp() override {
        const char* folder = std::getenv("LORVO_POSTGRES_DIR");
        if (!folder) GTEST_SKIP() << "No private PostgreSQL cluster: run these tests through CTest.";
        dir = folder;
        std::ifstream reason(dir + "/unavailable");
        if (std::string text; reason && std::getline(reason, text))
            GTEST_SKIP() << "PostgreSQL is not available: " << text;
        configHome.emplace("XDG_CONFIG_HOME", config.path().c_str());
    }

    // What the server's administrator types, as the administrator of the cluster.
    bool administrator(const std::string& database, const std::string& sql) const {
        return testing::runProgram({LORVO_POSTGRES_CLUSTER, "sql", dir, database, sql}) == 0;
    }
    bool runSetUpFile(const std::string& database) const {
        return testing::runProgram({LORVO_POSTGRES_CLUSTER, "library", dir, container, database}) == 0;
    }

    // One installation of the application: its database and its sync, made
    // as the entry point makes them, for the build's container.
    struct Installation {
        Installation(testing::LoopScheduler& eventLoop, const std::filesystem::path& database)
            : loop(eventLoop), store(std::make_shared<SQLiteProfileStore>(database, defaults, wallClock(eventLoop))) {
            ProfileSyncSetup setup = installationSyncSetup(eventLoop, log);
            setup.containerIdentifier = container;
            sync = makeProfileSync(eventLoop, store, std::move(setup), log);
        }
        ~Installation() {
            controller().stop();
            loop.runFor(20ms);
        }
        ProfileSyncController& controller() { return dynamic_cast<ControllerProfileSync&>(*sync).controller(); }
        bool settlesAs(Status status) {
            return loop.runUntil([&] { return controller().status() == status && !controller().isBusy(); }, 20s);
        }
        std::string describe() {
            return std::string(statusName(controller().status())) + ": " + controller().message().value_or("");
        }

        testing::LoopScheduler& loop;
        InMemoryUserDefaults defaults;
        std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
        std::shared_ptr<SQLiteProfileStore> store;
        std::unique_ptr<ProfileSync> sync;
    };

    testing::LoopScheduler loop;
    testing::TemporaryFolder config;
    testing::TemporaryFolder data;
    std::optional<ScopedVariable> configHome;
    std::string dir;
};

TEST_F(SyncServerFirstUse, AUserWhoFollowsTheSetUpSyncsWithoutARestartAndIsToldWhatIsMissingUntilThen) {
    // The user's role, and the database named after it.
    std::string name = "lorvo_new_" + UUID::random().uuidString().substr(0, 8);
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Installation first(loop, data.path() / "first.sqlite");

    // Before the setting file exists there is nothing to review.
    EXPECT_FALSE(first.controller().isServerChosen());
    first.controller().connect();
    EXPECT_EQ(first.controller().status(), Status::off);

    // The administrator makes the database and the user's role, but forgets the set-up file.
    ASSERT_TRUE(administrator("postgres", "CREATE DATABASE " + name));
    ASSERT_TRUE(administrator("postgres", "CREATE ROLE " + name + " LOGIN IN ROLE lorvo_sync"));
    const std::filesystem::path settingFile = config.path() / "app.lorvo" / "sync-server.conf";
    std::filesystem::create_directories(settingFile.parent_path());
    std::ofstream(settingFile) << "# my server\nhost=" << dir << " dbname=" << name << " user=" << name << "\n";
    first.controller().connect();
    ASSERT_TRUE(first.settlesAs(Status::attention)) << first.describe();
    EXPECT_EQ(first.controller().message(), PostgresRecordServer::notSetUpRefusal);

    // With the file run, the same switch connects.
    ASSERT_TRUE(runSetUpFile(name));
    first.controller().connect();
    ASSERT_TRUE(first.settlesAs(Status::reviewing)) << first.describe();
    first.controller().confirmReview();
    ASSERT_TRUE(first.settlesAs(Status::current)) << first.describe();

    // A second machine of the same user gets the first one's profiles.
    Installation second(loop, data.path() / "second.sqlite");
    second.controller().connect();
    ASSERT_TRUE(second.settlesAs(Status::reviewing)) << second.describe();
    second.controller().confirmReview();
    ASSERT_TRUE(second.settlesAs(Status::current)) << second.describe();
    ASSERT_FALSE(first.store->snapshot().profiles.empty());
    for (const Profile& profile : first.store->snapshot().profiles) {
        EXPECT_TRUE(second.store->snapshot().profile(profile.id)) << profile.name;
    }
}

} // namespace
} // namespace lorvo
