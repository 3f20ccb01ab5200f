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

TEST(ControllerProfileSync, RunsAControllerOnlyOverTheDatabaseStoreAndAFactoryOnlyWithContainerAndServer) {
    ManualScheduler scheduler;
    testing::ScratchFolder folder;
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
        bool serverNamed;
        bool controller;
        ProfileSync::Status status;
    };
    const Case cases[] = {
        {"preview store", preview, "iCloud.app.lorvo", true, false, ProfileSync::Status::unavailable},
        {"no container", database, std::nullopt, true, true, ProfileSync::Status::unavailable},
        {"no server", database, "iCloud.app.lorvo", false, true, ProfileSync::Status::unavailable},
        {"container and server", database, "iCloud.app.lorvo", true, true, ProfileSync::Status::off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sync = makeProfileSync(scheduler, c.store, ProfileSyncSetup{c.identifier, c.serverNamed, container});
        EXPECT_EQ(sync->status(), c.status);
        auto* run = dynamic_cast<ControllerProfileSync*>(sync.get());
        ASSERT_EQ(run != nullptr, c.controller);
        if (!run) continue;
        // The application controller's idle test reaches the sync controller.
        EXPECT_TRUE(run->controller().canApply());
        sync->canApply = [] { return false; };
        EXPECT_FALSE(run->controller().canApply());
    }
}

} // namespace
} // namespace lorvo
