// SPDX-License-Identifier: MIT
// Two installations, each with its store on a database of its own and its
// controller, on one memory server and one manual clock.
#include "ControllerTestSupport.h"

#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::SyncedMachine;
using Status = ProfileSyncController::Status;
using namespace std::chrono_literals;

// Both installations connect under this account and so share one library. The tests pass the same
// name to the server when they count or delete records behind the machines' backs.
const std::string account = "_a1b2c3";
// Compared word for word with the controller's message, so a change to that wording has to be made
// here too.
const std::string accountChangedText =
    "The account on the sync server changed. Connect sync again to review your profiles.";

// The transport callback captures this, so an Installation must stay at one address for its whole
// life. World therefore holds its two through unique_ptr.
struct Installation {
    Installation(ManualScheduler& scheduler, const std::shared_ptr<MemoryRecordServer>& server,
                 const std::filesystem::path& database)
        : connection(server->connect(account)),
          machine(scheduler, database,
                  [this, &scheduler](ProfileSyncTransport::EventCallback event,
                                     ProfileSyncTransport::MaySendCallback maySend) {
                      // Wraps the controller's callback. onEvent is looked up at each event, not
                      // when the transport is made, so a test can set or clear it at any time. It
                      // has to run before the move below, which gives the event away.
                      ProfileSyncTransport::EventCallback watched = [this, event](CloudProfileEvent reported) {
                          if (onEvent) onEvent(reported);
                          return event(std::move(reported));
                      };
                      // The connector returns this same connection whatever string it is given.
                      // That is why hold(), signIn() and setReachable() called by a test act on
                      // the link the transport is using.
                      auto held = connection;
                      return CloudProfileTransport::make(
                          scheduler, [held](const std::string&) -> std::shared_ptr<RecordServer> { return held; },
                          MemoryRecordServer::defaultNamespace, std::move(watched), std::move(maySend));
                  }) {}

    ProfileSyncController& controller() { return *machine.controller; }

    std::shared_ptr<MemoryRecordConnection> connection;
    // Sees each event before the controller does.
    std::function<void(const CloudProfileEvent&)> onEvent;
    // Declared last because members are built in order and destroyed in reverse: the factory reads
    // connection, and the event wrapper reads onEvent, so both must exist before the machine and
    // outlive it.
    SyncedMachine machine;
};

// The order of the members matters. The scheduler comes first because the server and both machines
// are built on it, and the folder comes before the machines so that it outlives the databases
// inside it.
struct World {
    World() : server(MemoryRecordServer::make(scheduler)) {
        a = std::make_unique<Installation>(scheduler, server, folder.path() / "a.sqlite");
        b = std::make_unique<Installation>(scheduler, server, folder.path() / "b.sqlite");
    }
    // Both connected, A first; each then syncs on its own.
    void connectBoth() {
        // A runs until idle before B starts, so B joins a library that is already on the server. A
        // failed ASSERT_EQ returns from this helper only, not from the test that called it.
        for (Installation* machine : {a.get(), b.get()}) {
            machine->machine.connect();
            machine->controller().start();
            scheduler.runUntilIdle();
            ASSERT_EQ(machine->controller().status(), Status::current) << machine->controller().message().value_or("");
        }
    }
    // Two seconds of the manual clock, far less than the 30 s period of the timer. A change that
    // arrives within one settle() did not need a full period to pass.
    void settle() { scheduler.advance(2s); }

    ManualScheduler scheduler;
    testing::TemporaryFolder folder;
    std::shared_ptr<MemoryRecordServer> server;
    std::unique_ptr<Installation> a;
    std::unique_ptr<Installation> b;
};

TEST(SyncBetweenMachines, AnEditOnOneMachineReachesTheOther) {
    World w;
    w.connectBoth();
    // The library is already on the server, so the rename below changes an existing record instead
    // of creating one.
    EXPECT_EQ(w.server->records(account, CloudProfileTransport::zoneName).size(),
              w.a->machine.state().snapshot.profiles.size());
    // Read before the edit arrives, because this name is how the replaced version is recognised in
    // B's history at the end.
    const std::string before = w.b->machine.profile(1).name;
    w.a->machine.rename(1, "Edited on A");
    w.settle();
    EXPECT_EQ(w.b->machine.profile(1).name, "Edited on A");
    EXPECT_EQ(w.b->controller().status(), Status::current);
    EXPECT_TRUE(w.a->machine.state().pending.empty());
    // B keeps the version it replaced.
    const auto& history = w.b->machine.state().history;
    // Takes the first history entry with this profile's ID, so it is that entry which must carry
    // the old name.
    const auto kept = std::find_if(history.begin(), history.end(), [&](const ProfileHistoryEntry& entry) {
        return entry.profile.id == w.b->machine.profile(1).id;
    });
    ASSERT_NE(kept, history.end());
    EXPECT_EQ(kept->profile.name, before);
}

TEST(SyncBetweenMachines, ASaveOverAStaleVersionEndsAsTheMergeRulesSay) {
    // The conflict field says whether B has to ask the user: different names need a decision,
    // while equal names leave nothing to decide.
    struct Case {
        const char* name;
        std::string onA;
        std::string onB;
        bool conflict;
    };
    for (const Case& c :
         {Case{"different edits", "From A", "From B", true}, Case{"the same edit", "Same", "Same", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so neither the conflict nor the names of the first can reach
        // the second.
        World w;
        w.connectBoth();
        // Both edit before either hears of the other: B's save meets A's newer version.
        w.b->connection->hold();
        w.a->machine.rename(1, c.onA);
        w.b->machine.rename(1, c.onB);
        // B is held during this settle, so only A's rename gets to the server. After the release
        // B's save is still based on the version before it and meets the newer one.
        w.settle();
        w.b->connection->release();
        w.settle();
        const auto& conflicts = w.b->controller().conflicts();
        // An ASSERT because conflicts[0] is read further down and must exist.
        ASSERT_EQ(conflicts.size(), c.conflict ? 1u : 0u);
        // A saved first and met nothing newer, so the conflict belongs to B alone.
        EXPECT_TRUE(w.a->controller().conflicts().empty());
        if (!c.conflict) {
            EXPECT_EQ(w.b->controller().status(), Status::current);
            EXPECT_TRUE(w.b->machine.state().pending.empty());
            continue;
        }
        EXPECT_EQ(w.b->controller().status(), Status::attention);
        EXPECT_EQ(conflicts[0].remote.profile->name, c.onA);
        // Keeping B's version sends it over A's; both end with it.
        w.b->controller().resolve(conflicts[0], true);
        w.settle();
        EXPECT_TRUE(w.b->controller().conflicts().empty());
        // A has no edit of its own waiting any more, so it takes B's version without a conflict.
        EXPECT_EQ(w.a->machine.profile(1).name, c.onB);
        EXPECT_EQ(w.b->machine.profile(1).name, c.onB);
        EXPECT_EQ(w.a->controller().status(), Status::current);
        EXPECT_EQ(w.b->controller().status(), Status::current);
    }
}

TEST(SyncBetweenMachines, AnAccountSwitchBlocksUntilTheUserConnectsAgain) {
    World w;
    w.connectBoth();
    // Changes the account under a connection that is already in use; nobody tells the controller
    // directly. The 30 s that follow cover a full timer period in which it can find out.
    w.b->connection->signIn("_other");
    w.scheduler.advance(30s);
    EXPECT_EQ(w.b->controller().status(), Status::attention);
    EXPECT_TRUE(w.b->controller().isConnectionBlocked());
    EXPECT_EQ(w.b->controller().message(), accountChangedText);
    // Edits wait; the timer does nothing while blocked.
    w.b->machine.rename(0, "Waits");
    // Two more timer periods pass, and the edit must still be pending: a blocked machine neither
    // sends it to the new account nor drops it.
    w.scheduler.advance(60s);
    EXPECT_FALSE(w.b->machine.state().pending.empty());

    // The controller's own connect() stops at the review, so the test can look at the message and
    // then confirm. The machine.connect() used elsewhere ends at current without a separate
    // confirmReview().
    w.b->controller().connect();
    w.scheduler.runUntilIdle();
    EXPECT_EQ(w.b->controller().status(), Status::reviewing);
    EXPECT_EQ(w.b->controller().message(), ProfileSyncController::differentAccountText);
    w.b->controller().confirmReview();
    w.settle();
    EXPECT_EQ(w.b->controller().status(), Status::current);
    EXPECT_EQ(w.b->machine.state().accountID, "_other");
    // After the review B's whole library is stored under the new account, not just the profile
    // edited while it was blocked.
    EXPECT_EQ(w.server->records("_other", CloudProfileTransport::zoneName).size(),
              w.b->machine.state().snapshot.profiles.size());
}

TEST(SyncBetweenMachines, ADeletedLibraryFailsAndAReviewRecoversIt) {
    World w;
    w.connectBoth();
    // Removes the whole zone, not a single record. Both machines must notice within one settle()
    // and block, each with the text for a removed zone.
    w.server->deleteZone(account, CloudProfileTransport::zoneName);
    w.settle();
    for (Installation* machine : {w.a.get(), w.b.get()}) {
        EXPECT_EQ(machine->controller().status(), Status::attention);
        EXPECT_TRUE(machine->controller().isConnectionBlocked());
        EXPECT_EQ(machine->controller().message(), CloudProfileTransport::zoneRemovedText);
    }
    // Connecting again from A alone is enough to bring the zone back with one record for each of
    // A's profiles.
    w.a->machine.connect();
    EXPECT_EQ(w.a->controller().status(), Status::current) << w.a->controller().message().value_or("");
    EXPECT_EQ(w.server->records(account, CloudProfileTransport::zoneName).size(),
              w.a->machine.state().snapshot.profiles.size());
}

TEST(SyncBetweenMachines, ARecordDeletedOutsideLorvoIsReportedOnceAndEveryWayBackSyncsAgain) {
    World w;
    w.connectBoth();
    const UUID removed = w.a->machine.profile(1).id;
    // Record names are the profiles' UUID strings, so the ID read from A names the record to
    // delete.
    w.server->deleteRecord(account, CloudProfileTransport::zoneName, removed.uuidString());
    w.settle();
    for (Installation* machine : {w.a.get(), w.b.get()}) {
        EXPECT_EQ(machine->controller().status(), Status::attention);
        EXPECT_EQ(machine->controller().message(), CloudProfileTransport::recordsRemovedText);
    }
    // Said once: the timer does not ask again while the user has not acted.
    std::size_t failures = 0;
    // Set only after both machines have reported the deletion, so it counts repeats and not the
    // first report. The 90 s below span three timer periods and must add nothing.
    w.a->onEvent = [&](const CloudProfileEvent& event) {
        failures += event.kind() == CloudProfileEvent::Case::failure;
    };
    w.scheduler.advance(90s);
    EXPECT_EQ(failures, 0u);

    // "Review…" on A: the library as it is now, and A's copy of the profile goes back up.
    w.a->machine.connect();
    EXPECT_EQ(w.a->controller().status(), Status::current) << w.a->controller().message().value_or("");
    // Looks for the record by name, because status current alone would not show that A sent its
    // copy up again.
    const auto held = w.server->records(account, CloudProfileTransport::zoneName);
    EXPECT_TRUE(std::any_of(held.begin(), held.end(),
                            [&](const StoredRecord& record) { return record.recordName == removed.uuidString(); }));
    // Turning sync off and on again on B.
    w.b->controller().turnOff();
    w.b->machine.connect();
    EXPECT_EQ(w.b->controller().status(), Status::current) << w.b->controller().message().value_or("");
    // A new installation, once the record is deleted again.
    w.server->deleteRecord(account, CloudProfileTransport::zoneName, removed.uuidString());
    // Declared after the world, so it is destroyed before the scheduler, server and folder that it
    // uses.
    Installation fresh(w.scheduler, w.server, w.folder.path() / "c.sqlite");
    fresh.machine.connect();
    EXPECT_EQ(fresh.controller().status(), Status::current) << fresh.controller().message().value_or("");
}

TEST(SyncBetweenMachines, AnEditMadeWhileTheServerIsOutOfReachGoesOutSoonAfterItAnswersAgain) {
    World w;
    w.connectBoth();
    // Being out of reach is not a matter for the user: the status becomes waiting, not attention,
    // and the edit stays pending until the server answers.
    w.a->connection->setReachable(false);
    w.a->machine.rename(1, "Edited offline");
    w.scheduler.advance(2s);
    EXPECT_EQ(w.a->controller().status(), Status::waiting);
    EXPECT_FALSE(w.a->machine.state().pending.empty());
    w.a->connection->setReachable(true);
    // Well before the next tick of the 30 s timer.
    w.scheduler.advance(5s);
    EXPECT_EQ(w.a->controller().status(), Status::current) << w.a->controller().message().value_or("");
    EXPECT_EQ(w.b->machine.profile(1).name, "Edited offline");
}

TEST(SyncBetweenMachines, TheSelectedProfileWaitsWhileALayerKeyIsDown) {
    World w;
    w.connectBoth();
    const UUID selected = w.b->machine.store->snapshot().manualProfileID;
    // rename() and profile() take an index, so the ID of B's selected profile is first looked up
    // in A's list. The search has no end check and relies on both machines sharing that profile,
    // which connectBoth() provides.
    std::size_t selectedIndex = 0;
    while (w.a->machine.profile(selectedIndex).id != selected) ++selectedIndex;
    // Any profile but the selected one will do: index 0, or 1 when the selected one is at 0.
    const std::size_t other = selectedIndex == 0 ? 1 : 0;

    // Tells B that a key is down. Only a change to the selected profile is held back by this; the
    // other edit, made at the same time, must go through.
    w.b->machine.idle = false;
    w.a->machine.rename(selectedIndex, "Selected, edited");
    w.a->machine.rename(other, "Other, edited");
    w.settle();
    EXPECT_EQ(w.b->machine.profile(other).name, "Other, edited");
    EXPECT_NE(w.b->machine.profile(selectedIndex).name, "Selected, edited");
    EXPECT_TRUE(w.b->controller().hasDeferredChanges());
    // A session that finds it still waiting ends waiting.
    w.scheduler.advance(30s);
    EXPECT_EQ(w.b->controller().status(), Status::waiting);
    EXPECT_TRUE(w.b->controller().hasDeferredChanges());

    // Nothing happens while the key is still down.
    w.b->controller().applyDeferredChanges();
    EXPECT_TRUE(w.b->controller().hasDeferredChanges());

    // Both parts are needed here: the call above left the change waiting because B was not idle,
    // and now the same call applies it.
    w.b->machine.idle = true;
    w.b->controller().applyDeferredChanges();
    w.settle();
    EXPECT_EQ(w.b->machine.profile(selectedIndex).name, "Selected, edited");
    EXPECT_FALSE(w.b->controller().hasDeferredChanges());
    EXPECT_EQ(w.b->controller().status(), Status::current);
}

TEST(SyncBetweenMachines, ARecordReceivedButNotCommittedComesAgainAfterARelaunch) {
    World w;
    w.connectBoth();
    // B goes away (controller and store) the moment the record reaches it.
    bool dropped = false;
    w.b->onEvent = [&](const CloudProfileEvent& event) {
        if (event.kind() == CloudProfileEvent::Case::received && !dropped) {
            dropped = true;
            // Runs inside the hook, before the controller sees the event, so the record has
            // reached this machine but is not in its store.
            w.b->machine.close();
        }
    };
    w.a->machine.rename(1, "Edited on A");
    w.settle();
    // The rest of the test means something only if B was really closed in the middle of the
    // delivery.
    ASSERT_TRUE(dropped);
    w.b->onEvent = nullptr;

    w.b->machine.open();
    // The reopened database still has the old name, which proves that the record was not committed
    // before the close.
    EXPECT_NE(w.b->machine.profile(1).name, "Edited on A");
    // start() without connect() is enough, since the connection is kept in the database. The
    // record can come again only if the saved sync position was not moved past it before it was
    // stored.
    w.b->controller().start();
    w.settle();
    EXPECT_EQ(w.b->machine.profile(1).name, "Edited on A");
    EXPECT_EQ(w.b->controller().status(), Status::current);
}

} // namespace
} // namespace lorvo
