// SPDX-License-Identifier: MIT
// Received and saved records filed into the sync state: what is kept, what is
// quarantined, and that an acknowledgement is all or nothing for the caller.
#include "sync/CloudProfileRecords.h"

#include "model/Profile.h"
#include "platform/sim/InMemoryLog.h"
#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// The random third field makes two versions of the same profile and position differ, so a
// comparison tells which of them was filed.
SyncedProfile version(const Profile& profile, std::int64_t position = 0) {
    return SyncedProfile{SyncedProfile::plainSchema, profile.id, UUID::random(), profile, position};
}

// The characters of `fields` become the record's server fields one by one, so a short text shows
// which record's fields were kept.
CloudProfileRecord recordOf(const UUID& id, Bytes payload, const std::string& fields = "fields") {
    return CloudProfileRecord{id, std::move(payload), Bytes(fields.begin(), fields.end())};
}

// Spaces after a JSON document do not change what it says, so only the size differs. A payload
// longer than `size` would be cut off instead.
Bytes padded(Bytes payload, std::size_t size) {
    payload.resize(size, ' ');
    return payload;
}

TEST(CloudProfileRecords, ReceivesReadableRecordsAndQuarantinesEveryOtherWithItsServerFields) {
    const Profile& profile = Profile::navigationPreset();
    Profile withGestures = profile;
    withGestures.layers.at(1).gestures.emplace("up", LayerMapping::blocked());
    SyncedProfile schema3 = version(profile);
    schema3.schema = 3;
    // version() labels it with the plain schema, so the gestures contradict the label although the
    // profile itself is sound.
    SyncedProfile gesturesInSchema1 = version(withGestures);
    const Bytes valid = version(profile).encode();

    struct Case {
        const char* name;
        Bytes payload;
        bool incoming;
        std::size_t kept; // bytes kept in the quarantine
    };
    // The size rows pin the bound: 899,999 bytes are taken and 900,000 are not. The quarantine
    // keeps at most 900,000 bytes, so that payload stays whole while the one of 2,000,000 is cut.
    const std::vector<Case> cases = {
        {"largest accepted", padded(valid, 899'999), true, 0},
        {"one byte too large", padded(valid, 900'000), false, 900'000},
        {"far too large", padded(valid, 2'000'000), false, 900'000},
        {"empty", {}, false, 0},
        {"not JSON", Bytes{'n', 'o', 'p', 'e'}, false, 4},
        {"schema 3", schema3.encode(), false, schema3.encode().size()},
        {"gestures in schema 1", gesturesInSchema1.encode(), false, gesturesInSchema1.encode().size()},
        {"another profile's id", version(Profile::vimPreset()).encode(), false,
         version(Profile::vimPreset()).encode().size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, since every case files a record under the same id.
        ProfileSyncState state;
        CloudProfileRecords::receiveRecords({recordOf(profile.id, c.payload)}, state);
        // The server fields are kept for an unreadable payload too.
        EXPECT_EQ(state.serverFields.at(profile.id), (Bytes{'f', 'i', 'e', 'l', 'd', 's'}));
        EXPECT_EQ(state.incoming.contains(profile.id), c.incoming);
        // This has to be fatal, because the size check below dereferences the entry it looks up.
        ASSERT_EQ(state.quarantined.contains(profile.id), !c.incoming);
        if (!c.incoming) {
            EXPECT_EQ(state.quarantined.find(profile.id)->size(), c.kept);
        }
    }
}

TEST(CloudProfileRecords, TheLaterRecordOfAnIdWinsAndAnUnreadableOneLeavesAWaitingVersion) {
    const Profile& profile = Profile::navigationPreset();
    const SyncedProfile first = version(profile);
    const SyncedProfile second = version(profile, 1);
    ProfileSyncState state;
    // One call with three records of one id: the unreadable one goes to the quarantine, the next
    // clears it, and the last replaces the version and the fields.
    CloudProfileRecords::receiveRecords({recordOf(profile.id, Bytes{'x'}), recordOf(profile.id, first.encode()),
                                         recordOf(profile.id, second.encode(), "2")},
                                        state);
    EXPECT_FALSE(state.quarantined.contains(profile.id));
    EXPECT_EQ(state.incoming.at(profile.id), second);
    EXPECT_EQ(state.serverFields.at(profile.id), (Bytes{'2'}));

    // The other order: the unreadable record is quarantined beside the version that was waiting
    // and does not replace it.
    CloudProfileRecords::receiveRecords({recordOf(profile.id, Bytes{'x'})}, state);
    EXPECT_EQ(state.incoming.at(profile.id), second);
    EXPECT_TRUE(state.quarantined.contains(profile.id));
}

TEST(CloudProfileRecords, LogsAQuarantinedRecordPushedOutByTheBound) {
    auto log = std::make_shared<InMemoryLog>();
    const Logger logger(log, "sync");
    ProfileSyncState state;
    std::vector<CloudProfileRecord> records;
    // Fills the quarantine exactly to its limit, which pushes nothing out and so logs nothing.
    for (std::size_t i = 0; i < QuarantinedRecords::limit; ++i) records.push_back(recordOf(UUID::random(), Bytes{'x'}));
    CloudProfileRecords::receiveRecords(records, state, &logger);
    EXPECT_TRUE(log->all().empty());
    const UUID oldest = records.front().id;
    CloudProfileRecords::receiveRecords({recordOf(UUID::random(), Bytes{'y'})}, state, &logger);
    // One record more leaves the size at the limit and costs the oldest entry, whose id the log
    // line must name.
    EXPECT_EQ(state.quarantined.size(), QuarantinedRecords::limit);
    EXPECT_FALSE(state.quarantined.contains(oldest));
    ASSERT_EQ(log->all().size(), 1u);
    EXPECT_NE(log->all()[0].message.find(oldest.uuidString()), std::string::npos);
}

TEST(CloudProfileRecords, AcknowledgesInOrderAndStopsAtTheFirstUnreadableRecord) {
    const Profile& navigation = Profile::navigationPreset();
    const Profile& vim = Profile::vimPreset();
    ProfileSyncState state;
    // Kept in a variable because a second call of version() would not compare equal to it.
    const SyncedProfile sent = version(navigation);
    state.pending.emplace(navigation.id, sent);
    state.pending.emplace(vim.id, version(vim));
    // The first record matches its pending version; the second, a lone brace, cannot be decoded
    // and ends the call with an exception.
    EXPECT_THROW(CloudProfileRecords::acknowledgeRecords(
                     {recordOf(navigation.id, sent.encode()), recordOf(vim.id, Bytes{'{'}, "vim")}, state),
                 DecodingError);
    // Done before the failure; the caller drops this copy.
    EXPECT_EQ(state.acknowledged.at(navigation.id), sent);
    EXPECT_FALSE(state.pending.contains(navigation.id));
    // The fields of the failing record were filed before its payload was decoded, while its
    // pending version is still there.
    EXPECT_EQ(state.serverFields.at(vim.id), (Bytes{'v', 'i', 'm'}));
    EXPECT_TRUE(state.pending.contains(vim.id));

    // Empty lists must leave no trace, not even an empty entry.
    ProfileSyncState untouched;
    CloudProfileRecords::acknowledgeRecords({}, untouched);
    CloudProfileRecords::receiveRecords({}, untouched);
    EXPECT_EQ(untouched, ProfileSyncState());
}

TEST(CloudProfileRecords, RefusesAnOversizeSavedRecordAsAnUnreadableProfile) {
    const Profile& profile = Profile::navigationPreset();
    ProfileSyncState state;
    // Caught by hand because the kind of the error matters as well as its type.
    try {
        CloudProfileRecords::acknowledgeRecords({recordOf(profile.id, padded(version(profile).encode(), 900'000))},
                                                state);
        FAIL() << "accepted";
    } catch (const ProfileSyncError& error) {
        EXPECT_EQ(error.kind(), ProfileSyncError::Case::invalidDocument);
    }
}

} // namespace
} // namespace lorvo
