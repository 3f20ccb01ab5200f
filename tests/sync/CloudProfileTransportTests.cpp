// SPDX-License-Identifier: MIT
#include "sync/CloudProfileTransport.h"

#include "TransportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;
using Case = CloudProfileEvent::Case;

// One in-memory record server and one installation, `first`, signed in to account A; tests that
// need another machine make a second Installation on the same server. The scheduler is driven by
// hand, so a test decides how far the work gets before it changes something. `first` is not
// connected here: each test calls connect() itself, which lets some of them look at the time
// before a start.
class CloudProfileTransportTest : public ::testing::Test {
protected:
    // The order of these members matters: the server is built from the scheduler and the
    // installation from both, and destruction runs the other way round.
    ManualScheduler scheduler;
    std::shared_ptr<MemoryRecordServer> server = MemoryRecordServer::make(scheduler);
    Installation first{scheduler, server, accountA};

    // Fields of the record the server holds for `id` now.
    Bytes serverFieldsOf(const UUID& id) {
        // Rebuilds the encoded fields from what the server stores, the zone's incarnation and the
        // record's change tag. A send given these edits the version the server holds now; after
        // another save of the record they are stale, so take them just before they are needed.
        for (const StoredRecord& stored : server->records(accountA, CloudProfileTransport::zoneName)) {
            if (stored.recordName != id.uuidString()) continue;
            SyncRecord record(SyncRecordID{CloudProfileTransport::zoneName, stored.recordName}, stored.recordType);
            record.setServerFields(server->zone(accountA, CloudProfileTransport::zoneName)->incarnation,
                                   stored.changeTag);
            return record.encodeSystemFields();
        }
        // A fatal assertion cannot be used in a function that returns a value, so the test is
        // marked as failed and goes on with empty fields.
        ADD_FAILURE() << "no record " << id.uuidString();
        return {};
    }

    // Starts a send and lets the server answer, call by call, until the batch
    // has had its first yes from may-send and waits for its account request.
    std::shared_ptr<Outcome<void>> sendUntilTheBatchAsksForTheAccount(SyncedProfile version) {
        // Holding before the launch stops the first call to the server as well, so the send can be
        // moved on one step at a time from the start.
        first.connection->hold();
        auto outcome = launch(scheduler, first.transport->send({std::move(version)}, {}));
        // The send asks first, then the batch, after the engine's account request and zone save.
        for (int turn = 0; turn < 20 && first.log->maySendQuestions < 2; ++turn) {
            // Lets the waiting calls through and at once holds the ones that follow from their
            // answers. The limit of 20 turns makes a batch that never asks end in a failed
            // expectation instead of an endless loop.
            first.connection->release();
            first.connection->hold();
            scheduler.runUntilIdle();
        }
        EXPECT_EQ(first.log->maySendQuestions, 2u);
        // Exactly one held call means the batch is paused between its first may-send question and
        // the account's answer. The caller changes something at this point, then releases the
        // connection and runs the scheduler.
        EXPECT_EQ(first.connection->heldCalls(), 1u) << "the batch's account request waits";
        return outcome;
    }
};

// ---- account()

TEST_F(CloudProfileTransportTest, AccountAnswersTheIdentifierAndMapsEveryOtherStatusToItsError) {
    // The first identifier answered becomes the reference account, which a batch later compares
    // with the account it finds.
    EXPECT_EQ(complete(scheduler, first.transport->account()), accountA);
    EXPECT_EQ(first.transport->firstAccount(), accountA);

    struct Row {
        AccountStatus status;
        bool unavailable; // CloudUnavailableError, else ProfileSyncError::accountChanged
    };
    // Two groups: a status that says nothing certain about the account is an outage, and a status
    // without a usable account counts as a changed account. Both come out as errors of the call,
    // with the text the user reads.
    for (const Row row : {Row{AccountStatus::couldNotDetermine, true}, Row{AccountStatus::temporarilyUnavailable, true},
                          Row{AccountStatus::noAccount, false}, Row{AccountStatus::restricted, false}}) {
        first.connection->setAccountStatus(row.status);
        const auto outcome = runTask(scheduler, first.transport->account());
        ASSERT_TRUE(outcome.done);
        if (row.unavailable) {
            EXPECT_TRUE(outcome.failedWith<CloudUnavailableError>()) << outcome.errorText();
            EXPECT_EQ(outcome.errorText(), "The sync server is temporarily unavailable. Your changes are saved on this "
                                           "computer. If this continues, check your account on the sync server.");
        } else {
            EXPECT_EQ(outcome.errorText(), accountChangedText());
        }
    }
    first.connection->setAccountStatus(AccountStatus::available);
    // When the request itself fails, the server's error passes through unchanged and is mapped to
    // neither of the two errors above.
    first.connection->failNext(MemoryRecordCall::account, RecordErrorCode::networkFailure);
    EXPECT_TRUE(runTask(scheduler, first.transport->account()).failedWith<RecordServerError>());

    // The reference account stays the first one answered.
    first.connection->signIn(accountB);
    EXPECT_EQ(complete(scheduler, first.transport->account()), accountB);
    EXPECT_EQ(first.transport->firstAccount(), accountA);
}

// ---- Calls out of order, stop, may-send

TEST_F(CloudProfileTransportTest, FetchAndSendBeforeStartOrAfterStopFailWithCancellationAndReportNothing) {
    // There is no engine before a start, and both calls end with a cancellation instead of waiting
    // for one.
    EXPECT_TRUE(first.fetch().failedWith<CancellationError>());
    EXPECT_TRUE(first.send({versionOf(profileNamed("A"))}).failedWith<CancellationError>());

    first.connect();
    first.transport->stop();
    first.transport->stop(); // never fails
    EXPECT_TRUE(first.fetch().failedWith<CancellationError>());
    EXPECT_TRUE(first.send({versionOf(profileNamed("A"))}).failedWith<CancellationError>());
    EXPECT_TRUE(first.log->events.empty());
    // The call counts show that the refusal comes before any request, not after a request whose
    // answer was dropped.
    EXPECT_EQ(first.connection->calls(MemoryRecordCall::fetchChanges), 0u);
    EXPECT_EQ(first.connection->calls(MemoryRecordCall::saveRecords), 0u);
}

TEST_F(CloudProfileTransportTest, ASendThatMayNotSendFailsWithCancellationAndQueuesNothing) {
    first.connect();
    // The question comes before the queueing. Had the save been queued first, it would stay in the
    // engine's state and could go out with a later send.
    first.log->maySend = false;
    EXPECT_TRUE(first.send({versionOf(profileNamed("A"))}).failedWith<CancellationError>());
    EXPECT_TRUE(first.transport->engine()->state().pendingRecordSaves.empty());
    EXPECT_TRUE(first.transport->engine()->state().pendingZoneSaves.empty());
    EXPECT_TRUE(first.log->events.empty());
    // Not even the zone was made on the server, as the send was refused before its zone save.
    EXPECT_FALSE(server->zone(accountA, CloudProfileTransport::zoneName));
}

TEST_F(CloudProfileTransportTest, StartWithAStateThatIsNotOneFailsAndKeepsTheEngineThereWas) {
    // Besides texts that are no JSON at all, the rows hold a JSON array in place of an object, a
    // state of version 2, and one of version 1 that is complete except for a zone with the
    // sequence -1.
    for (const std::string text : {"", "not json", "[]", R"({"version": 2, "zones": {}, "pendingZoneSaves": [],
        "pendingRecordSaves": []})",
                                   R"({"version": 1, "zones": {"Z": {"incarnation": "i", "sequence": -1}},
        "pendingZoneSaves": [], "pendingRecordSaves": []})"}) {
        EXPECT_TRUE(runTask(scheduler, first.transport->start(bytesOf(text))).error) << text;
    }
    // A failed first start leaves no engine behind, so a fetch ends just as it does before any
    // start.
    EXPECT_FALSE(first.transport->engine());
    EXPECT_TRUE(first.fetch().failedWith<CancellationError>());

    first.connect();
    const auto engine = first.transport->engine();
    // An object without the required members fails too. The engine compared below must be the very
    // same object, so a state has to be decoded before the running engine is replaced.
    EXPECT_TRUE(runTask(scheduler, first.transport->start(bytesOf("{}"))).error);
    EXPECT_EQ(first.transport->engine(), engine);
}

// ---- Sending and receiving between two installations

TEST_F(CloudProfileTransportTest, ASaveOnOneInstallationReachesTheOtherThroughANotice) {
    Installation second(scheduler, server, accountA);
    first.connect();
    second.connect();
    // Fetching before anyone has made the zone is no error and gives no event at all, not even a
    // state.
    EXPECT_FALSE(second.fetch().error);
    EXPECT_EQ(kinds(second.log->take()), std::vector<Case>{}) << "an empty library has no zone to read";

    const SyncedProfile version = versionOf(profileNamed("Work"), 3);
    ASSERT_FALSE(first.send({version}).error);
    const auto sent = first.log->take();
    // The order tests rely on when they take an event by its index: a state after the zone save
    // and before the batch, then what was saved, then a state that covers the result.
    ASSERT_EQ(kinds(sent), (std::vector<Case>{Case::state, Case::saved, Case::state}));
    const auto& saved = *sent[1].asSaved();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, version.id);
    EXPECT_EQ(saved[0].payload, version.encode());
    EXPECT_EQ(SyncedProfile::decode(saved[0].payload), version);
    // The system fields alone are enough to name the record again, which lets a later send build
    // the record from them.
    EXPECT_EQ(SyncRecord::fromSystemFields(saved[0].systemFields).id().recordName, version.id.uuidString());

    // The server's record has the layout everyone relies on.
    const auto stored = server->records(accountA, "LorvoProfiles");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].recordName, version.id.uuidString());
    // The type is written out here, as the zone's name is above, instead of being taken from the
    // transport, so a renamed constant fails this test.
    EXPECT_EQ(stored[0].recordType, "LorvoProfile");
    EXPECT_EQ(stored[0].payload, version.encode());

    // The other installation was told and fetched by itself, without a call.
    scheduler.runUntilIdle();
    const auto received = second.log->take();
    // The same pair of events as for a fetch that was asked for: the records first, then the state
    // that counts them as read.
    ASSERT_EQ(kinds(received), (std::vector<Case>{Case::received, Case::state}));
    ASSERT_EQ(received[0].asReceived()->size(), 1u);
    EXPECT_EQ(received[0].asReceived()->front().payload, version.encode());
    EXPECT_EQ(received[0].asReceived()->front().id, version.id);
    EXPECT_TRUE(first.log->events.empty()) << "a save gives no notice to the one who made it";
}

TEST_F(CloudProfileTransportTest, AStaleSaveComesBackAsTheServersVersionAndLeavesThePendingSaves) {
    Installation second(scheduler, server, accountA);
    first.connect();
    second.connect();
    const Profile work = profileNamed("Work");
    ASSERT_FALSE(first.send({versionOf(work)}).error);
    // Event 1 is the saved one, between the two states. These fields belong to the first version
    // on the server and go stale when the second installation saves over it.
    const Bytes firstFields = first.log->events[1].asSaved()->front().systemFields;
    // Delivers the notice, so the second installation fetches the record and has fields of its own
    // to save with.
    scheduler.runUntilIdle();

    // The second installation saves over it with the fields it received.
    const Bytes secondFields = receivedRecords(second.log->take()).front().systemFields;
    SyncedProfile newer = versionOf(work, 1);
    ASSERT_FALSE(second.send({newer}, {{work.id, secondFields}}).error);
    scheduler.runUntilIdle();
    // Whatever the notice brought to the first installation is thrown away; the next send uses the
    // fields from before, as if the newer version had never been read.
    first.log->take();

    // The first one, not having fetched, saves with its old fields.
    SyncedProfile stale = versionOf(work, 2);
    ASSERT_FALSE(first.send({stale}, {{work.id, firstFields}}).error);
    const auto events = first.log->take();
    // A conflict is not an error of the send. The saved list is empty and the server's version
    // arrives as a received record, so the receiver can settle the two versions and send again.
    ASSERT_EQ(kinds(events), (std::vector<Case>{Case::state, Case::saved, Case::received, Case::state}));
    EXPECT_TRUE(events[1].asSaved()->empty());
    ASSERT_EQ(events[2].asReceived()->size(), 1u);
    EXPECT_EQ(SyncedProfile::decode(events[2].asReceived()->front().payload), newer);
    EXPECT_TRUE(first.transport->engine()->state().pendingRecordSaves.empty()) << "the engine would retry it";

    // With the server's fields the next save goes through.
    const Bytes serverFields = events[2].asReceived()->front().systemFields;
    // The very same version is accepted once it carries the fields that came with the conflict;
    // only the fields had been out of date.
    ASSERT_FALSE(first.send({stale}, {{work.id, serverFields}}).error);
    EXPECT_EQ(first.log->take()[1].asSaved()->size(), 1u);
}

TEST_F(CloudProfileTransportTest, ANewRecordForANameTheServerHoldsGetsTheServersVersion) {
    Installation second(scheduler, server, accountA);
    first.connect();
    second.connect();
    const Profile shared = profileNamed("Shared");
    ASSERT_FALSE(first.send({versionOf(shared)}).error);
    scheduler.runUntilIdle();
    second.log->take(); // what the notice brought
    // No fields are passed, so the record is built as a new one although the server already holds
    // that name.
    ASSERT_FALSE(second.send({versionOf(shared, 4)}).error);
    const auto events = second.log->take();
    ASSERT_EQ(receivedRecords(events).size(), 1u);
    // Position 0 belongs to the version of the first installation; the refused one had position 4.
    EXPECT_EQ(SyncedProfile::decode(receivedRecords(events)[0].payload).position, 0);
}

TEST_F(CloudProfileTransportTest, ASendOfTwoVersionsBuildsOneFromItsStoredFieldsAndOneAfresh) {
    first.connect();
    const Profile old = profileNamed("Old");
    ASSERT_FALSE(first.send({versionOf(old)}).error);
    const Profile fresh = profileNamed("Fresh");
    // Only the old profile has an entry in the map, so its record is built from those fields and
    // the other as a new one. Without the entry the old profile would meet the server's version as
    // a conflict and keep position 0.
    ASSERT_FALSE(first.send({versionOf(old, 1), versionOf(fresh, 2)}, {{old.id, serverFieldsOf(old.id)}}).error);
    const auto events = first.log->take();
    EXPECT_TRUE(failureTexts(events).empty());
    const auto stored = server->records(accountA, CloudProfileTransport::zoneName);
    ASSERT_EQ(stored.size(), 2u);
    for (const StoredRecord& record : stored) {
        EXPECT_EQ(record.recordType, "LorvoProfile");
        // Each version was sent with a position of its own, so 1 and 2 show that both arrived and
        // were not swapped.
        EXPECT_EQ(SyncedProfile::decode(*record.payload).position, record.recordName == old.id.uuidString() ? 1 : 2);
    }
}

// ---- Batches

TEST_F(CloudProfileTransportTest, APayloadOfTheLimitIsSentAndOneByteMoreFailsTheWholeBatch) {
    first.connect();
    const SyncedProfile largest = versionOfPayloadSize(899'999);
    // Checks the helper first, since a payload off by one byte would make the test miss the limit.
    ASSERT_EQ(largest.encode().size(), 899'999u);
    ASSERT_FALSE(first.send({largest}).error);
    EXPECT_TRUE(failureTexts(first.log->take()).empty());
    EXPECT_EQ(server->records(accountA, CloudProfileTransport::zoneName).size(), 1u);

    const SyncedProfile tooLarge = versionOfPayloadSize(900'000);
    // The small version could be sent on its own, but one oversize payload refuses the batch as a
    // whole. The send itself ends without an error, and the reason comes as a failure event.
    ASSERT_FALSE(first.send({versionOf(profileNamed("Small")), tooLarge}).error);
    // It names what the user can do about it, not an update of Lorvo.
    EXPECT_EQ(failureTexts(first.log->take()), std::vector<std::string>{CloudProfileTransport::tooLargeText});
    EXPECT_EQ(server->records(accountA, CloudProfileTransport::zoneName).size(), 1u) << "no record of it is sent";
    // After the refusal sending is off, so the engine cannot go on with what is still queued.
    EXPECT_FALSE(first.transport->isSendingEnabled());
}

TEST_F(CloudProfileTransportTest, ABatchWithFieldsThatAreNotThisRecordsFailsWithTheirTexts) {
    first.connect();
    const Profile a = profileNamed("A");
    const Profile b = profileNamed("B");
    ASSERT_FALSE(first.send({versionOf(a), versionOf(b)}).error);
    first.log->take();

    struct Row {
        Bytes fields;
        std::string text;
    };
    // The first row is a readable archive that names another record; used as it is, it would write
    // this profile over that one. The second cannot be opened at all and so gives a different
    // text.
    const std::vector<Row> rows = {
        {serverFieldsOf(b.id), invalidDocumentText()},       // another record's fields
        {bytesOf("not fields"), SystemFieldsError().what()}, // an archive that cannot be opened
    };
    for (const Row& row : rows) {
        // Each round is a send of its own, and the failure of one does not keep the next from
        // being tried and getting its own text.
        ASSERT_FALSE(first.send({versionOf(a, 5)}, {{a.id, row.fields}}).error);
        EXPECT_EQ(failureTexts(first.log->take()), std::vector<std::string>{row.text});
    }
    // Versions that do not validate: another schema, and a file action that
    // still holds this machine's bookmark.
    SyncedProfile otherSchema = versionOf(a);
    otherSchema.schema = 7;
    SyncedProfile machineLocal = versionOf(a);
    // The bookmark has meaning only on the machine that made it, so a version that still holds one
    // must not reach the server.
    machineLocal.profile->layers.at(1).mappings["k"] = LayerMapping::action(
        Action::macAction(MacAction::file(FileActionTarget{std::nullopt, bytesOf("/home/me/notes"), "notes"})));
    // The fields passed are the right ones for the record, so the version itself is the only
    // possible reason for the failure.
    for (const SyncedProfile& invalid : {otherSchema, machineLocal}) {
        ASSERT_FALSE(first.send({invalid}, {{a.id, serverFieldsOf(a.id)}}).error);
        EXPECT_EQ(failureTexts(first.log->take()), std::vector<std::string>{invalidDocumentText()});
    }
    // Both records must still be the versions of the first send, which had position 0; the sends
    // with wrong fields carried position 5.
    for (const StoredRecord& record : server->records(accountA, CloudProfileTransport::zoneName)) {
        EXPECT_EQ(SyncedProfile::decode(*record.payload).position, 0) << "nothing of those batches was saved";
    }
}

TEST_F(CloudProfileTransportTest, APendingSaveOfAProfileOutsideTheSendIsDroppedAndNotSent) {
    first.connect();
    const Profile left = profileNamed("Left over");
    // Puts a save into the engine's state by hand, like one left over from an earlier send. The
    // send below has no version for this id, so there is nothing to build a record from.
    first.transport->engine()->state().addPendingRecordSave(
        SyncRecordID{CloudProfileTransport::zoneName, left.id.uuidString()});
    const Profile sent = profileNamed("Sent");
    ASSERT_FALSE(first.send({versionOf(sent)}).error);
    const auto stored = server->records(accountA, CloudProfileTransport::zoneName);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].recordName, sent.id.uuidString());
    // The list is empty because one entry was sent and the other dropped; an entry that merely
    // stayed would be asked for again with each batch.
    EXPECT_TRUE(first.transport->engine()->state().pendingRecordSaves.empty());
}

TEST_F(CloudProfileTransportTest, TheEngineAskingForABatchOutsideASendGetsNoneAndNothingIsReported) {
    first.connect();
    // Asks for a batch directly, with no send running. The answer is empty, and may-send is not
    // asked, since there is nothing it could allow.
    const auto batch = complete(scheduler, first.transport->nextRecordZoneChangeBatch({}, first.transport->engine()));
    EXPECT_FALSE(batch);
    EXPECT_EQ(first.log->maySendQuestions, 0u);
    EXPECT_TRUE(first.log->events.empty());
}

TEST_F(CloudProfileTransportTest, ABatchAfterAnAccountSwitchFailsWithTheAccountChangedTextAndSendsNothing) {
    first.connect();
    ASSERT_FALSE(first.send({versionOf(profileNamed("A"))}).error);
    first.log->take();
    // The engine's own state belongs to the new account too, so only the
    // transport's reference account tells the switch.
    first.connection->signIn(accountB);
    first.transport->engine()->state().account = accountB;
    ASSERT_FALSE(first.send({versionOf(profileNamed("B"))}).error);
    EXPECT_EQ(failureTexts(first.log->take()), std::vector<std::string>{accountChangedText()});
    // The new account's library is looked at here: a profile of the old account must not end up in
    // it.
    EXPECT_TRUE(server->records(accountB, CloudProfileTransport::zoneName).empty());
    EXPECT_FALSE(first.transport->isSendingEnabled());
}

TEST_F(CloudProfileTransportTest, AnAccountThatCannotBeToldWhileABatchIsPreparedMakesItWait) {
    first.connect();
    // The engine's own account check passes; after the zone is saved, the
    // account cannot be told any more when the batch asks.
    first.log->onEvent = [this](const CloudProfileEvent& event) {
        // The hook runs inside the send. The state event comes after the zone save and before the
        // batch, which is the one moment where this change hits the batch and not the engine's own
        // check.
        if (event.kind() == Case::state) first.connection->setAccountStatus(AccountStatus::temporarilyUnavailable);
    };
    ASSERT_FALSE(first.send({versionOf(profileNamed("B"))}).error);
    const auto events = first.log->take();
    // An account that cannot be told is no changed account: the outcome is a wait, and as nothing
    // was handed over there is no saved event.
    ASSERT_EQ(kinds(events), (std::vector<Case>{Case::state, Case::waiting}));
    EXPECT_EQ(*events.back().asWaiting(), CloudUnavailableError().what());
    EXPECT_TRUE(server->records(accountA, CloudProfileTransport::zoneName).empty());
    EXPECT_FALSE(first.transport->isSendingEnabled());
}

TEST_F(CloudProfileTransportTest, MaySendTurningFalseWhileABatchIsPreparedFailsItWithTheAccountChangedText) {
    first.connect();
    // Yes to the send and to the batch's first question, then no.
    auto log = first.log;
    const auto outcome = sendUntilTheBatchAsksForTheAccount(versionOf(profileNamed("A")));
    // Both questions so far were answered with yes. The batch has to ask again once the account's
    // answer is in, because permission can end while it waits.
    log->maySend = false;
    first.connection->release();
    scheduler.runUntilIdle();
    ASSERT_TRUE(outcome->done);
    // The send counts as finished without an error, and the event alone says why nothing was sent.
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(failureTexts(log->events), std::vector<std::string>{accountChangedText()});
    EXPECT_TRUE(server->records(accountA, CloudProfileTransport::zoneName).empty());
}

TEST_F(CloudProfileTransportTest, AStopWhileABatchAsksForTheAccountReportsTheAccountChangedFailure) {
    first.connect();
    auto log = first.log;
    const auto outcome = sendUntilTheBatchAsksForTheAccount(versionOf(profileNamed("A")));
    // Stops at the same point where the test before withdrew its permission. The answer to the
    // account request then arrives in a stopped transport, which must not turn it into a save.
    first.transport->stop();
    first.connection->release();
    scheduler.runUntilIdle();
    ASSERT_TRUE(outcome->done);
    // A batch cut off by a stop still reports its failure, while a fetch cut off by a stop reports
    // nothing and ends with a cancellation.
    EXPECT_EQ(failureTexts(log->events), std::vector<std::string>{accountChangedText()});
    EXPECT_TRUE(server->records(accountA, CloudProfileTransport::zoneName).empty());
}

// ---- Failed saves

struct FailedSaveRow {
    RecordErrorCode code;
    // Whether the error brings the server's version along. Without it a changed record has nothing
    // to hand back as received, so that code ends as a plain failure in the rows below.
    bool withServerRecord;
    bool waits; // else a failure with the server's description
};

// Takes the server and installation from the fixture and the row from the parameter; each row runs
// as a test with a server of its own.
class FailedSaveTest : public CloudProfileTransportTest, public ::testing::WithParamInterface<FailedSaveRow> {};

TEST_P(FailedSaveTest, EachCodeBecomesItsEvent) {
    const FailedSaveRow row = GetParam();
    first.connect();
    const Profile profile = profileNamed("A");
    // Saves the record normally first, so the failing save below is an edit of an existing record
    // with valid fields.
    ASSERT_FALSE(first.send({versionOf(profile)}).error);
    first.log->take();
    server->failSaves(profile.id.uuidString(), row.code, 1, row.withServerRecord);
    ASSERT_FALSE(first.send({versionOf(profile, 1)}, {{profile.id, serverFieldsOf(profile.id)}}).error);
    const auto events = first.log->take();
    // The saved event comes even though the only save failed. The event for the failure follows
    // it, and the state comes last.
    ASSERT_EQ(kinds(events),
              (std::vector<Case>{Case::state, Case::saved, row.waits ? Case::waiting : Case::failure, Case::state}));
    if (row.waits) {
        EXPECT_EQ(*events[2].asWaiting(), "Waiting for the sync server. Your changes are saved on this computer.");
    } else {
        const std::string& text = *events[2].asFailure();
        // The middle of the text is the server's description and differs between codes, so only
        // the two fixed ends are compared.
        EXPECT_TRUE(text.starts_with("The sync server could not save a profile: ")) << text;
        EXPECT_TRUE(text.ends_with(". Your changes are kept on this computer.")) << text;
    }
    // The transport leaves the pending save; it goes out with a later send.
    EXPECT_EQ(first.transport->engine()->state().pendingRecordSaves.size(), 1u);
}

// Six codes for a server or network that is out of reach for now lead to a wait, the other four to
// a failure. One row gives its code as a bare number and has to end as a failure like the named
// ones.
INSTANTIATE_TEST_SUITE_P(Codes, FailedSaveTest,
                         ::testing::Values(FailedSaveRow{RecordErrorCode::networkUnavailable, false, true},
                                           FailedSaveRow{RecordErrorCode::networkFailure, false, true},
                                           FailedSaveRow{RecordErrorCode::serviceUnavailable, false, true},
                                           FailedSaveRow{RecordErrorCode::requestRateLimited, false, true},
                                           FailedSaveRow{RecordErrorCode::zoneBusy, false, true},
                                           FailedSaveRow{RecordErrorCode::accountTemporarilyUnavailable, false, true},
                                           FailedSaveRow{RecordErrorCode::unknownItem, false, false},
                                           FailedSaveRow{RecordErrorCode::internalError, false, false},
                                           FailedSaveRow{static_cast<RecordErrorCode>(99), false, false},
                                           FailedSaveRow{RecordErrorCode::serverRecordChanged, false, false}),
                         [](const ::testing::TestParamInfo<FailedSaveRow>& testInfo) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique, so no code may appear in two rows.
                             return "code" + std::to_string(static_cast<int>(testInfo.param.code));
                         });

TEST_F(CloudProfileTransportTest, ThreeSavesFailingForTheNetworkMakeThreeWaitsAndSendingGoesOn) {
    first.connect();
    std::vector<SyncedProfile> versions;
    for (const char* name : {"A", "B", "C"}) {
        versions.push_back(versionOf(profileNamed(name)));
        // Each of the three records is refused by itself, so the request succeeds as a whole and
        // its saves fail one by one.
        server->failSaves(versions.back().id.uuidString(), RecordErrorCode::networkUnavailable);
    }
    bool enabledThroughout = true;
    first.log->onEvent = [&](const CloudProfileEvent& event) {
        // Read while each wait is being reported, because a look after the send would not tell
        // whether sending had been on in between. One false answer sticks.
        if (event.kind() == Case::waiting) enabledThroughout = enabledThroughout && first.transport->isSendingEnabled();
    };
    ASSERT_FALSE(first.send(versions).error);
    const auto events = first.log->take();
    // One wait for each failed save, with no merging, and all of them before the last state.
    EXPECT_EQ(kinds(events),
              (std::vector<Case>{Case::state, Case::saved, Case::waiting, Case::waiting, Case::waiting, Case::state}));
    EXPECT_TRUE(enabledThroughout);
}

TEST_F(CloudProfileTransportTest, ADeletedRecordSavedWithItsOldFieldsFailsAsAMissingRecord) {
    first.connect();
    const Profile profile = profileNamed("A");
    ASSERT_FALSE(first.send({versionOf(profile)}).error);
    // Taken while the record still exists, as the helper finds nothing once it is deleted.
    const Bytes fields = serverFieldsOf(profile.id);
    first.log->take();
    server->deleteRecord(accountA, CloudProfileTransport::zoneName, profile.id.uuidString());
    // The deletion gives a notice and events of its own; they are run and dropped here so that
    // only those of the send are looked at below.
    scheduler.runUntilIdle();
    first.log->take();
    ASSERT_FALSE(first.send({versionOf(profile, 1)}, {{profile.id, fields}}).error);
    const auto failures = failureTexts(first.log->take());
    ASSERT_EQ(failures.size(), 1u);
    // The record is not quietly made anew, since that would undo a deletion somebody made on the
    // server.
    EXPECT_EQ(failures[0],
              "The sync server could not save a profile: The record does not exist on the sync server. Your "
              "changes are kept on this computer.");
}

TEST_F(CloudProfileTransportTest, ASendTheServerCannotBeReachedForThrowsItsErrorAndEndsSending) {
    first.connect();
    first.connection->setReachable(false);
    const auto outcome = first.send({versionOf(profileNamed("A"))});
    // Here the request fails as a whole and not the save of one record, so the error comes out of
    // the send itself and not as an event.
    EXPECT_TRUE(outcome.failedWith<RecordServerError>());
    EXPECT_FALSE(first.transport->isSendingEnabled());
}

// ---- Fetched changes

TEST_F(CloudProfileTransportTest, DeletionsOutsideLorvoReportTheirTexts) {
    Installation second(scheduler, server, accountA);
    first.connect();
    second.connect();
    const Profile a = profileNamed("A");
    const Profile b = profileNamed("B");
    ASSERT_FALSE(first.send({versionOf(a), versionOf(b)}).error);
    scheduler.runUntilIdle();
    second.log->take();

    // A deletion in another zone means nothing to profiles.
    server->putRecord(accountA, "Elsewhere", a.id.uuidString(), "LorvoProfile", bytesOf("{}"));
    // Delivers the new record before it is deleted, so that the deletion is a change of its own
    // and not folded into the creation.
    scheduler.runUntilIdle();
    server->deleteRecord(accountA, "Elsewhere", a.id.uuidString());
    scheduler.runUntilIdle();
    EXPECT_TRUE(failureTexts(second.log->take()).empty());

    // A record of the profile zone deleted: the page's modifications are not reported.
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      bytesOf("{}"));
    // Nothing runs between the new record and this deletion, so the same fetch brings both. The
    // deletion wins: its text is reported and the new record is not.
    server->deleteRecord(accountA, CloudProfileTransport::zoneName, b.id.uuidString());
    scheduler.runUntilIdle();
    auto events = second.log->take();
    EXPECT_EQ(failureTexts(events),
              std::vector<std::string>{"Profiles on the server were removed outside Lorvo. Sync is "
                                       "paused; your local profiles are safe."});
    EXPECT_TRUE(receivedRecords(events).empty());

    // The zone deleted: the library is gone.
    first.log->take();
    // Removing the whole zone has a text of its own, different from the one for single records,
    // and the first installation hears of it from the notice.
    server->deleteZone(accountA, CloudProfileTransport::zoneName);
    scheduler.runUntilIdle();
    events = first.log->take();
    EXPECT_EQ(failureTexts(events),
              std::vector<std::string>{
                  "Your profile library on the sync server was removed. Review sync setup before reconnecting."});
}

TEST_F(CloudProfileTransportTest, ADeletionIsNewsOnlyToAReaderWhoseTokenPredatesIt) {
    const std::string removedText =
        "Profiles on the server were removed outside Lorvo. Sync is paused; your local profiles are safe.";
    first.connect();
    std::vector<SyncedProfile> versions;
    // Sixty records need two pages, as a page holds fifty; the last part of this test depends on
    // there being a second one.
    for (int i = 0; i < 60; ++i) versions.push_back(versionOf(profileNamed("P" + std::to_string(i)), i));
    ASSERT_FALSE(first.send(versions).error);
    ASSERT_FALSE(first.fetch().error);
    // The state as it was after all sixty records were read and before the deletion, used below
    // for a reader that has fallen behind.
    const auto tokenBefore = first.log->storedState;
    server->deleteRecord(accountA, CloudProfileTransport::zoneName, versions[0].id.uuidString());
    scheduler.runUntilIdle();

    // A reader without a token (a review, a new installation) gets the live records, and no word of the mark.
    Installation fresh(scheduler, server, accountA);
    fresh.connect();
    ASSERT_FALSE(fresh.fetch().error);
    auto events = fresh.log->take();
    EXPECT_TRUE(failureTexts(events).empty()) << ::testing::PrintToString(failureTexts(events));
    // Sixty were saved and one deleted; the reader is given what lives and no failure.
    EXPECT_EQ(receivedRecords(events).size(), 59u);

    // A reader whose token predates the deletion hears of it.
    Installation behind(scheduler, server, accountA);
    // Starts with the earlier state, so reading goes on from before the deletion and meets it as a
    // change.
    behind.connect(tokenBefore);
    ASSERT_FALSE(behind.fetch().error);
    EXPECT_EQ(failureTexts(behind.log->take()), std::vector<std::string>{removedText});

    // A record of an earlier page deleted while a reader without a token reads the later ones: that one is news.
    Installation reading(scheduler, server, accountA);
    reading.connect();
    // Deletes a record of the first page just after that page was reported. By then the reader has
    // a position, although it began without one, so the second page brings the deletion as news.
    reading.log->onEvent = [&](const CloudProfileEvent& event) {
        if (event.kind() != Case::received || event.asReceived()->empty()) return;
        reading.log->onEvent = nullptr;
        server->deleteRecord(accountA, CloudProfileTransport::zoneName, event.asReceived()->front().id.uuidString());
    };
    ASSERT_FALSE(reading.fetch().error);
    EXPECT_EQ(failureTexts(reading.log->take()), std::vector<std::string>{removedText});
}

TEST_F(CloudProfileTransportTest, AZoneMadeAgainIsANewIncarnationAndReportsTheLibrariesRemoval) {
    first.connect();
    ASSERT_FALSE(first.send({versionOf(profileNamed("A"))}).error);
    // The fetch puts the zone's incarnation and the position read into the stored state, which the
    // later start is compared with.
    ASSERT_FALSE(first.fetch().error);
    first.log->take();
    first.transport->stop();
    server->deleteZone(accountA, CloudProfileTransport::zoneName);
    // Writing a record makes the zone again under its old name. Only the incarnation differs, so a
    // check by name would go on reading with a position from a zone that is gone.
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      std::nullopt);
    const auto stored = first.log->storedState;
    first.remake();
    // Starts from the state stored while the old zone was there, like a program that was closed
    // during the change.
    first.connect(stored);
    ASSERT_FALSE(first.fetch().error);
    EXPECT_EQ(failureTexts(first.log->take()),
              std::vector<std::string>{
                  "Your profile library on the sync server was removed. Review sync setup before reconnecting."});
}

TEST_F(CloudProfileTransportTest, AZoneDeletedBeforeTheFirstFetchIsStillReported) {
    first.connect();
    // There is a send but no fetch, so the engine knows the zone only from having saved it, and
    // that has to be enough to notice its removal.
    ASSERT_FALSE(first.send({versionOf(profileNamed("A"))}).error);
    first.log->take();
    server->deleteZone(accountA, CloudProfileTransport::zoneName);
    scheduler.runUntilIdle(); // its notice starts a fetch
    EXPECT_EQ(failureTexts(first.log->take()),
              std::vector<std::string>{
                  "Your profile library on the sync server was removed. Review sync setup before reconnecting."});
}

TEST_F(CloudProfileTransportTest, OddRecordsOfTheServerAreReportedEmptyOrLeftOut) {
    first.connect();
    const UUID otherType = UUID::random();
    const UUID large = UUID::random();
    server->putRecord(accountA, CloudProfileTransport::zoneName, otherType.uuidString(), "Note", bytesOf("{}"));
    server->putRecord(accountA, CloudProfileTransport::zoneName, "not-a-uuid", "LorvoProfile", bytesOf("{}"));
    server->putRecord(accountA, "OtherZone", UUID::random().uuidString(), "LorvoProfile", bytesOf("{}"));
    // Far over the limit, to show that the payload is cut while the record itself is still
    // reported.
    server->putRecord(accountA, CloudProfileTransport::zoneName, large.uuidString(), "LorvoProfile",
                      Bytes(2'000'000, '{'));
    const UUID lower = UUID::random();
    std::string lowerName = lower.uuidString();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can have.
    for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    server->putRecord(accountA, CloudProfileTransport::zoneName, lowerName, "LorvoProfile", std::nullopt);
    scheduler.runUntilIdle();

    const auto records = receivedRecords(first.log->take());
    // Five records were written. The one in the other zone and the one whose name is no id are
    // left out; the rest come in the order of writing.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, otherType);
    EXPECT_TRUE(records[0].payload.empty()) << "another type carries no payload";
    EXPECT_EQ(records[1].id, large);
    EXPECT_EQ(records[1].payload.size(), 900'000u) << "no more of an oversize payload is held";
    // The name in lower case is read as the same id, and a record without a payload is reported
    // with an empty one.
    EXPECT_EQ(records[2].id, lower);
    EXPECT_TRUE(records[2].payload.empty());
}

TEST_F(CloudProfileTransportTest, AFetchWithNoChangesReportsAnEmptyListAndPagesHoldFiftyRecords) {
    first.connect();
    for (int i = 0; i < 120; ++i) {
        server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                          bytesOf("{}"));
    }
    ASSERT_FALSE(first.fetch().error);
    const auto events = first.log->take();
    // 120 records make pages of 50, 50 and 20. A state follows each page, so an interruption costs
    // at most the page in progress.
    ASSERT_EQ(kinds(events), (std::vector<Case>{Case::received, Case::state, Case::received, Case::state,
                                                Case::received, Case::state}));
    EXPECT_EQ(events[0].asReceived()->size(), 50u);
    EXPECT_EQ(events[2].asReceived()->size(), 50u);
    EXPECT_EQ(events[4].asReceived()->size(), 20u);
    scheduler.runUntilIdle(); // the notices of those writes: nothing new since
    first.log->take();

    // A record that is left out still counts as a change on the server, so the page is reported
    // with an empty list and its state moves the position past it.
    server->putRecord(accountA, CloudProfileTransport::zoneName, "not-a-uuid", "LorvoProfile", bytesOf("{}"));
    ASSERT_FALSE(first.fetch().error);
    const auto later = first.log->take();
    ASSERT_EQ(kinds(later), (std::vector<Case>{Case::received, Case::state}));
    EXPECT_TRUE(later[0].asReceived()->empty());
}

TEST_F(CloudProfileTransportTest, APageLostToACrashIsFetchedAgain) {
    Installation writer(scheduler, server, accountA);
    writer.connect();
    std::vector<SyncedProfile> versions;
    for (int i = 0; i < 60; ++i) versions.push_back(versionOf(profileNamed("P" + std::to_string(i)), i));
    ASSERT_FALSE(writer.send(versions).error);

    first.connect();
    ASSERT_FALSE(first.fetch().error);
    // The events run received, state, received, state, so index 1 is the state after the first
    // fifty records.
    const Bytes afterFirstPage = *first.log->events[1].asState();
    const auto all = receivedRecords(first.log->events);
    ASSERT_EQ(all.size(), 60u);

    // The machine goes down after the second page was handled, before its state was stored.
    first.transport->stop();
    first.remake();
    // Starts with the state of the first page although the second had been handled, so the
    // receiver must cope with getting the same records twice.
    first.connect(afterFirstPage);
    ASSERT_FALSE(first.fetch().error);
    const auto again = receivedRecords(first.log->take());
    // The ten records from index 50 on, equal in id, payload and fields, and none of the first
    // page.
    EXPECT_EQ(again, std::vector<CloudProfileRecord>(all.begin() + 50, all.end()));

    // With the latest state nothing is read again.
    const auto latest = first.log->storedState;
    first.transport->stop();
    first.remake();
    // Counterpart to the start above: the state stored last covers both pages, so this fetch
    // brings no records.
    first.connect(latest);
    ASSERT_FALSE(first.fetch().error);
    EXPECT_TRUE(receivedRecords(first.log->take()).empty());
}

TEST_F(CloudProfileTransportTest, ABurstOfNoticesMakesOneFetch) {
    first.connect();
    ASSERT_FALSE(first.fetch().error);
    // Counts the zone requests made so far; each fetch is measured by the one it adds.
    const std::size_t before = first.connection->calls(MemoryRecordCall::zones);
    // Nothing runs between the five writes, so their notices are all waiting when the scheduler
    // starts.
    for (int i = 0; i < 5; ++i) {
        server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                          bytesOf("{}"));
    }
    scheduler.runUntilIdle();
    EXPECT_EQ(first.connection->calls(MemoryRecordCall::zones), before + 1);
    // The single fetch still has to bring all five records, or merging the notices would have lost
    // some.
    EXPECT_EQ(receivedRecords(first.log->take()).size(), 5u);
}

TEST_F(CloudProfileTransportTest, AnotherAccountOnTheServerIsReportedOnceAndTheStateStartsOver) {
    first.connect();
    ASSERT_FALSE(first.send({versionOf(profileNamed("A"))}).error);
    first.log->take();
    // Switches the account under a connected engine whose state still belongs to account A.
    first.connection->signIn(accountB);
    ASSERT_FALSE(first.fetch().error);
    const auto events = first.log->take();
    ASSERT_EQ(kinds(events), (std::vector<Case>{Case::accountChanged, Case::state}));
    // Decodes the stored state to look inside: it names the new account and knows no zones, so no
    // position read in A's library can be used in B's.
    const auto state = CloudProfileTransport::decodeEngineState(*events[1].asState());
    EXPECT_EQ(state.account, accountB);
    EXPECT_TRUE(state.zones.empty());
    EXPECT_FALSE(first.transport->isSendingEnabled());
}

TEST_F(CloudProfileTransportTest, ASignOutOnTheServerIsReportedOnceThenFetchesFail) {
    for (const AccountStatus status : {AccountStatus::noAccount, AccountStatus::restricted}) {
        first.remake();
        // The round before left the connection without an account, so it is made available again
        // before this one connects.
        first.connection->setAccountStatus(AccountStatus::available);
        first.connect();
        ASSERT_FALSE(first.fetch().error);
        first.log->take();
        first.connection->setAccountStatus(status);
        ASSERT_FALSE(first.fetch().error);
        const auto events = first.log->take();
        ASSERT_EQ(kinds(events), (std::vector<Case>{Case::accountChanged, Case::state}));
        // After a sign-out the state names no account at all, unlike after a switch, where it
        // names the new one.
        EXPECT_FALSE(CloudProfileTransport::decodeEngineState(*events[1].asState()).account);
        EXPECT_TRUE(first.fetch().failedWith<RecordServerError>()) << "no account to fetch for";
        EXPECT_TRUE(first.log->take().empty());
        first.transport->stop();
    }
}

TEST_F(CloudProfileTransportTest, TheSameAccountNameOnAnotherServerIsAnotherAccount) {
    first.connect();
    ASSERT_FALSE(first.fetch().error);
    ASSERT_FALSE(first.send({versionOf(profileNamed("A"))}).error);
    const auto stored = first.log->storedState;
    first.transport->stop();

    const auto elsewhere = MemoryRecordServer::make(scheduler, "sync.example.org");
    Installation moved(scheduler, elsewhere, accountA);
    // Hands over the state of the first server. The account's name is the same, so the server has
    // to be part of what identifies an account, or positions from one server would be used on
    // another.
    moved.connect(stored);
    ASSERT_FALSE(moved.fetch().error);
    EXPECT_EQ(kinds(moved.log->take()), (std::vector<Case>{Case::accountChanged, Case::state}));
}

TEST_F(CloudProfileTransportTest, BuildsWithDifferentContainersNeverShareALibrary) {
    // Connects to the same server and account but passes the identifier on, so the container is
    // the only thing that differs.
    const RecordContainer container = [this](const std::string& identifier) -> std::shared_ptr<RecordServer> {
        return server->connect(accountA, identifier);
    };
    auto log = std::make_shared<ControllerLog>();
    const auto factory = CloudProfileTransport::factory(scheduler, container, "iCloud.app.lorvo.beta");
    // Both callbacks share this log and hold it themselves, apart from the log of `first`.
    const auto beta = factory([log](CloudProfileEvent event) { return handleEvent(log, std::move(event)); },
                              [log]() { return answerMaySend(log); });
    // The account is asked for before the start so that there is a reference account for the batch
    // to compare with.
    complete(scheduler, beta->account());
    complete(scheduler, beta->start(std::nullopt));
    ASSERT_FALSE(runTask(scheduler, beta->send({versionOf(profileNamed("Beta"))}, {})).error);
    EXPECT_EQ(server->records(accountA, CloudProfileTransport::zoneName, "iCloud.app.lorvo.beta").size(), 1u);

    first.connect();
    ASSERT_FALSE(first.fetch().error);
    scheduler.runUntilIdle();
    EXPECT_TRUE(receivedRecords(first.log->take()).empty());
    // Checks the other direction on the server itself: the default container holds nothing after
    // the save into the other one.
    EXPECT_TRUE(server->records(accountA, CloudProfileTransport::zoneName).empty());
    beta->stop();
}

TEST_F(CloudProfileTransportTest, EachEventIsHandledBeforeTheNextIsReported) {
    first.connect();
    // Sixty records make two pages and so four events, enough to see a pause between each event
    // and the next.
    for (int i = 0; i < 60; ++i) {
        server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                          bytesOf("{}"));
    }
    scheduler.runUntilIdle();
    first.log->take();
    first.transport->stop();
    first.remake();
    first.connect();
    // Each event now takes a second of the scheduler's time to handle, and that time passes only
    // when the test advances it.
    first.log->handlingTime = std::chrono::seconds(1);
    const auto outcome = launch(scheduler, first.transport->fetchChanges());
    scheduler.runUntilIdle();
    // Before each step the count equals the number of the round: one event at the start, a second
    // one after one second, up to four. The fourth advance ends the handling of the last event and
    // with it the fetch.
    for (std::size_t handled = 1; handled <= 4; ++handled) {
        EXPECT_EQ(first.log->events.size(), handled) << "reported while the last one was handled";
        scheduler.advance(std::chrono::seconds(1));
    }
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(kinds(first.log->events), (std::vector<Case>{Case::received, Case::state, Case::received, Case::state}));
}

TEST_F(CloudProfileTransportTest, TheAccountCanBeAskedForWhileAFetchRuns) {
    first.connect();
    first.log->handlingTime = std::chrono::seconds(1);
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      bytesOf("{}"));
    const auto fetch = launch(scheduler, first.transport->fetchChanges());
    // Runs until the fetch has reported its first event and waits for the handling to finish,
    // which needs time to pass.
    scheduler.runUntilIdle();
    ASSERT_EQ(first.log->events.size(), 1u) << "the fetch waits for the controller";
    // The account request must not queue behind the suspended fetch, otherwise complete() could
    // not get an answer here.
    EXPECT_EQ(complete(scheduler, first.transport->account()), accountA);
    // More than enough: the page and its state take a second each.
    scheduler.advance(std::chrono::seconds(5));
    EXPECT_TRUE(fetch->done);
}

TEST_F(CloudProfileTransportTest, AfterAStopNothingIsReportedAndTheStoredStateStaysAsItWas) {
    first.connect();
    ASSERT_FALSE(first.fetch().error);
    const auto stored = first.log->storedState;
    first.log->take();
    // Stopped while the engine waits for a page.
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      bytesOf("{}"));
    // Holds the connection so that the fetch is waiting for an answer when the stop comes.
    first.connection->hold();
    const auto outcome = launch(scheduler, first.transport->fetchChanges());
    scheduler.runUntilIdle();
    first.transport->stop();
    // The answer arrives after the stop. Handling it would report records to an owner that is done
    // and store a newer state.
    first.connection->release();
    scheduler.runUntilIdle();
    ASSERT_TRUE(outcome->done);
    EXPECT_TRUE(outcome->failedWith<CancellationError>());
    EXPECT_TRUE(first.log->events.empty());
    // If the state had moved on, the next start would skip the record that was never reported.
    EXPECT_EQ(first.log->storedState, stored);
}

TEST_F(CloudProfileTransportTest, DroppingTheTransportInTheMiddleOfAFetchResumesNothingIntoIt) {
    first.connect();
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      bytesOf("{}"));
    scheduler.runUntilIdle();
    first.log->take();
    // Gives the held fetch something to bring, so there would be work to resume after the release.
    server->putRecord(accountA, CloudProfileTransport::zoneName, UUID::random().uuidString(), "LorvoProfile",
                      bytesOf("{}"));
    first.connection->hold();
    // Watches the transport without keeping it alive, so the test can tell when its last owner has
    // let go.
    std::weak_ptr<CloudProfileTransport> weak = first.transport;
    auto outcome = launch(scheduler, first.transport->fetchChanges());
    scheduler.runUntilIdle();
    first.transport->stop();
    // Drops the test's reference while the call is still held; from here on only the unfinished
    // work can keep the transport alive.
    first.transport.reset();
    first.connection->release();
    scheduler.runUntilIdle();
    EXPECT_TRUE(outcome->done);
    EXPECT_TRUE(weak.expired()) << "nothing holds a stopped transport once its work is over";

    // Dropped without a stop, as an owner does that goes away: the fetch
    // holds what it resumes into, finishes, and then lets go.
    first.remake();
    first.connect();
    weak = first.transport;
    first.connection->hold();
    outcome = launch(scheduler, first.transport->fetchChanges());
    scheduler.runUntilIdle();
    first.transport.reset();
    // The log goes too, so the callbacks need their own hold on it to handle the events still to
    // come.
    first.log.reset();
    first.connection->release();
    scheduler.runUntilIdle();
    EXPECT_TRUE(outcome->done);
    // Without a stop the fetch is not cancelled and ends normally, even though nobody else holds
    // the transport.
    EXPECT_FALSE(outcome->error) << outcome->errorText();
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace lorvo
