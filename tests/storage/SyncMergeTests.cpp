// SPDX-License-Identifier: MIT
#include "storage/ProfileSyncError.h"
#include "storage/ProfileSyncState.h"

#include "SyncStateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// Keeps the order of the list, so one comparison against expected names checks both the content
// and the order of a merged list.
std::vector<std::string> namesOf(const std::vector<Profile>& profiles) {
    std::vector<std::string> names;
    for (const Profile& profile : profiles) names.push_back(profile.name);
    return names;
}

// Works on a copy and leaves the id alone, so the result is another version of the same profile
// and the fixture's own a, b and c stay as they were.
Profile renamed(Profile profile, std::string name) {
    profile.name = std::move(name);
    return profile;
}

// Three profiles, A selected; the clock stands still until a test moves it.
class SyncMerge : public ::testing::Test {
protected:
    // Reads a, b and c, which are ready by then because members are initialised in the order they
    // are declared; moving state above them would build it from unconstructed profiles.
    SyncMerge() : state(ProfileSyncState::initial({{a, b, c}, a.id})) {}

    const Profile& local(const UUID& id) const { return *state.snapshot.profile(id); }

    // The ids are fresh in each test, so the order in which a map keyed by UUID visits these three
    // is not fixed. Tests that depend on that order set the ids themselves.
    Profile a = profileNamed("A");
    Profile b = profileNamed("B");
    Profile c = profileNamed("C");
    ProfileSyncState state;
    Date time{750000000};
    // Captures the fixture rather than a date, so it returns the value time has at the moment of
    // the call. Entries added to the history by a merge can therefore be compared with time
    // directly.
    HistoryClock clock = [this] { return time; };
};

// ---- Recording local changes

TEST_F(SyncMerge, MovingAProfileRecordsEveryProfileWhoseIndexChanged) {
    // A copy is needed because the edit is made in place on state.snapshot; recordLocalChanges
    // finds what changed by comparing this earlier list with the current one.
    const ProfileStoreSnapshot before = state.snapshot;
    // A goes from index 0 to 2, B from 1 to 0 and C from 2 to 1, so all three need a record
    // although no content changed.
    state.snapshot.profiles = {b, c, a};
    state.recordLocalChanges(before);
    ASSERT_EQ(state.pending.size(), 3u);
    // The revision is not known in advance, so the expected record borrows the actual one; the
    // comparison then covers schema, id, content and position.
    EXPECT_EQ(state.pending.at(a.id), (SyncedProfile{1, a.id, state.pending.at(a.id).revision, a, 2}));
    EXPECT_EQ(state.pending.at(b.id).position, 0);
    EXPECT_EQ(state.pending.at(c.id).position, 1);

    // A move that leaves C where it was records nothing for C.
    state.pending.clear();
    const ProfileStoreSnapshot again = state.snapshot;
    // The list goes from B, C, A to C, B, A: the first two trade places, while A stays at index 2
    // and gets no record.
    state.snapshot.profiles = {c, b, a};
    state.recordLocalChanges(again);
    EXPECT_EQ(state.pending.size(), 2u);
    EXPECT_FALSE(state.pending.contains(a.id));
}

TEST_F(SyncMerge, ADeletionIsRecordedAtTheIndexTheProfileHad) {
    const ProfileStoreSnapshot before = state.snapshot;
    state.snapshot.profiles = {a, c};
    state.recordLocalChanges(before);
    EXPECT_EQ(state.pending.at(b.id), deletionOf(b.id, 1, state.pending.at(b.id).revision));
    // Removing B from index 1 moves C from 2 to 1, so C is recorded as well. A keeps index 0 and
    // is not.
    EXPECT_EQ(state.pending.at(c.id).position, 1);
    EXPECT_FALSE(state.pending.contains(a.id));
}

TEST_F(SyncMerge, TwoEditsLeaveOnePendingRecordThatOnlyItsOwnConfirmationClears) {
    ProfileStoreSnapshot before = state.snapshot;
    state.snapshot.profiles.set(1, renamed(b, "B1"));
    state.recordLocalChanges(before);
    // Copied out because the second edit replaces the map entry for B.
    const SyncedProfile first = state.pending.at(b.id);

    before = state.snapshot;
    state.snapshot.profiles.set(1, renamed(b, "B2"));
    state.recordLocalChanges(before);
    const SyncedProfile second = state.pending.at(b.id);
    EXPECT_NE(second.revision, first.revision);
    EXPECT_EQ(second.profile->name, "B2");

    // The confirmation of the first revision arrives after B was edited again. It is noted as
    // acknowledged, but the pending record holds another revision and must stay, or the name B2
    // would never be sent.
    state.markSent(first);
    EXPECT_EQ(state.acknowledged.at(b.id), first);
    EXPECT_EQ(state.pending.at(b.id), second);
    state.markSent(second);
    EXPECT_EQ(state.acknowledged.at(b.id), second);
    EXPECT_FALSE(state.pending.contains(b.id));
}

TEST_F(SyncMerge, ARecordKeepsSchemaTwoOnceItsProfileHadIt) {
    // Two steps give B an acknowledged record that is marked with the gesture schema while its
    // profile no longer has a gesture. The schema of B's next record can then come from the
    // earlier record alone, whereas C's follows from its content.
    state.acknowledged[b.id] = recordOf(withGesture(b), 1);
    state.acknowledged[b.id].profile = b; // a later version without gestures, still schema 2
    ProfileStoreSnapshot before = state.snapshot;
    state.snapshot.profiles = {a, renamed(b, "B1"), withGesture(c)};
    state.recordLocalChanges(before);
    EXPECT_EQ(state.pending.at(b.id).schema, SyncedProfile::gestureSchema);
    EXPECT_EQ(state.pending.at(c.id).schema, SyncedProfile::gestureSchema);

    before = state.snapshot;
    // A deletion carries no profile to derive a schema from. C was never acknowledged here, so its
    // one earlier record is the pending one from the step above, which this deletion replaces.
    state.snapshot.profiles = {a, renamed(b, "B1")};
    state.recordLocalChanges(before);
    // The removal of C takes the larger schema of its earlier records.
    EXPECT_EQ(state.pending.at(c.id).schema, SyncedProfile::gestureSchema);
    EXPECT_TRUE(state.pending.at(c.id).isDeletion());
}

// ---- History appends

TEST_F(SyncMerge, HistoryKeepsTheTwentyNewestOfEachProfileAndSkipsAnEqualNewest) {
    // C is the oldest entry of all and must survive, which shows that the limit counts per profile
    // and not over the whole history.
    state.appendHistory(c, Date{1});
    // Saves B0 to B20 at dates 10 to 30, one version more than the limit of twenty, so B0 falls
    // out and B1 becomes B's oldest at index 19.
    for (int i = 0; i < 21; ++i) state.appendHistory(renamed(b, "B" + std::to_string(i)), Date{10.0 + i});
    // Equal to B's newest version, so it is skipped: the front entry keeps date 30 instead of 99,
    // and the total stays at 20 of B plus 1 of C.
    state.appendHistory(renamed(b, "B20"), Date{99});
    ASSERT_EQ(state.history.size(), 21u);
    EXPECT_EQ(state.history.front().profile.name, "B20");
    EXPECT_EQ(state.history.front().savedAt, Date{30});
    EXPECT_EQ(state.history[19].profile.name, "B1");
    EXPECT_EQ(state.history.back().profile, c);
}

// ---- Received records: one profile's outcome

enum class Outcome { acknowledged, dropped, conflict, held, applied };

// One row of the merge table: how to prepare the state and the received record, and what must
// become of that record.
struct MergeCase {
    const char* name;
    bool selected; // the record is of the selected profile A, else of B
    // Runs before the record is put into incoming, so it may change or replace the record as well
    // as the state. The local argument is the fixture's untouched profile.
    std::function<void(ProfileSyncState&, const Profile& local, SyncedProfile& received)> arrange;
    // When true, changes of profile A are held back, even in a row whose record is of B.
    bool deferSelected;
    Outcome outcome;
};

// GoogleTest finds this overload by its name and uses it to print the parameter, so a failing case
// shows its name instead of raw bytes.
void PrintTo(const MergeCase& merge, std::ostream* out) { *out << merge.name; }

// Uses WithParamInterface because SyncMerge already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class MergeOutcome : public SyncMerge, public ::testing::WithParamInterface<MergeCase> {};

// Builds a remote edit of the target, lets the row adjust it, merges once and compares the result
// with a copy of the state taken just before the merge.
TEST_P(MergeOutcome, FollowsTheRules) {
    const MergeCase& merge = GetParam();
    const Profile& target = merge.selected ? a : b;
    // The target's index in the initial list, so the record asks for no move unless the row
    // changes its position.
    const std::int64_t index = merge.selected ? 0 : 1;
    SyncedProfile received = recordOf(renamed(target, "Remote"), index);
    // Has to come before the two lines below: the first stores the record as the row left it, and
    // the second takes a baseline that includes the row's preparations.
    merge.arrange(state, target, received);
    state.incoming[received.id] = received;
    const ProfileSyncState before = state;

    state.applyIncoming(merge.deferSelected ? std::optional<UUID>(a.id) : std::nullopt, clock);

    const UUID& id = received.id;
    // Shared by dropped and conflict, the two outcomes that use up the record without touching the
    // list, the history or the waiting local change.
    const auto unchangedExceptIncoming = [&] {
        EXPECT_EQ(state.pending, before.pending);
        EXPECT_EQ(state.snapshot, before.snapshot);
        EXPECT_EQ(state.history, before.history);
    };
    switch (merge.outcome) {
    // The server already has the local change, so it stops waiting and the received record becomes
    // the acknowledged one. The list stays as it was, even for an echo whose content differs.
    case Outcome::acknowledged:
        EXPECT_FALSE(state.pending.contains(id));
        EXPECT_EQ(state.acknowledged.at(id), received);
        EXPECT_FALSE(state.conflicts.contains(id));
        EXPECT_EQ(state.snapshot, before.snapshot);
        break;
    case Outcome::dropped:
        unchangedExceptIncoming();
        EXPECT_EQ(state.acknowledged, before.acknowledged);
        EXPECT_EQ(state.conflicts, before.conflicts);
        break;
    case Outcome::conflict:
        unchangedExceptIncoming();
        EXPECT_EQ(state.acknowledged, before.acknowledged);
        EXPECT_EQ(state.conflicts.at(id).remote, received);
        break;
    // Returns early because a held record remains in incoming, which the check after the switch
    // would reject. Comparing the whole state also shows that holding leaves no other trace.
    case Outcome::held: EXPECT_EQ(state, before); return;
    case Outcome::applied:
        EXPECT_EQ(state.acknowledged.at(id), received);
        EXPECT_FALSE(state.conflicts.contains(id));
        // Covers edits and deletions alike: after a deletion the snapshot has no such profile and
        // the record has no content, so both sides are nullopt.
        EXPECT_EQ(state.snapshot.profile(id) ? std::optional<Profile>(*state.snapshot.profile(id)) : std::nullopt,
                  received.profile);
        ASSERT_FALSE(state.history.empty());
        // The version that was replaced or deleted is kept as the newest history entry, stamped
        // with the clock's time.
        EXPECT_EQ(state.history.front().profile, target);
        EXPECT_EQ(state.history.front().savedAt, time);
        break;
    }
    EXPECT_FALSE(state.incoming.contains(id));
}

// Leaves the defaults: a remote edit under the name Remote, at the local index, with no local
// change waiting.
void none(ProfileSyncState&, const Profile&, SyncedProfile&) {}

// A local change of the profile, at its current index, waits to be sent.
void pendingChange(ProfileSyncState& s, const Profile& local, SyncedProfile& received) {
    // Takes the position from the received record, so the two differ in content but not in place.
    // The signature matches arrange, which lets a row use this function directly.
    s.pending[local.id] = recordOf(renamed(local, "Local"), received.position);
}

// The rows show which rule goes first. A waiting local change of the selected profile gives a
// conflict even while that profile is held, and so does a deletion of the selected profile, held
// or not. Holding thus applies to an edit of the selected profile with nothing pending.
std::vector<MergeCase> mergeCases() {
    return {
        {"EchoOfThePendingRevision", false,
         [](auto& s, const auto& local, auto& r) {
             pendingChange(s, local, r);
             // Needs the pending record made on the line above. With the revision equal and the
             // content different, the match can rest on the revision alone.
             r.revision = s.pending.at(local.id).revision;
             r.profile = renamed(local, "Echo, whatever it holds");
         },
         false, Outcome::acknowledged},
        {"SameContentAndPositionAsPending", false,
         [](auto& s, const auto& local, auto& r) {
             pendingChange(s, local, r);
             // The revision is left alone here, so the match comes from equal content at an equal
             // position.
             r.profile = s.pending.at(local.id).profile;
         },
         false, Outcome::acknowledged},
        {"SameDeletionAsPending", false,
         [](auto& s, const auto& local, auto& r) {
             s.pending[local.id] = deletionOf(local.id, 1);
             // Built separately from the pending deletion; equal in id and position, with no
             // content on either side.
             r = deletionOf(local.id, 1);
         },
         false, Outcome::acknowledged},
        {"SameContentAtAnotherPosition", false,
         [](auto& s, const auto& local, auto& r) {
             pendingChange(s, local, r);
             r.profile = s.pending.at(local.id).profile;
             // The pending record is at 1 and this one at 0, so equal content is not enough to
             // count as the same change.
             r.position = 0;
         },
         false, Outcome::conflict},
        {"PendingAndAVersionThisMacAlreadyHas", false,
         [](auto& s, const auto& local, auto& r) {
             pendingChange(s, local, r);
             // The received version is the one the local change was made on top of, so it brings
             // no news: it is dropped and the local change keeps waiting.
             s.acknowledged[local.id] = r;
         },
         false, Outcome::dropped},
        {"OtherContentThanPending", false, pendingChange, false, Outcome::conflict},
        {"PendingChangeOfTheSelectedProfileWhileHeld", true, pendingChange, true, Outcome::conflict},
        {"KnownRevisionWithoutPending", false, [](auto& s, const auto&, auto& r) { s.acknowledged[r.id] = r; }, false,
         Outcome::dropped},
        {"NewVersionWithoutPending", false, none, false, Outcome::applied},
        {"NewVersionReplacesAnEarlierConflict", false,
         [](auto& s, const auto& local, auto&) { s.conflicts[local.id] = {recordOf(renamed(local, "Old"), 1)}; }, false,
         Outcome::applied},
        {"DeletionOfAnotherProfile", false, [](auto&, const auto& local, auto& r) { r = deletionOf(local.id, 1); },
         false, Outcome::applied},
        {"DeletionOfTheSelectedProfile", true, [](auto&, const auto& local, auto& r) { r = deletionOf(local.id, 0); },
         false, Outcome::conflict},
        {"DeletionOfTheSelectedProfileWhileHeld", true,
         [](auto&, const auto& local, auto& r) { r = deletionOf(local.id, 0); }, true, Outcome::conflict},
        {"ChangeOfTheSelectedProfileWhileHeld", true, none, true, Outcome::held},
        {"ChangeOfTheSelectedProfileWhenIdle", true, none, false, Outcome::applied},
        {"ChangeOfAnotherProfileWhileHeld", false, none, true, Outcome::applied},
    };
}

// The generated names become part of the test names, so GoogleTest requires them to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MergeOutcome, ::testing::ValuesIn(mergeCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- Received records: the whole merge

TEST_F(SyncMerge, AHeldChangeWaitsWhileTheOthersAreAppliedAndIsAppliedOnceIdle) {
    const SyncedProfile selected = recordOf(renamed(a, "A remote"), 0);
    const SyncedProfile other = recordOf(renamed(c, "C remote"), 2);
    state.incoming = {{a.id, selected}, {c.id, other}};

    // A is held, so its record stays in incoming while C's is merged in the same call.
    state.applyIncoming(a.id, clock);
    EXPECT_EQ(state.incoming, (std::map<UUID, SyncedProfile>{{a.id, selected}}));
    EXPECT_EQ(namesOf(state.snapshot.profiles), (std::vector<std::string>{"A", "B", "C remote"}));

    // Nothing is received again in between: the second call finds A's record still in incoming and
    // applies it now that no profile is held.
    state.applyIncoming(std::nullopt, clock);
    EXPECT_TRUE(state.incoming.empty());
    EXPECT_EQ(namesOf(state.snapshot.profiles), (std::vector<std::string>{"A remote", "B", "C remote"}));
    EXPECT_EQ(state.acknowledged.size(), 2u);
}

TEST_F(SyncMerge, APositionPastTheEndInsertsLastAndTheListFollowsSyncedPositions) {
    const Profile d = profileNamed("D");
    state.incoming[d.id] = recordOf(d, 7);
    // These two entries do not move anything by themselves; the merge reads them as sort
    // positions. B has neither and falls back on its index in the list.
    state.acknowledged[a.id] = recordOf(a, 5);
    state.pending[c.id] = recordOf(c, 0);
    state.applyIncoming(std::nullopt, clock);
    // C by its pending position 0, B at its index 1, A by its acknowledged 5, D at 7.
    EXPECT_EQ(namesOf(state.snapshot.profiles), (std::vector<std::string>{"C", "B", "A", "D"}));
    // The selection is kept by id, so reordering the list does not change it.
    EXPECT_EQ(state.snapshot.manualProfileID, a.id);
    EXPECT_TRUE(state.history.empty()); // D is new: no local version to keep
}

TEST_F(SyncMerge, EqualPositionsAreOrderedByTheTextOfTheIDsDigitsFirst) {
    // Both profiles are synced at position 3 and start as Letters, Digits. In text, 9 sorts before
    // A, so the merge must swap them; keeping the existing order on a tie would fail here.
    Profile letters = profileNamed("Letters");
    letters.id = *UUID::parse("A0000000-0000-4000-8000-000000000000");
    Profile digits = profileNamed("Digits");
    digits.id = *UUID::parse("90000000-0000-4000-8000-000000000000");
    state.snapshot = {{letters, digits}, letters.id};
    state.acknowledged[letters.id] = recordOf(letters, 3);
    state.acknowledged[digits.id] = recordOf(digits, 3);
    // Nothing is incoming, so this call shows that the list is put in order even when no record is
    // applied.
    state.applyIncoming(std::nullopt, clock);
    EXPECT_EQ(namesOf(state.snapshot.profiles), (std::vector<std::string>{"Digits", "Letters"}));
}

TEST_F(SyncMerge, RecordsAreMergedInTheOrderOfTheirIDs) {
    // Late comes first in the list and is also added to incoming first, so neither order can
    // explain the result. The id starting with 1 is merged before the one starting with f, which
    // leaves Late's old version in front.
    Profile late = profileNamed("Late");
    late.id = *UUID::parse("f0000000-0000-4000-8000-000000000000");
    Profile early = profileNamed("Early");
    early.id = *UUID::parse("10000000-0000-4000-8000-000000000000");
    state.snapshot.profiles = {a, late, early};
    state.incoming[late.id] = recordOf(renamed(late, "Late remote"), 1);
    state.incoming[early.id] = recordOf(renamed(early, "Early remote"), 2);
    state.applyIncoming(std::nullopt, clock);
    // Each applied record puts the replaced version in front of the history.
    ASSERT_EQ(state.history.size(), 2u);
    EXPECT_EQ(state.history[0].profile, late);
    EXPECT_EQ(state.history[1].profile, early);
}

// ---- Applying one record

TEST_F(SyncMerge, ApplyingKeepsADifferingLocalVersionInTheHistoryOnlyOnce) {
    // The content equals the local version, so nothing is lost by applying it and the history
    // stays empty.
    state.applyRemote(recordOf(b, 1), clock);
    EXPECT_TRUE(state.history.empty());

    state.applyRemote(recordOf(renamed(b, "B2"), 1), clock);
    ASSERT_EQ(state.history.size(), 1u);
    EXPECT_EQ(state.history[0].profile, b);

    // The newest entry already holds the local version: nothing is added.
    state.snapshot.profiles.set(1, b);
    state.applyRemote(recordOf(renamed(b, "B3"), 1), clock);
    EXPECT_EQ(state.history.size(), 1u);
}

TEST_F(SyncMerge, ApplyingAwayTheSelectedProfileIsRefusedAndChangesNothing) {
    // A full copy, so the comparison after the exception shows that the refusal came before any
    // part of the state was changed.
    const ProfileSyncState before = state;
    try {
        state.applyRemote(deletionOf(a.id, 0), clock);
        FAIL() << "the selected profile was deleted";
    } catch (const ProfileSyncError& error) {
        EXPECT_EQ(error.kind(), ProfileSyncError::Case::unresolvedConflict);
    }
    EXPECT_EQ(state, before);

    // A record that skipped validation still lands inside the list.
    state.applyRemote(recordOf(renamed(c, "C first"), -4), clock);
    EXPECT_EQ(state.snapshot.profiles.front().name, "C first");
}

// ---- Quarantine

TEST_F(SyncMerge, AnUnreadablePayloadInABatchIsQuarantinedWithoutStoppingTheRest) {
    const SyncedProfile good = recordOf(renamed(b, "B remote"), 1);
    const SyncedProfile alsoGood = deletionOf(c.id, 2);
    // Encodes without trouble, but its schema number is above the gesture schema and is not
    // accepted on reading.
    const SyncedProfile schemaThree{3, a.id, UUID::random(), renamed(a, "Future"), 0};
    const UUID stranger = UUID::random();
    // Five payloads arrive, two of them readable. The three others leave two quarantine entries,
    // because both payloads under the stranger's id share one entry and the later one replaces the
    // earlier.
    state.receive({{b.id, good.encode()},
                   {stranger, bytesOf("{\"schema\": 1, \"id\": ")},
                   {a.id, schemaThree.encode()},
                   {stranger, good.encode()}, // names another profile than its record
                   {c.id, alsoGood.encode()}});
    EXPECT_EQ(state.incoming, (std::map<UUID, SyncedProfile>{{b.id, good}, {c.id, alsoGood}}));
    EXPECT_EQ(state.quarantined.size(), 2u);
    EXPECT_EQ(*state.quarantined.find(stranger), good.encode());
    EXPECT_EQ(*state.quarantined.find(a.id), schemaThree.encode());

    // A readable record ends the quarantine of its profile, so the older
    // payload cannot come back over it later.
    const SyncedProfile readable = recordOf(renamed(a, "A remote"), 0);
    state.receive({{a.id, readable.encode()}});
    EXPECT_FALSE(state.quarantined.contains(a.id));
    EXPECT_EQ(state.incoming.at(a.id), readable);
}

TEST_F(SyncMerge, RetryingMovesOnlyWhatNowReadsToIncoming) {
    const SyncedProfile readable = recordOf(renamed(b, "B remote"), 1);
    const SyncedProfile invalid{1, c.id, UUID::random(), profileWithTooManyLayers(), 2};
    // Payloads are put in directly, including a readable one, because the quarantine stores bytes
    // without judging them; reading is left to the retry.
    state.quarantined.put(b.id, readable.encode());
    state.quarantined.put(c.id, invalid.encode());
    state.quarantined.put(a.id, bytesOf("garbage"));
    state.retryQuarantined();
    EXPECT_EQ(state.incoming, (std::map<UUID, SyncedProfile>{{b.id, readable}}));
    // The entries for C and A stay for a later retry, while B's leaves the quarantine as it moves
    // to incoming.
    EXPECT_EQ(state.quarantined.size(), 2u);
    EXPECT_FALSE(state.quarantined.contains(b.id));
}

TEST_F(SyncMerge, ARecordWithABrokenNameIsQuarantinedWithTheRuleItBreaks) {
    Profile longLayer = renamed(b, "B remote");
    // One character over the limit of 500. Index 1 is reported as layer 2, because the message
    // counts from one.
    longLayer.layers[1].name = std::string(501, 'L');
    const SyncedProfile tooLong = recordOf(longLayer, 1);
    // The escape ends at the bracket, which is not a hex digit, so the name holds the single
    // control character 0x1B followed by plain text.
    const SyncedProfile escaped = recordOf(renamed(c, "C\x1B[2J"), 2);
    const SyncedProfile readable = recordOf(renamed(a, "A remote"), 0);
    // Returns the broken naming rule by profile id, so a caller can tell these records from ones
    // that cannot be read at all.
    const ProfileSyncState::MisnamedRecords misnamed =
        state.receive({{b.id, tooLong.encode()}, {c.id, escaped.encode()}, {a.id, readable.encode()}});
    EXPECT_EQ(state.incoming, (std::map<UUID, SyncedProfile>{{a.id, readable}}));
    EXPECT_EQ(state.quarantined.size(), 2u);
    ASSERT_EQ(misnamed.size(), 2u);
    EXPECT_EQ(misnamed.at(b.id).description(), "The name of layer 2 is longer than 500 characters.");
    EXPECT_EQ(misnamed.at(c.id).description(), "The profile name contains a control character.");

    // They stay on a retry, which says why again; an unreadable payload is not among them.
    state.quarantined.put(UUID::random(), bytesOf("garbage"));
    const ProfileSyncState::MisnamedRecords retried = state.retryQuarantined();
    EXPECT_EQ(state.quarantined.size(), 3u);
    EXPECT_EQ(retried.size(), 2u);
    EXPECT_TRUE(retried.contains(b.id) && retried.contains(c.id));

    // A local profile with such a name, already stored, keeps the state valid.
    state.pending.insert_or_assign(b.id, tooLong);
    EXPECT_NO_THROW(state.validate());
}

TEST(QuarantinedRecords, KeepsTheNewestUpToItsLimitInArrivalOrderThroughJson) {
    QuarantinedRecords records;
    std::vector<UUID> ids;
    // Goes five over the limit, so ids[0] to ids[4] are pushed out and ids[5] is the oldest left.
    for (std::size_t i = 0; i < QuarantinedRecords::limit + 5; ++i) {
        ids.push_back(UUID::random());
        records.put(ids.back(), bytesOf(std::to_string(i)));
    }
    // Coming again makes a payload the newest.
    records.put(ids[5], bytesOf("again"));
    records.put(UUID::random(), bytesOf("last"));

    ASSERT_EQ(records.size(), QuarantinedRecords::limit);
    EXPECT_FALSE(records.contains(ids[6]));
    EXPECT_EQ(records.begin()->first, ids[7]);
    EXPECT_EQ(*records.find(ids[5]), bytesOf("again"));

    const Json json = JsonText::parse(JsonText::encode(records.toJson()));
    const QuarantinedRecords read = QuarantinedRecords::fromJson(JsonReader(json));
    // The form with four iterators also compares the lengths, so a lost entry or a changed order
    // fails as surely as changed bytes.
    EXPECT_TRUE(std::equal(read.begin(), read.end(), records.begin(), records.end()));
}

// ---- Account switches and pruning

TEST_F(SyncMerge, SwitchingAccountsArchivesTheOldBookkeepingAndStartsOver) {
    // There was no account before, so there is no bookkeeping to archive.
    state.switchAccount("account-a");
    EXPECT_TRUE(state.accountArchives.empty());
    EXPECT_EQ(state.accountID, "account-a");

    // Fills the state field by field, so that after the switch a field that was cleared can be
    // told from one that was empty all along.
    state.enabled = true;
    state.pending[b.id] = recordOf(b, 1);
    state.acknowledged[a.id] = recordOf(a, 0);
    state.incoming[c.id] = recordOf(c, 2);
    state.conflicts[b.id] = {recordOf(renamed(b, "Remote"), 1)};
    state.serverFields[a.id] = bytesOf("fields");
    state.quarantined.put(c.id, bytesOf("bad"));
    state.engineState = bytesOf("engine");
    state.lastSyncedAt = Date{5};
    state.targets["key"] = {"Focus", std::nullopt, "id"};
    state.appendHistory(b, Date{1});
    // Taken while the account is still account-a; the archive must decode to exactly this state,
    // its account id included.
    const ProfileSyncState before = state;

    state.switchAccount("account-b");
    EXPECT_EQ(state.accountID, "account-b");
    const Bytes& archive = state.accountArchives.at("account-a");
    EXPECT_EQ(ProfileSyncState::decode(std::string(archive.begin(), archive.end())), before);
    EXPECT_EQ(std::string(archive.begin(), archive.end()).find('\n'), std::string::npos); // compact
    for (const auto& map : {state.pending, state.acknowledged, state.incoming}) EXPECT_TRUE(map.empty());
    EXPECT_TRUE(state.conflicts.empty());
    EXPECT_TRUE(state.serverFields.empty());
    EXPECT_TRUE(state.quarantined.empty());
    EXPECT_EQ(state.engineState, std::nullopt);
    EXPECT_EQ(state.lastSyncedAt, std::nullopt);
    // The profiles, the history, the targets and the enabled flag do not belong to one account and
    // carry over.
    EXPECT_EQ(state.snapshot, before.snapshot);
    EXPECT_EQ(state.history, before.history);
    EXPECT_EQ(state.targets, before.targets);
    EXPECT_TRUE(state.enabled);

    const ProfileSyncState switched = state;
    // Switching to the current account must do nothing; archiving and clearing again would throw
    // away pending changes.
    state.switchAccount("account-b");
    EXPECT_EQ(state, switched);
}

TEST_F(SyncMerge, PruningWithNoServerRecordsQueuesEveryProfileWithoutAPendingRecord) {
    state.acknowledged[a.id] = recordOf(a, 0);
    state.acknowledged[b.id] = recordOf(b, 1);
    state.serverFields[c.id] = bytesOf("fields");
    const SyncedProfile waiting = recordOf(renamed(c, "C1"), 2);
    state.pending[c.id] = waiting;

    // An empty set means the server holds no records, so what was acknowledged no longer counts
    // and the profiles have to be sent again.
    state.pruneUnknownRecords({});
    EXPECT_TRUE(state.acknowledged.empty());
    EXPECT_TRUE(state.serverFields.empty());
    // The waiting record is kept with its revision and its edited content, not rebuilt from the
    // list.
    EXPECT_EQ(state.pending.at(c.id), waiting);
    EXPECT_EQ(state.pending.at(a.id), (SyncedProfile{1, a.id, state.pending.at(a.id).revision, a, 0}));
    EXPECT_EQ(state.pending.at(b.id).position, 1);
}

TEST_F(SyncMerge, PruningKeepsWhatTheServerHoldsAndQueuesOnlyDifferingContent) {
    // A is at index 0 but was acknowledged at 9. Pruning compares content alone, so this
    // difference does not queue it.
    state.acknowledged[a.id] = recordOf(a, 9); // same content at another position
    state.acknowledged[b.id] = recordOf(withGesture(renamed(b, "Old")), 1);
    state.serverFields[a.id] = bytesOf("a");
    state.serverFields[b.id] = bytesOf("b");
    state.serverFields[c.id] = bytesOf("c");

    // C is missing from the set, so its server fields are dropped. It also has no acknowledged
    // version, so it is queued as new, with the plain schema because it has no gesture.
    state.pruneUnknownRecords({a.id, b.id});
    EXPECT_EQ(state.acknowledged.size(), 2u);
    EXPECT_EQ(state.serverFields.size(), 2u);
    EXPECT_FALSE(state.pending.contains(a.id));
    // B differs from its acknowledged version and keeps its schema 2.
    EXPECT_EQ(state.pending.at(b.id).schema, SyncedProfile::gestureSchema);
    EXPECT_EQ(state.pending.at(b.id).profile, b);
    EXPECT_EQ(state.pending.at(c.id).schema, SyncedProfile::plainSchema);
}

} // namespace
} // namespace lorvo
