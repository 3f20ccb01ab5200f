// SPDX-License-Identifier: MIT
#include "app/ControllerProfileSync.h"

#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/SQLiteProfileStore.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "storage/UserDefaultsProfileStore.h"
#include "support/TemporaryFolder.h"
#include "sync/MemoryRecordServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace lorvo {
namespace {

// Builds a profile sync for four mixes of store, container identifier and server setting, and
// checks the concrete type and the status that come back. The database store yields a sync with a
// controller; the preview store yields one without. For each controller the test then changes the
// server setting and the idle test from outside and checks that both changes reach it.
TEST(ControllerProfileSync, RunsAControllerOnlyOverTheDatabaseStoreAndAFactoryOnlyWithContainerAndServer) {
    ManualScheduler scheduler;
    testing::TemporaryFolder folder;
    InMemoryUserDefaults legacy;
    auto memory = MemoryRecordServer::make(scheduler);
    auto connection = memory->connect("someone");
    const RecordContainer container = [connection](const std::string&) -> std::shared_ptr<RecordServer> {
        return connection;
    };
    const std::shared_ptr<ProfileStore> database =
        std::make_shared<SQLiteProfileStore>(folder.path() / "profiles.sqlite", legacy);
    const auto suite = std::make_shared<InMemoryUserDefaults>();
    const std::shared_ptr<ProfileStore> preview = std::make_shared<UserDefaultsProfileStore>(
        suite, std::make_shared<UserDefaultsProfileHistoryStore>(suite, wallClock(scheduler)));

    struct Case {
        const char* name;
        std::shared_ptr<ProfileStore> store;
        std::optional<std::string> identifier;
        std::optional<std::string> setting;
        bool controller;
        ProfileSync::Status status;
    };
    const Case cases[] = {
        {"preview store", preview, "iCloud.app.lorvo", "host=db", false, ProfileSync::Status::unavailable},
        {"no container", database, std::nullopt, "host=db", true, ProfileSync::Status::unavailable},
        // Sync can be switched on once a server is named, without a restart.
        {"no server yet", database, "iCloud.app.lorvo", std::nullopt, true, ProfileSync::Status::off},
        {"container and server", database, "iCloud.app.lorvo", "host=db", true, ProfileSync::Status::off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setup's lambda captures this copy by reference, so a later assignment changes what
        // the sync reads. It is declared before the sync and so outlives it.
        std::optional<std::string> setting = c.setting;
        auto sync = makeProfileSync(scheduler, c.store,
                                    ProfileSyncSetup{c.identifier, [&setting] { return setting; }, container});
        EXPECT_EQ(sync->status(), c.status);
        // Null for the preview row, which is why the loop moves on before the pointer is used.
        auto* run = dynamic_cast<ControllerProfileSync*>(sync.get());
        ASSERT_EQ(run != nullptr, c.controller);
        if (!run) continue;
        EXPECT_EQ(run->controller().isServerChosen(), c.setting.has_value());
        // In the "no server yet" row this turns the setting from nullopt into a host, so the
        // controller must go from no server to a chosen one without being rebuilt.
        setting = "host=elsewhere";
        run->controller().serverSettingMayHaveChanged();
        EXPECT_TRUE(run->controller().isServerChosen());
        // The application controller's idle test reaches the sync controller.
        EXPECT_TRUE(run->controller().canApply());
        // Assigned after construction, so a controller that had copied the callback while being
        // built would still answer true.
        sync->canApply = [] { return false; };
        EXPECT_FALSE(run->controller().canApply());
    }
}

} // namespace
} // namespace lorvo
