// SPDX-License-Identifier: MIT
// The sync controller on a scripted transport: status, lifecycle, timers,
// sessions, events and their generation tokens, review, waiting changes and
// conflicts.
#include "ControllerTestSupport.h"

#include "storage/FaultyFileSystem.h"

#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::ScriptedTransport;
using testing::SyncedMachine;
using Status = ProfileSyncController::Status;
using namespace std::chrono_literals;

// A simulated machine on a clock moved by hand. The controller's timers and launched tasks move on
// when a test calls runUntilIdle or advance, so a test can look at the state between two steps.
// Members are built in the order declared and destroyed in reverse. The machine comes last because
// its constructor uses the scheduler, the folder and the transports, and so it is gone before the
// folder that holds its database.
struct Harness {
    Harness() : machine(scheduler, folder.path() / "profiles.sqlite", transports.factory()) {}

    ProfileSyncController& controller() { return *machine.controller; }
    // Needs at least one transport made, since back() on an empty vector is undefined. Once the
    // controller has replaced its transport this returns the new one, so a test that needs the old
    // one must keep its own pointer.
    ScriptedTransport& last() { return *made.back(); }
    // Hands over the calls recorded since the last take, with those of replaced transports and the
    // factory's "make" in the same list. Taking them before a step limits the next list to that
    // step.
    std::vector<std::string> takeCalls() { return transports.takeCalls(); }
    // A version of the profile at `index` as another machine would send it.
    SyncedProfile remoteEdit(std::size_t index, const std::string& name) {
        SyncedProfile version;
        version.id = machine.profile(index).id;
        // A new revision on each call makes two edits of the same profile two different versions,
        // even under the same name.
        version.revision = UUID::random();
        // Copies the local profile as it is at the time of the call, so a local edit made earlier
        // is part of the remote version too, apart from the name set next.
        version.profile = machine.profile(index);
        version.profile->name = name;
        version.position = static_cast<std::int64_t>(index);
        return version;
    }

    ManualScheduler scheduler;
    testing::TemporaryFolder folder;
    testing::ScriptedTransports transports{scheduler};
    // References into the transports, so assigning a script here changes what the factory applies
    // to the transports it makes from then on. One that already exists has to be changed through
    // last().
    std::function<void(ScriptedTransport&)>& script = transports.script;
    std::vector<std::shared_ptr<ScriptedTransport>>& made = transports.made;
    SyncedMachine machine;
};

// The store and the factory are each left out in turn. Asking for a connection, a sync or a
// refresh must leave the status unavailable instead of reaching for the part that is absent.
TEST(ProfileSyncController, IsUnavailableWithoutStoreOrFactory) {
    ManualScheduler scheduler;
    ProfileSyncController noStore(scheduler, nullptr,
                                  [](auto, auto) -> std::shared_ptr<ProfileSyncTransport> { return nullptr; });
    EXPECT_EQ(noStore.status(), Status::unavailable);
    noStore.connect();
    noStore.syncNow();
    EXPECT_EQ(noStore.status(), Status::unavailable);

    testing::TemporaryFolder folder;
    InMemoryUserDefaults defaults;
    auto store = std::make_shared<SQLiteProfileStore>(folder.path() / "p.sqlite", defaults);
    ProfileSyncController noFactory(scheduler, store, nullptr);
    EXPECT_EQ(noFactory.status(), Status::unavailable);
    noFactory.refresh();
    EXPECT_EQ(noFactory.status(), Status::unavailable);
    // Turning off needs the store but no transport, so it works without a factory and moves the
    // status from unavailable to off.
    noFactory.turnOff();
    EXPECT_EQ(noFactory.status(), Status::off);
}

// Follows one transport through its life: made by the first session, kept for the ticks, dropped
// by a failure event and made again when the user asks for a sync.
TEST(ProfileSyncController, StartsOneTimerAndSyncsOnEveryTickUntilBlocked) {
    Harness h;
    h.machine.enable();
    // Enabling sync in the stored state starts nothing by itself. The status stays off until start
    // is called.
    EXPECT_EQ(h.controller().status(), Status::off);
    h.controller().start();
    // The second call must be harmless. The list of calls below holds a single "make" and a single
    // "fetch", so it added neither a transport nor a session.
    h.controller().start();
    EXPECT_EQ(h.controller().status(), Status::syncing);
    EXPECT_TRUE(h.controller().isBusy());
    h.scheduler.runUntilIdle();
    // The order of a first session: make the transport, ask for the account, start, fetch. There
    // is no "send", as nothing is pending.
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"make", "account", "start", "fetch"}));
    EXPECT_EQ(h.controller().status(), Status::current);
    EXPECT_FALSE(h.controller().isBusy());
    ASSERT_TRUE(h.controller().lastSyncedAt().has_value());
    EXPECT_EQ(h.made.size(), 1u);

    // The transport is kept: a tick fetches without a new account check.
    h.scheduler.advance(30s);
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"fetch"}));

    // A failure event blocks: the tick after it does nothing at all.
    h.scheduler.runUntilIdle();
    auto done = testing::launch(h.scheduler, h.last().report(CloudProfileEvent::failure("Broken.")));
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), "Broken.");
    EXPECT_TRUE(h.controller().isConnectionBlocked());
    EXPECT_FALSE(h.controller().hasTransport());
    // Empties the list first, so that the check below covers just the waiting time and not what
    // dropping the transport recorded.
    h.takeCalls();
    // Twice the 30 seconds that brought a tick above, so a tick that ignored the block would show
    // up in the calls.
    h.scheduler.advance(60s);
    EXPECT_TRUE(h.takeCalls().empty());
    EXPECT_EQ(h.controller().status(), Status::attention);

    // Sync now is the user's action that unblocks.
    h.controller().syncNow();
    h.scheduler.runUntilIdle();
    // The failure dropped the transport, so this session goes through the whole opening again
    // instead of fetching alone.
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"make", "account", "start", "fetch"}));
    EXPECT_EQ(h.controller().status(), Status::current);
    EXPECT_FALSE(h.controller().isConnectionBlocked());
}

// Follows the status from current to waiting to attention by changing the stored state alone. The
// scheduler does not run after the edit, so no session can have a part in the result.
TEST(ProfileSyncController, RefreshDerivesTheStatusFromTheStoredState) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    ASSERT_EQ(h.controller().status(), Status::current);

    // A local edit turns current into waiting at the next refresh, never back by a refresh alone.
    h.script = nullptr;
    h.last().holdFetch = true;
    h.machine.rename(0, "Edited");
    // Checked before refresh is called: the edit alone has already brought the controller to
    // waiting.
    EXPECT_EQ(h.controller().status(), Status::waiting);
    h.controller().refresh();
    EXPECT_EQ(h.controller().status(), Status::waiting);

    // Quarantined records mean attention, with the quarantine text unless a message is shown.
    ProfileSyncState next = h.machine.state();
    // One entry is enough for attention. It outranks the pending edit, which is still there and
    // would give waiting.
    next.quarantined.put(UUID::random(), Bytes{'x'});
    h.machine.store->commit(next);
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), ProfileSyncController::quarantinedText);
}

// The conflicts go in as B, 9, A and must come out as 9, A, B. The ids differ in their last
// character alone, and digits sort before letters in the text, so the result depends on neither
// the order of insertion nor chance.
TEST(ProfileSyncController, PublishesConflictsInTheOrderOfTheirIdsText) {
    Harness h;
    h.machine.enable();
    ProfileSyncState next = h.machine.state();
    for (const char* text : {"AAAAAAAA-0000-4000-8000-00000000000B", "AAAAAAAA-0000-4000-8000-000000000009",
                             "AAAAAAAA-0000-4000-8000-00000000000A"}) {
        SyncedProfile remote = h.remoteEdit(0, "Remote");
        remote.id = *UUID::parse(text);
        // The id stands both in the record and in the profile inside it. Both are changed, so that
        // the record does not contradict itself.
        remote.profile->id = remote.id;
        next.conflicts.emplace(remote.id, ProfileSyncConflict{remote});
    }
    h.machine.store->commit(next);
    std::vector<std::string> order;
    for (const ProfileSyncConflict& conflict : h.controller().conflicts()) order.push_back(conflict.id().uuidString());
    EXPECT_EQ(order,
              (std::vector<std::string>{"AAAAAAAA-0000-4000-8000-000000000009", "AAAAAAAA-0000-4000-8000-00000000000A",
                                        "AAAAAAAA-0000-4000-8000-00000000000B"}));
    // Open conflicts alone call for attention. No session has run here, as start was not called.
    EXPECT_EQ(h.controller().status(), Status::attention);
}

// Two edits made within the delay share one session and one batch. The limit is checked from both
// sides: nothing after 999 ms, everything after 1000 ms.
TEST(ProfileSyncController, SendsALocalEditOneSecondLaterInOneSession) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    h.takeCalls();

    h.machine.rename(0, "First");
    h.machine.rename(1, "Second");
    // The controller already counts as busy while the delay runs, before any call reaches the
    // transport.
    EXPECT_TRUE(h.controller().isBusy());
    h.scheduler.advance(999ms);
    EXPECT_TRUE(h.takeCalls().empty());
    h.scheduler.advance(1ms);
    // The echo of the save is checked against the account.
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"fetch", "send", "account"}));
    // One entry in sent is one batch: a single send that carried both renamed profiles.
    ASSERT_EQ(h.last().sent.size(), 1u);
    EXPECT_EQ(h.last().sent[0].size(), 2u);
    EXPECT_TRUE(h.machine.state().pending.empty());
    EXPECT_EQ(h.controller().status(), Status::current);
}

// Holds the first session inside its send, so that the second edit arrives when the batch has
// already been put together. That edit must neither be lost nor start a second session beside the
// first.
TEST(ProfileSyncController, AnEditWhileASessionSendsGoesOutInAFollowUp) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    h.machine.rename(0, "First");
    // Set before the clock moves, as the session that starts after one second would otherwise
    // finish its send within advance.
    h.last().holdSend = true;
    h.scheduler.advance(1s);
    ASSERT_TRUE(h.last().isHolding());
    h.machine.rename(1, "Second");
    // Sync now while a session runs only refreshes.
    h.controller().syncNow();
    h.last().holdSend = false;
    h.last().release();
    h.scheduler.runUntilIdle();
    // The first session has ended, but the second edit is still pending and its follow-up is
    // scheduled, hence waiting and busy at once.
    EXPECT_EQ(h.controller().status(), Status::waiting);
    EXPECT_TRUE(h.controller().isBusy());
    h.scheduler.advance(1s);
    ASSERT_EQ(h.last().sent.size(), 2u);
    // The second batch starts with the second profile. The first was acknowledged by the first
    // send and is no longer pending.
    EXPECT_EQ(h.last().sent[1].at(0).profile->name, "Second");
    EXPECT_EQ(h.controller().status(), Status::current);
}

// The type of the error decides. An unreachable server and a general exception leave the status at
// waiting, and the next tick may try again; a ProfileSyncError blocks the connection until
// something lifts the block. In all three cases the transport is dropped and stopped, and the text
// of the error becomes the message.
TEST(ProfileSyncController, SessionFailuresBlockOnlyForTheirOwnErrors) {
    struct Case {
        const char* name;
        // An exception_ptr keeps the real type of the error, so one table can hold different
        // classes and the controller still catches each as what it is.
        std::exception_ptr error;
        Status status;
        bool blocked;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unavailable", std::make_exception_ptr(CloudUnavailableError()), Status::waiting, false,
         CloudUnavailableError().what()},
        {"network", std::make_exception_ptr(std::runtime_error("The network is down.")), Status::waiting, false,
         "The network is down."},
        {"sync error", std::make_exception_ptr(ProfileSyncError::invalidDocument()), Status::attention, true,
         ProfileSyncError::invalidDocument().what()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.machine.enable();
        h.script = [&c](ScriptedTransport& transport) { transport.fetchError = c.error; };
        h.controller().start();
        h.scheduler.runUntilIdle();
        EXPECT_EQ(h.controller().status(), c.status);
        EXPECT_EQ(h.controller().isConnectionBlocked(), c.blocked);
        EXPECT_EQ(h.controller().message(), c.message);
        EXPECT_FALSE(h.controller().hasTransport());
        EXPECT_TRUE(h.last().isStopped());
        // Unblocked, the next tick starts over with a fresh transport.
        h.script = nullptr;
        h.scheduler.advance(30s);
        // The expected count shows the block: with it the tick makes nothing and one transport
        // remains, without it the tick makes a second.
        EXPECT_EQ(h.made.size(), c.blocked ? 1u : 2u);
    }
}

// Traces the retries on the clock, counted from the start. The edit is made at 20 s and tried at
// 21, 22, 24 and 28 s, with the pause doubling from 1 to 2 to 4 seconds after each failure. The
// last of these sends it, ahead of the tick at 30 s.
TEST(ProfileSyncController, AnEditMadeWhileTheServerIsOutOfReachIsTriedAgainSoonNotAtTheNextTick) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    const auto unreachable = std::make_exception_ptr(std::runtime_error("The sync server cannot be reached."));
    // New transports fail at the account check, while the one already made is given its error
    // directly below. Both are needed, because the script has no effect on a transport that
    // exists.
    h.script = [&](ScriptedTransport& transport) { transport.accountError = unreachable; };
    h.last().fetchError = unreachable;
    // Counts the attempts by their "make", as each failure drops the transport and the next
    // attempt needs a new one. Every call also empties the list, so a count covers the time since
    // the previous one.
    const auto makes = [&h] {
        const auto calls = h.takeCalls();
        return std::count(calls.begin(), calls.end(), "make");
    };

    // With nothing to send, a failure waits for the timer.
    h.controller().syncNow();
    h.scheduler.runUntilIdle();
    ASSERT_EQ(h.controller().status(), Status::waiting);
    h.takeCalls();
    h.scheduler.advance(20s);
    EXPECT_EQ(makes(), 0);

    // An edit while the server is out of reach: tried after 1, 2, 4… seconds.
    h.machine.rename(0, "Edited offline");
    h.scheduler.advance(1s);
    EXPECT_EQ(makes(), 1);
    EXPECT_EQ(h.controller().status(), Status::waiting);
    EXPECT_FALSE(h.controller().isBusy()) << "Sync now stays usable meanwhile";
    // One second after the first failed try comes the second. Stopping 1 ms short of it shows that
    // the pause is really kept.
    h.scheduler.advance(999ms);
    EXPECT_EQ(makes(), 0);
    h.scheduler.advance(1ms);
    EXPECT_EQ(makes(), 1);
    h.scheduler.advance(2s);
    EXPECT_EQ(makes(), 1);

    // The server answers again: the next try sends the edit, before the tick.
    h.script = nullptr;
    h.scheduler.advance(4s);
    ASSERT_FALSE(h.last().sent.empty());
    EXPECT_EQ(h.last().sent.back().at(0).profile->name, "Edited offline");
    EXPECT_EQ(h.controller().status(), Status::current);
    EXPECT_TRUE(h.machine.state().pending.empty());
}

// Takes the setting through each stage of sync: no server, a review in progress, a blocked
// connection and a running sync. In the last three a changed setting must lead to a new transport,
// as the old one was made for the former setting.
TEST(ProfileSyncController, TheServerSettingIsReadAgainAndAChangeStartsSyncOver) {
    Harness h;
    std::optional<std::string> setting;
    // The lambda holds a reference, so assigning to the variable is all a test needs to do to
    // change what the controller reads next.
    h.controller().readServerSetting = [&setting] { return setting; };
    EXPECT_FALSE(h.controller().serverSettingMayHaveChanged()) << "the first reading only notes it";
    EXPECT_FALSE(h.controller().isServerChosen());

    // The switch turned on before a server is named: nothing to review.
    h.controller().connect();
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.controller().status(), Status::off);
    EXPECT_TRUE(h.made.empty());
    // Named now: turning it on reads the setting again, without a restart.
    setting = "host=one";
    h.controller().connect();
    EXPECT_TRUE(h.controller().isServerChosen());
    // Checking is set within connect itself. The review then runs on the scheduler and ends in
    // reviewing.
    EXPECT_EQ(h.controller().status(), Status::checking);
    h.scheduler.runUntilIdle();
    ASSERT_EQ(h.controller().status(), Status::reviewing);
    // Another server while the review waits: it is made again for that one.
    setting = "host=two";
    EXPECT_TRUE(h.controller().serverSettingMayHaveChanged());
    // The second transport exists as soon as the call returns, before the scheduler has run.
    EXPECT_EQ(h.made.size(), 2u);
    h.scheduler.runUntilIdle();
    h.controller().confirmReview();
    h.controller().start();
    h.scheduler.runUntilIdle();
    ASSERT_EQ(h.controller().status(), Status::current);

    // Blocked on what the user must mend: the ticks wait, until the setting changes.
    h.script = [](ScriptedTransport& transport) {
        transport.accountError = std::make_exception_ptr(ProfileSyncError::invalidDocument("Login refused."));
    };
    auto reported = testing::launch(h.scheduler, h.last().report(CloudProfileEvent::failure("Login refused.")));
    h.scheduler.runUntilIdle();
    ASSERT_TRUE(h.controller().isConnectionBlocked());
    h.takeCalls();
    h.scheduler.advance(60s);
    EXPECT_TRUE(h.takeCalls().empty());
    h.script = nullptr;
    setting = "host=two user=me";
    // The test does not report the change here. The tick reads the setting itself, finds it
    // different and lifts the block.
    h.scheduler.advance(30s);
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"make", "account", "start", "fetch"}));
    EXPECT_EQ(h.controller().status(), Status::current);
    EXPECT_FALSE(h.controller().isConnectionBlocked());

    // While sync runs, a change of server gives it a new transport at once.
    const std::size_t before = h.made.size();
    setting = "host=three";
    EXPECT_TRUE(h.controller().serverSettingMayHaveChanged());
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.made.size(), before + 1);
    EXPECT_TRUE(h.made[before - 1]->isStopped());
}

// The transport answers "acct-1" unless told otherwise. A stored state that is enabled but names
// no account is treated like one that names another: the session fails and blocks, instead of
// adopting the account it finds.
TEST(ProfileSyncController, AMissingOrOtherStoredAccountFailsTheSession) {
    for (const std::optional<std::string>& stored :
         {std::optional<std::string>(), std::optional<std::string>("acct-2")}) {
        Harness h;
        ProfileSyncState next = h.machine.state();
        next.enabled = true;
        next.accountID = stored;
        h.machine.store->commit(next);
        // A sync asked for directly runs a session although start was never called.
        h.controller().syncNow();
        h.scheduler.runUntilIdle();
        EXPECT_EQ(h.controller().status(), Status::attention);
        EXPECT_TRUE(h.controller().isConnectionBlocked());
        EXPECT_EQ(h.controller().message(),
                  "The account on the sync server changed. Connect sync again to review your profiles.");
    }
}

// After stop, the old transport can still report. Its events must change neither the profiles nor
// the status, although the same events from the current transport would.
TEST(ProfileSyncController, StopDropsWhatTheAbandonedSessionAndTransportReport) {
    Harness h;
    h.machine.enable();
    const SyncedProfile remote = h.remoteEdit(0, "Remote");
    h.script = [&remote](ScriptedTransport& transport) {
        transport.holdFetch = true;
        transport.fetchEvents = {CloudProfileEvent::received({ScriptedTransport::record(remote)})};
    };
    h.controller().start();
    h.scheduler.runUntilIdle();
    ASSERT_TRUE(h.last().isHolding());
    // A second owner of the old transport, so that the test can go on reporting through it
    // whatever the controller lets go of.
    const auto old = h.made.back();

    h.controller().stop();
    EXPECT_FALSE(h.controller().isBusy());
    h.scheduler.runUntilIdle();
    EXPECT_TRUE(old->isStopped());
    // Stopping does not work out a new status; the one from the abandoned session stays.
    EXPECT_EQ(h.controller().status(), Status::syncing);

    // The old transport's events are stale.
    const std::string before = h.machine.profile(0).name;
    (void)testing::launch(
        h.scheduler, old->report(CloudProfileEvent::received({ScriptedTransport::record(h.remoteEdit(0, "Stale"))})));
    (void)testing::launch(h.scheduler, old->report(CloudProfileEvent::failure("Stale failure.")));
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.machine.profile(0).name, before);
    // From the current transport a failure event would set the block and the message. Both staying
    // clear shows that the event was dropped and not merely delayed.
    EXPECT_FALSE(h.controller().isConnectionBlocked());
    EXPECT_EQ(h.controller().message(), std::nullopt);
}

// A fetch that is thrown away while suspended never reaches the end of its session. The controller
// must notice this and stop counting as busy, or every later sync would find a session seemingly
// still running.
TEST(ProfileSyncController, WorkThatWillNeverBeResumedDoesNotHoldSyncUp) {
    Harness h;
    h.machine.enable();
    h.script = [](ScriptedTransport& transport) { transport.holdFetch = true; };
    h.controller().start();
    h.scheduler.runUntilIdle();
    ASSERT_TRUE(h.last().isHolding());
    EXPECT_TRUE(h.controller().isBusy());

    h.last().holdFetch = false;
    h.last().abandon();
    // Checked before the scheduler runs: dropping the work is enough to end the busy state.
    EXPECT_FALSE(h.controller().isBusy());
    h.controller().syncNow();
    h.scheduler.runUntilIdle();
    // The script still holds the fetch of any new transport, so reaching current means that the
    // session went through the existing one, whose hold was lifted above.
    EXPECT_EQ(h.controller().status(), Status::current);
}

// Sends one kind of event after another to the same transport. The account change comes last
// because it makes the controller drop that transport.
TEST(ProfileSyncController, HandlesEveryEventOfTheCurrentTransport) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    // Stays valid after the controller has dropped the transport, because the harness keeps an
    // owner of each one in made.
    auto& transport = h.last();
    const auto report = [&](CloudProfileEvent event) {
        (void)testing::launch(h.scheduler, transport.report(std::move(event)));
        h.scheduler.runUntilIdle();
    };

    report(CloudProfileEvent::state(Bytes{'e', '1'}));
    EXPECT_EQ(h.machine.state().engineState, (Bytes{'e', '1'}));

    report(CloudProfileEvent::received({ScriptedTransport::record(h.remoteEdit(1, "From elsewhere"), "f1")}));
    EXPECT_EQ(h.machine.profile(1).name, "From elsewhere");
    // The bytes that came with the record are stored under the id of the profile, apart from the
    // profile itself.
    EXPECT_EQ(h.machine.state().serverFields.at(h.machine.profile(1).id), (Bytes{'f', '1'}));

    report(CloudProfileEvent::waiting("Wait a moment."));
    EXPECT_EQ(h.controller().status(), Status::waiting);
    EXPECT_EQ(h.controller().message(), "Wait a moment.");
    // Unlike a failure, a waiting event shows its text but keeps the transport.
    EXPECT_TRUE(h.controller().hasTransport());

    // The same account: only a refresh. Another one: blocked.
    report(CloudProfileEvent::accountChanged());
    EXPECT_EQ(h.controller().status(), Status::waiting);
    // The stored account remains "acct-1", so the next check finds a mismatch.
    transport.accountAnswer = "acct-2";
    report(CloudProfileEvent::accountChanged());
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_TRUE(h.controller().isConnectionBlocked());
    EXPECT_FALSE(h.controller().hasTransport());
}

// The quarantine is kept by id, and the message follows what is in it. One name too long gives the
// detailed text, an unreadable record beside it does not hide that text, and a good version of the
// misnamed profile removes its entry, which leaves the general text for the other.
TEST(ProfileSyncController, AReceivedProfileKeptOutForItsNameSaysWhatIsWrong) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    auto& transport = h.last();
    const auto receive = [&](std::vector<CloudProfileRecord> records) {
        (void)testing::launch(h.scheduler, transport.report(CloudProfileEvent::received(std::move(records))));
        h.scheduler.runUntilIdle();
    };

    // 501 characters is one over the limit of 500 that the message names.
    receive({ScriptedTransport::record(h.remoteEdit(1, std::string(501, 'n')), "f1")});
    EXPECT_EQ(h.machine.state().quarantined.size(), 1u);
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), "A profile on the sync server was kept out of this computer’s profiles. The "
                                        "profile name is longer than 500 characters. Rename it on the computer it "
                                        "came from.");

    // A payload that cannot be read beside it changes nothing of that.
    receive({CloudProfileRecord{UUID::random(), Bytes{'{'}, Bytes{'x'}}});
    EXPECT_EQ(h.machine.state().quarantined.size(), 2u);
    EXPECT_TRUE(h.controller().message()->starts_with(ProfileSyncController::misnamedPrefix));

    // The profile renamed on the other computer comes in; the quarantine holds only the unreadable one.
    receive({ScriptedTransport::record(h.remoteEdit(1, "Renamed"), "f2")});
    EXPECT_EQ(h.machine.profile(1).name, "Renamed");
    EXPECT_EQ(h.machine.state().quarantined.size(), 1u);
    EXPECT_EQ(h.controller().message(), ProfileSyncController::quarantinedText);
}

// One report carries a good record and an unreadable one. It is taken whole or not at all: the
// good record must not clear its pending edit when the other cannot be read, so the edit stays to
// be sent again.
TEST(ProfileSyncController, AnUnreadableSavedRecordStoresNothing) {
    Harness h;
    h.machine.enable();
    h.controller().start();
    h.scheduler.runUntilIdle();
    h.machine.rename(0, "Edited");
    // Renaming one profile leaves one pending record, so the first is the right one. It is copied,
    // because the report is meant to leave the stored one alone and the test must not depend on
    // that.
    const SyncedProfile pending = h.machine.state().pending.begin()->second;
    const ProfileSyncState before = h.machine.state();
    CloudProfileRecord unreadable{h.machine.profile(1).id, Bytes{'{'}, Bytes{'x'}};
    (void)testing::launch(h.scheduler, h.last().report(CloudProfileEvent::saved(
                                           {ScriptedTransport::record(pending, "new"), unreadable})));
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.machine.state().pending, before.pending);
    EXPECT_EQ(h.machine.state().serverFields, before.serverFields);
    EXPECT_EQ(h.controller().status(), Status::waiting);
    EXPECT_FALSE(h.controller().hasTransport());
}

// ---- Connecting

TEST(ProfileSyncController, AReviewPreviewsTheCombinedLibraryWithoutWritingOrSending) {
    Harness h;
    ProfileSyncState connectedBefore = h.machine.state();
    connectedBefore.accountID = "acct-1";
    h.machine.store->commit(connectedBefore);
    // Taken after the account was stored, so it is the exact state that the review must leave
    // untouched.
    const ProfileSyncState before = h.machine.state();
    h.controller().connect();
    EXPECT_EQ(h.controller().status(), Status::checking);
    EXPECT_TRUE(h.controller().isReviewing());
    // A confirmation before the review has finished does nothing.
    h.controller().confirmReview();
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"make", "account", "start", "fetch"}));
    EXPECT_EQ(h.last().startedWith, std::nullopt);
    EXPECT_EQ(h.controller().status(), Status::reviewing);
    EXPECT_EQ(h.controller().message(), ProfileSyncController::combinedText);
    // The server sent nothing, so the combined library is the local one, name for name.
    EXPECT_EQ(h.controller().preview(), h.machine.names());
    EXPECT_EQ(h.machine.state(), before);

    // Saved reports during a review change nothing.
    (void)testing::launch(
        h.scheduler, h.last().report(CloudProfileEvent::saved({ScriptedTransport::record(h.remoteEdit(0, "Saved"))})));
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.machine.state(), before);

    h.controller().confirmReview();
    h.scheduler.runUntilIdle();
    EXPECT_TRUE(h.machine.state().enabled);
    EXPECT_EQ(h.machine.state().accountID, "acct-1");
    EXPECT_FALSE(h.controller().isReviewing());
    EXPECT_EQ(h.controller().preview(), std::nullopt);
    // Every local profile was checkpointed, then sent by the first session.
    EXPECT_EQ(h.machine.state().history.size(), h.machine.state().snapshot.profiles.size());
    // The review's transport is asked for the account once more and stopped. A new one then runs
    // the first session, with its opening, the fetch and the send. The last "account" is the check
    // of the saved echo.
    EXPECT_EQ(h.takeCalls(),
              (std::vector<std::string>{"account", "stop", "make", "account", "start", "fetch", "send", "account"}));
    EXPECT_EQ(h.controller().status(), Status::current);
}

// The same three conflicts under three stored accounts. No stored account and the same account
// both give the count; another account replaces the count with its warning, as that matters more
// before profiles are combined.
TEST(ProfileSyncController, TheReviewSummaryCountsConflictsAndWarnsOfAnotherAccount) {
    struct Case {
        const char* name;
        std::optional<std::string> storedAccount;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"first connection", std::nullopt, "3" + ProfileSyncController::conflictCountSuffix},
        {"same account", "acct-1", "3" + ProfileSyncController::conflictCountSuffix},
        {"other account", "acct-0", ProfileSyncController::differentAccountText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ProfileSyncState next = h.machine.state();
        next.accountID = c.storedAccount;
        h.machine.store->commit(next);
        // Three profiles that the server holds in other versions, none acknowledged here.
        std::vector<CloudProfileRecord> records;
        // With no acknowledged version to compare against, the controller cannot tell which side
        // changed, so each differing pair counts as a conflict and the total is 3.
        for (std::size_t i = 0; i < 3; ++i) records.push_back(ScriptedTransport::record(h.remoteEdit(i, "Remote")));
        h.script = [&records](ScriptedTransport& transport) {
            transport.fetchEvents = {CloudProfileEvent::received(records)};
        };
        h.controller().connect();
        h.scheduler.runUntilIdle();
        EXPECT_EQ(h.controller().status(), Status::reviewing);
        EXPECT_EQ(h.controller().message(), c.message);
    }
}

// A failed review does not close itself: it stays open with its error but is no longer busy.
// Turning sync off ends it and clears the message.
TEST(ProfileSyncController, AFailedReviewStaysOpenAndTurningOffEndsIt) {
    Harness h;
    h.script = [](ScriptedTransport& transport) {
        transport.accountError = std::make_exception_ptr(ProfileSyncError::accountChanged());
    };
    h.controller().connect();
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), ProfileSyncError::accountChanged().what());
    EXPECT_TRUE(h.controller().isReviewing());
    EXPECT_FALSE(h.controller().isBusy());

    h.controller().turnOff();
    EXPECT_EQ(h.controller().status(), Status::off);
    EXPECT_EQ(h.controller().message(), std::nullopt);
    EXPECT_FALSE(h.controller().isReviewing());
    EXPECT_FALSE(h.machine.state().enabled);
}

// While a key is down the selected profile must not change under the user. The version from the
// server is stored as incoming and reported as deferred, and the local profile keeps its name.
TEST(ProfileSyncController, ConfirmingWhileAKeyIsDownHoldsTheSelectedProfile) {
    Harness h;
    const UUID selected = h.machine.store->snapshot().manualProfileID;
    std::size_t index = 0;
    while (h.machine.profile(index).id != selected) ++index;
    const SyncedProfile remote = h.remoteEdit(index, "Remote");
    h.script = [&remote](ScriptedTransport& transport) {
        transport.fetchEvents = {CloudProfileEvent::received({ScriptedTransport::record(remote)})};
    };
    // Acknowledged before, so the remote version applies instead of conflicting.
    ProfileSyncState next = h.machine.state();
    // The base has the local content under another revision. Compared with it the local side is
    // unchanged and the server's side is new, which is the case that applies without a conflict.
    SyncedProfile base = remote;
    base.revision = UUID::random();
    base.profile = h.machine.profile(index);
    next.acknowledged.emplace(remote.id, base);
    next.accountID = "acct-1";
    h.machine.store->commit(next);
    h.controller().connect();
    h.scheduler.runUntilIdle();
    // The key goes down after the review has finished, so it is the confirmation that meets a busy
    // keyboard.
    h.machine.idle = false;
    h.controller().confirmReview();
    h.scheduler.runUntilIdle();
    EXPECT_TRUE(h.machine.state().incoming.contains(selected));
    EXPECT_TRUE(h.controller().hasDeferredChanges());
    EXPECT_NE(h.machine.profile(index).name, "Remote");
}

// ---- Conflicts

struct ConflictHarness : Harness {
    // The profile at `index` edited here and, differently, elsewhere.
    ProfileSyncConflict makeConflict(std::size_t index, std::optional<std::string> remoteName) {
        // The local edit comes first: the profile needs a pending change when the remote version
        // arrives, or that version would have nothing to conflict with.
        machine.rename(index, "Local");
        SyncedProfile remote = remoteEdit(index, remoteName.value_or(""));
        // A record without a profile is a deletion. The empty name given to remoteEdit goes away
        // with the profile.
        if (!remoteName) remote.profile.reset();
        (void)testing::launch(scheduler,
                              last().report(CloudProfileEvent::received({ScriptedTransport::record(remote)})));
        scheduler.runUntilIdle();
        // Returns a copy, so a test still has the conflict after the controller has resolved it.
        // If none arose, at() throws and the test fails here.
        return machine.state().conflicts.at(remote.id);
    }
    // The fetch is held after the first session has finished. Held any earlier, that session
    // itself would hang.
    ConflictHarness() {
        machine.enable();
        controller().start();
        scheduler.runUntilIdle();
        last().holdFetch = true;
    }
};

// Two edits are pending, but one has an open conflict and is left out of the batch. It must not
// keep the controller busy either: it cannot go out before the user decides, so a follow-up for it
// would repeat without end.
TEST(ProfileSyncController, APendingRecordWithAnOpenConflictIsNotSent) {
    ConflictHarness h;
    const ProfileSyncConflict conflict = h.makeConflict(1, "Remote");
    h.last().holdFetch = false;
    h.machine.rename(0, "Sendable");
    h.scheduler.advance(1s);
    ASSERT_EQ(h.last().sent.size(), 1u);
    ASSERT_EQ(h.last().sent[0].size(), 1u);
    EXPECT_EQ(h.last().sent[0][0].profile->name, "Sendable");
    EXPECT_TRUE(h.machine.state().pending.contains(conflict.id()));
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_FALSE(h.controller().isBusy());
}

// Two refusals that differ. With a key down the user is told to release it; with sync off the call
// is ignored without a message. The conflict remains stored in both.
TEST(ProfileSyncController, ResolvesOnlyWhileSyncIsOnAndTheKeyboardIsIdle) {
    ConflictHarness h;
    const ProfileSyncConflict conflict = h.makeConflict(1, "Remote");
    EXPECT_EQ(h.controller().status(), Status::attention);
    ASSERT_EQ(h.controller().conflicts().size(), 1u);

    h.machine.idle = false;
    h.controller().resolve(conflict, true);
    EXPECT_EQ(h.controller().message(), ProfileSyncController::releaseKeysText);
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().conflicts().size(), 1u);

    // While sync is off nothing at all happens.
    h.machine.idle = true;
    h.controller().turnOff();
    h.controller().resolve(conflict, true);
    EXPECT_EQ(h.controller().message(), std::nullopt);
    EXPECT_EQ(h.controller().status(), Status::off);
    EXPECT_EQ(h.machine.state().conflicts.size(), 1u);
}

// The server's version becomes the acknowledged one and the local version is queued on top of it
// under a new revision, so the server sees a later edit and not a competing one. The version that
// lost goes to the front of the history.
TEST(ProfileSyncController, KeepingTheLocalVersionQueuesItOverTheServersVersion) {
    ConflictHarness h;
    const ProfileSyncConflict conflict = h.makeConflict(1, "Remote");
    h.controller().resolve(conflict, true);
    const SyncedProfile& pending = h.machine.state().pending.at(conflict.id());
    EXPECT_EQ(pending.profile->name, "Local");
    EXPECT_NE(pending.revision, conflict.remote.revision);
    EXPECT_EQ(pending.position, 1);
    EXPECT_EQ(h.machine.state().acknowledged.at(conflict.id()), conflict.remote);
    EXPECT_EQ(h.machine.state().history.front().profile.name, "Remote");
    EXPECT_TRUE(h.controller().conflicts().empty());
}

// The local side of the conflict is a missing profile. Keeping it means queuing a deletion, which
// has no place in the local list to take its position from.
TEST(ProfileSyncController, KeepingALocalDeletionQueuesADeletionAtTheRemotePosition) {
    ConflictHarness h;
    const Profile removed = h.machine.profile(2);
    std::vector<Profile> rest = h.machine.store->snapshot().profiles;
    rest.erase(rest.begin() + 2);
    ASSERT_TRUE(h.machine.store->replaceProfiles(rest, h.machine.store->snapshot().manualProfileID));
    // Position 5 differs from the former local index 2, so the check below can tell which of the
    // two the deletion took.
    SyncedProfile remote{SyncedProfile::plainSchema, removed.id, UUID::random(), removed, 5};
    remote.profile->name = "Edited remotely";
    (void)testing::launch(h.scheduler,
                          h.last().report(CloudProfileEvent::received({ScriptedTransport::record(remote)})));
    h.scheduler.runUntilIdle();
    h.controller().resolve(h.machine.state().conflicts.at(removed.id), true);
    const SyncedProfile& pending = h.machine.state().pending.at(removed.id);
    EXPECT_TRUE(pending.isDeletion());
    EXPECT_EQ(pending.position, 5);
    EXPECT_EQ(h.machine.state().history.front().profile.name, "Edited remotely");
}

// Both calls are refused with the same error and leave the conflict open. The first would delete
// the profile that is selected; the second names a version that is no longer the stored one.
TEST(ProfileSyncController, RefusesAStaleConflictAndTheDeletionOfTheSelectedProfile) {
    ConflictHarness h;
    const UUID selected = h.machine.store->snapshot().manualProfileID;
    std::size_t index = 0;
    while (h.machine.profile(index).id != selected) ++index;
    const ProfileSyncConflict deletion = h.makeConflict(index, std::nullopt);
    h.controller().resolve(deletion, false);
    EXPECT_EQ(h.controller().message(), ProfileSyncError::unresolvedConflict().what());
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_TRUE(h.machine.state().conflicts.contains(selected));

    ProfileSyncConflict stale = deletion;
    // Just the revision differs from the stored conflict, so the refusal can come from nothing
    // else. It keeps a decision about one version from being applied to another.
    stale.remote.revision = UUID::random();
    h.controller().resolve(stale, true);
    EXPECT_EQ(h.controller().message(), ProfileSyncError::unresolvedConflict().what());
    EXPECT_TRUE(h.machine.state().conflicts.contains(selected));
}

// The opposite choice: the local edit leaves the pending records and goes into the history, so it
// can still be found after the server's version has replaced it.
TEST(ProfileSyncController, TakingTheServersVersionReplacesTheLocalOneAndSyncs) {
    ConflictHarness h;
    const ProfileSyncConflict conflict = h.makeConflict(1, "Remote");
    h.last().holdFetch = false;
    h.controller().resolve(conflict, false);
    EXPECT_EQ(h.machine.profile(1).name, "Remote");
    EXPECT_FALSE(h.machine.state().pending.contains(conflict.id()));
    EXPECT_EQ(h.machine.state().history.front().profile.name, "Local");
    // The follow-up the local edit scheduled still holds the work: the session starts when it runs.
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.controller().status(), Status::attention);
    h.scheduler.advance(1s);
    EXPECT_EQ(h.controller().status(), Status::current);
}

// The schema follows the content of the version that is kept. Taking it over from the server's
// record would label a profile with gestures as a plain one.
TEST(ProfileSyncController, ALocalVersionWithGesturesKeptOverAPlainRecordGetsTheGestureSchema) {
    ConflictHarness h;
    Profile withGestures = h.machine.store->snapshot().profiles.at(1);
    withGestures.layers.at(1).gestures.emplace("up", LayerMapping::blocked());
    ASSERT_TRUE(h.machine.store->save(withGestures));
    SyncedProfile remote = h.remoteEdit(1, "Remote");
    // The remote version was copied from the saved local profile and has its gesture too, so it
    // must be cleared to get a plain record.
    remote.profile->layers.at(1).gestures.clear();
    (void)testing::launch(h.scheduler,
                          h.last().report(CloudProfileEvent::received({ScriptedTransport::record(remote)})));
    h.scheduler.runUntilIdle();
    h.controller().resolve(h.machine.state().conflicts.at(remote.id), true);
    EXPECT_EQ(h.machine.state().pending.at(remote.id).schema, SyncedProfile::gestureSchema);
}

// ---- Storage failures

TEST(ProfileSyncController, AFailedCommitKeepsTheStoredStateAndNeedsAttention) {
    // Made first, so that the store's database goes through it.
    testing::FaultyFileSystem faults;
    ConflictHarness h;
    const ProfileSyncConflict conflict = h.makeConflict(1, "Remote");
    // Compared again after each failed step, so a change that was only partly written would show.
    const ProfileSyncState before = h.machine.state();
    const std::string storageText = ProfileSyncError::storageUnavailable().what();

    faults.setDiskFull(true);
    h.controller().resolve(conflict, false);
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), storageText);
    EXPECT_EQ(h.machine.state(), before);

    h.controller().turnOff();
    EXPECT_EQ(h.controller().status(), Status::attention);
    EXPECT_EQ(h.controller().message(), storageText);
    // The choice to turn off could not be stored, so sync still counts as on and the status shows
    // the failure instead of off.
    EXPECT_TRUE(h.machine.state().enabled);

    // A received record that cannot be stored fails its event: blocked, the transport dropped.
    h.controller().syncNow();
    h.scheduler.runUntilIdle();
    ASSERT_TRUE(h.controller().hasTransport());
    (void)testing::launch(h.scheduler, h.last().report(CloudProfileEvent::received(
                                           {ScriptedTransport::record(h.remoteEdit(0, "Unstored"))})));
    h.scheduler.runUntilIdle();
    EXPECT_EQ(h.machine.state(), before);
    EXPECT_TRUE(h.controller().isConnectionBlocked());
    EXPECT_FALSE(h.controller().hasTransport());
    // The disk has room again before the harness is torn down and its store closed.
    faults.setDiskFull(false);
}

} // namespace
} // namespace lorvo
