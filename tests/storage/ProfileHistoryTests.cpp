// SPDX-License-Identifier: MIT
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryStore.h"

#include "StorageTestSupport.h"
#include "platform/sim/ManualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace lorvo {
namespace {

using testing::profileNamed;
using testing::profileWithTooManyLayers;

// Checks how saved profile versions are stored as JSON, when a change is worth a new version, and
// which versions a history list keeps. The policy tests run on a simulated clock: changeAt moves
// it forward and asks the policy, whose remembered sessions carry over to the next call within a
// test. The list tests build entries with chosen dates and check sorting, trimming and lookup.
// This helper gives entries a random id, so two entries with the same profile and date still
// compare as different.
ProfileHistoryEntry entry(const Profile& profile, double savedAt) { return {UUID::random(), profile, Date{savedAt}}; }

// ---- Entries and their JSON form

TEST(ProfileHistoryEntry, JsonFormReadsBackIgnoringUnknownKeys) {
    // The fraction .25 has an exact binary form, so the date can be compared with plain equality.
    const ProfileHistoryEntry saved = entry(profileNamed("Work"), 750000000.25);
    Json json = saved.toJson();
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json["savedAt"], 750000000.25);
    EXPECT_EQ(json["id"], saved.id.uuidString());
    json["comment"] = "ignored";
    EXPECT_EQ(ProfileHistoryEntry::fromJson(JsonReader(json)), saved);

    const std::vector<ProfileHistoryEntry> list{saved, entry(profileNamed("Home"), 1)};
    // The list goes through encoded text and back, while the single entry above is read from the
    // Json value in memory.
    const Json listJson = JsonText::parse(JsonText::encode(ProfileHistoryEntry::listToJson(list)));
    EXPECT_EQ(ProfileHistoryEntry::listFromJson(JsonReader(listJson)), list);
}

TEST(ProfileHistoryEntry, EveryKeyIsRequired) {
    for (const char* key : {"id", "profile", "savedAt"}) {
        // Built anew for each key, so exactly one key is missing at a time.
        Json json = entry(profileNamed("Work"), 1).toJson();
        json.erase(key);
        EXPECT_THROW(ProfileHistoryEntry::fromJson(JsonReader(json)), DecodingError) << key;
    }
    Json wrongType = entry(profileNamed("Work"), 1).toJson();
    wrongType["savedAt"] = "yesterday";
    EXPECT_THROW(ProfileHistoryEntry::fromJson(JsonReader(wrongType)), DecodingError);
}

TEST(ProfileHistoryEntry, OneInvalidProfileMakesTheWholeListUnreadable) {
    Json list = ProfileHistoryEntry::listToJson({entry(profileNamed("Work"), 1), entry(profileNamed("Home"), 2)});
    // The bad entry comes last, after two good ones, so reading must not return the part that was
    // already decoded.
    list.push_back(entry(profileWithTooManyLayers(), 3).toJson());
    try {
        ProfileHistoryEntry::listFromJson(JsonReader(list));
        // Reached only when nothing was thrown; the try block is there because the kind of the
        // error is checked too.
        FAIL() << "an entry with seven triggered layers was read";
    } catch (const ProfileError& error) {
        EXPECT_EQ(error.kind(), ProfileError::Case::tooManyLayers);
    }
}

TEST(ProfileHistoryEntry, TheProfileIsValidatedBeforeTheOtherKeysAreRead) {
    Json json = entry(profileWithTooManyLayers(), 1).toJson();
    // Both the id and the profile are bad now, and the type of the exception tells which was read
    // first: ProfileError for the profile, DecodingError for the id.
    json["id"] = "not a uuid";
    EXPECT_THROW(ProfileHistoryEntry::fromJson(JsonReader(json)), ProfileError);
}

// ---- The checkpoint policy on the platform clock

class CheckpointPolicy : public ::testing::Test {
protected:
    // Moves the clock to `seconds` after the start and asks the policy about `profile`.
    bool changeAt(double seconds, const UUID& profile, bool force = false) {
        // Rounds to the nearest clock tick, because a value such as 299.9 has no exact binary form
        // and truncation could land one tick early.
        const auto target = std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
        // Times count from the start and not from the previous call, so changeAt(5) after
        // changeAt(0) advances by 5 s. Callers pass rising times.
        scheduler.advance(target - scheduler.now());
        return policy.shouldCheckpoint(profile, clock(), force);
    }

    ManualScheduler scheduler;
    // Built from the scheduler and read by start below, so these members must stay in this order:
    // C++ initializes them as declared.
    HistoryClock clock = wallClock(scheduler);
    Date start = clock();
    HistoryCheckpointPolicy policy;
    UUID a = UUID::random();
    UUID b = UUID::random();
};

// A sequence of changes to one profile; its times must rise because changeAt only moves forward.
struct Timeline {
    const char* name;
    // Seconds after the start of each change of one profile, with whether it keeps a version.
    std::vector<std::pair<double, bool>> changes;
};

// A new fixture is made for each timeline, so the policy starts without sessions and the first
// change always keeps a version.
class CheckpointTimeline : public CheckpointPolicy, public ::testing::WithParamInterface<Timeline> {};

TEST_P(CheckpointTimeline, KeepsVersionsWhereSessionsBegin) {
    for (const auto& [seconds, keeps] : GetParam().changes) {
        EXPECT_EQ(changeAt(seconds, a), keeps) << "change at " << seconds << " s";
    }
}

Timeline everyTenSecondsForTenMinutes() {
    Timeline timeline{"everyTenSecondsForTenMinutes", {}};
    // The gaps of 10 s are too short to end a session, so only its length does: of 61 changes,
    // those at 0, 300 and 600 s keep a version.
    for (int seconds = 0; seconds <= 600; seconds += 10) timeline.changes.emplace_back(seconds, seconds % 300 == 0);
    return timeline;
}

// Changes every 20 s, then just before and exactly at 300 s after the first.
Timeline longestSession() {
    Timeline timeline{"longestSession", {}};
    for (int seconds = 0; seconds <= 280; seconds += 20) timeline.changes.emplace_back(seconds, seconds == 0);
    // The limit is inclusive and counts from the session's first change: 299.9 s still belongs to
    // it, 300 s starts the next one, and 310 s falls into that.
    timeline.changes.insert(timeline.changes.end(), {{299.9, false}, {300, true}, {310, false}});
    return timeline;
}

// In "pauses", 30 s without a change starts a new session, counted from the last change: 35
// follows 5 by exactly 30 s and keeps a version, 64.9 follows by 29.9 s and does not. The change
// at 94 s is 59 s into its session but only 29.1 s after the last change, so it keeps none.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckpointTimeline,
    ::testing::Values(Timeline{"pauses", {{0, true}, {5, false}, {35, true}, {64.9, false}, {94, false}, {124, true}}},
                      Timeline{"launchExample", {{0, true}, {10, false}, {25, false}, {70, true}}}, longestSession(),
                      everyTenSecondsForTenMinutes()),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CheckpointPolicy, AClockSetBackStartsANewSessionAtTheNewTime) {
    EXPECT_TRUE(changeAt(0, a));
    EXPECT_FALSE(changeAt(10, a));
    // The clock now reads 50 s before the start, earlier than both times stored in the session.
    scheduler.shiftWallClock(-60);
    EXPECT_TRUE(policy.shouldCheckpoint(a, clock(), false));
    // Both times are reset to the new reading, so the change 5 s later counts as part of this
    // session.
    EXPECT_EQ(policy.sessions.at(a), (HistoryCheckpointPolicy::Session{clock(), clock()}));
    EXPECT_FALSE(changeAt(15, a));
}

TEST_F(CheckpointPolicy, AForcedCheckpointEndsTheSession) {
    EXPECT_TRUE(changeAt(0, a));
    EXPECT_TRUE(changeAt(1, a, true));
    // Forcing removes the session instead of starting one, which is why the next change keeps a
    // version after only 1 s.
    EXPECT_FALSE(policy.sessions.contains(a));
    // The first change after a restore keeps the restored version.
    EXPECT_TRUE(changeAt(2, a));
    EXPECT_FALSE(changeAt(3, a));
}

TEST_F(CheckpointPolicy, SessionsArePerProfile) {
    EXPECT_TRUE(changeAt(0, a));
    EXPECT_TRUE(changeAt(10, b));
    EXPECT_FALSE(changeAt(20, a));
    EXPECT_FALSE(changeAt(25, b));
    // The session holds its beginning and its latest change; the changes of the other profile at
    // 10 and 25 s leave it untouched.
    EXPECT_EQ(policy.sessions.at(a), (HistoryCheckpointPolicy::Session{start, start.adding(20)}));
}

// ---- History lists

TEST(HistoryLists, TrimKeepsTheNewestTwentyOfEachProfileNewestFirst) {
    const Profile a = profileNamed("A");
    const Profile b = profileNamed("B");
    std::vector<ProfileHistoryEntry> entries;
    for (int i = 0; i < 25; ++i) entries.push_back(entry(a, i));
    // Puts an entry of the other profile among the first 25, so the limit has to be counted per
    // profile and not over the list.
    entries.insert(entries.begin() + 3, entry(b, 2.5));
    entries.push_back(entry(b, 100));
    entries.push_back(entry(b, 0));

    const auto trimmed = trimHistory(entries);
    // Of 28 entries, 20 of the 25 for the first profile stay, and so do the three of the second:
    // 20 + 3 = 23.
    ASSERT_EQ(trimmed.size(), 23u);
    for (std::size_t i = 1; i < trimmed.size(); ++i) EXPECT_GE(trimmed[i - 1].savedAt, trimmed[i].savedAt);
    EXPECT_EQ(trimmed.front().profile.id, b.id);
    int ofA = 0;
    for (const auto& kept : trimmed) {
        if (kept.profile.id == a.id) {
            ++ofA;
            // The dates run from 0 to 24, so the newest twenty start at 5.
            EXPECT_GE(kept.savedAt.secondsSinceReferenceDate, 5);
        }
    }
    EXPECT_EQ(ofA, 20);
}

TEST(HistoryLists, EqualDatesKeepTheirStoredOrder) {
    const Profile a = profileNamed("A");
    const std::vector<ProfileHistoryEntry> entries{entry(a, 1), entry(a, 5), entry(a, 5), entry(profileNamed("B"), 9),
                                                   entry(a, 3)};
    // Two entries share the newest date and the earlier one in the list wins. The result points
    // into the given vector, so it is compared by address.
    EXPECT_EQ(newestHistoryEntry(entries, a.id), &entries[1]);
    EXPECT_EQ(newestHistoryEntry(entries, UUID::random()), nullptr);

    const auto ofA = historyEntries(entries, a.id);
    ASSERT_EQ(ofA.size(), 4u);
    // Dates come out as 5, 5, 3, 1; the two equal ones differ only in their ids, which shows that
    // their order was kept.
    EXPECT_EQ(ofA[0], entries[1]);
    EXPECT_EQ(ofA[1], entries[2]);
    EXPECT_EQ(ofA[2], entries[4]);
    EXPECT_EQ(ofA[3], entries[0]);

    const auto trimmed = trimHistory(entries);
    // Index 0 holds the other profile's entry with date 9, so the equal pair follows at 1 and 2.
    EXPECT_EQ(trimmed[1], entries[1]);
    EXPECT_EQ(trimmed[2], entries[2]);
}

} // namespace
} // namespace lorvo
