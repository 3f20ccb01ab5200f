// SPDX-License-Identifier: MIT
// The forms the record engine keeps across launches and takes from the
// server: archived system fields and the engine state document.
#include "storage/ProfileSyncError.h"
#include "sync/CloudProfileTransport.h"
#include "sync/RecordSyncEngineState.h"
#include "sync/SyncRecord.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// The payload is set first so that there is something to leave out. Encoding keeps the zone,
// record name, type, incarnation and change tag, and a record decoded from that has no payload at
// all, not an empty one.
TEST(SystemFields, RoundTripWithoutThePayload) {
    SyncRecord record(SyncRecordID{"LorvoProfiles", "4F8A8C2B-3E36-4A62-9F52-0E0C3A5A7D11"}, "LorvoProfile");
    record.setServerFields("incarnation-1", "tag-7");
    record.payload = bytesOf("{\"large\": true}");
    const Bytes fields = record.encodeSystemFields();
    // Searches the encoded text itself, since a decoder that merely ignored the payload would
    // still pass the check on the decoded record.
    EXPECT_EQ(textOf(fields).find("large"), std::string::npos);

    const SyncRecord back = SyncRecord::fromSystemFields(fields);
    EXPECT_EQ(back.id(), record.id());
    EXPECT_EQ(back.recordType(), "LorvoProfile");
    EXPECT_EQ(back.incarnation(), "incarnation-1");
    EXPECT_EQ(back.changeTag(), "tag-7");
    EXPECT_FALSE(back.payload);
}

// The accepted form is one object with exactly five string keys. A missing key, an additional one,
// a value of another type or an empty zone makes the decoder throw SystemFieldsError instead of
// returning a partly filled record.
TEST(SystemFields, AnythingButTheStrictObjectIsRefused) {
    // Left without its closing brace so that the cases can finish it differently: used as it is,
    // it is cut short; with another key and a brace, it has six keys; with only a brace, it is the
    // accepted form.
    const std::string valid =
        R"({"zone":"LorvoProfiles","incarnation":"i","recordName":"N","recordType":"LorvoProfile","changeTag":"t")";
    // The last entry is an accepted object behind 5000 spaces. JSON itself allows such leading
    // space, but the decoder must refuse it here.
    for (const std::string& text : {
             std::string(),
             std::string("not json"),
             std::string("[]"),
             std::string("\"zone\""),
             valid,                       // cut short
             valid + ",\"extra\":\"x\"}", // a key more
             std::string(R"({"zone":"LorvoProfiles","incarnation":"i","recordName":"N","recordType":"T"})"),
             std::string(
                 R"({"zone":"LorvoProfiles","incarnation":"i","recordName":"N","recordType":"T","changeTag":1})"),
             std::string(R"({"zone":"","incarnation":"i","recordName":"N","recordType":"T","changeTag":"t"})"),
             std::string("bplist00\xd4\x01\x02\x03", 12), // an archive of another kind
             std::string(5000, ' ') + valid + "}",
         }) {
        EXPECT_THROW(SyncRecord::fromSystemFields(bytesOf(text)), SystemFieldsError) << text.substr(0, 80);
    }
    // Shows that the shared text is good once closed, so the cases built on it fail for what was
    // done to them.
    EXPECT_NO_THROW(SyncRecord::fromSystemFields(bytesOf(valid + "}")));
}

TEST(EngineState, RoundTripsAndRefusesOtherDocuments) {
    RecordSyncEngineState state;
    state.account = "_a1";
    state.zones["LorvoProfiles"] = {"inc", 42};
    state.addPendingZoneSave("LorvoProfiles");
    state.addPendingRecordSave({"LorvoProfiles", "B"});
    state.addPendingRecordSave({"LorvoProfiles", "A"});
    // Repeats the first save, so the list still has two entries after three calls.
    state.addPendingRecordSave({"LorvoProfiles", "B"});
    EXPECT_EQ(state.pendingRecordSaves.size(), 2u) << "a change is pending once, in its first place";
    const Bytes encoded = CloudProfileTransport::encodeEngineState(state);
    EXPECT_EQ(textOf(encoded).find('\n'), std::string::npos) << "written without formatting";
    EXPECT_EQ(CloudProfileTransport::decodeEngineState(encoded), state);

    // Covers empty input, an object without its keys, version 2 instead of 1, zones as an array, a
    // number among the zone names and a pending save without its record name.
    for (const std::string text : {
             "",
             "{}",
             R"({"version": 2, "zones": {}, "pendingZoneSaves": [], "pendingRecordSaves": []})",
             R"({"version": 1, "zones": [], "pendingZoneSaves": [], "pendingRecordSaves": []})",
             R"({"version": 1, "zones": {}, "pendingZoneSaves": [3], "pendingRecordSaves": []})",
             R"({"version": 1, "zones": {}, "pendingZoneSaves": [], "pendingRecordSaves": [{"zone": "Z"}]})",
         }) {
        EXPECT_THROW(CloudProfileTransport::decodeEngineState(bytesOf(text)), DecodingError) << text;
    }
}

// The zone and the name decide whether a record is refused, while the type decides only whether
// its payload is taken.
TEST(ProfileRecord, TakesThePayloadOfProfileRecordsOnlyAndRefusesOthers) {
    const std::string name = "4F8A8C2B-3E36-4A62-9F52-0E0C3A5A7D11";
    SyncRecord profile(SyncRecordID{"LorvoProfiles", name}, "LorvoProfile");
    profile.setServerFields("i", "t");
    profile.payload = bytesOf("{}");
    const CloudProfileRecord converted = CloudProfileTransport::profileRecord(profile);
    EXPECT_EQ(converted.id.uuidString(), name);
    EXPECT_EQ(converted.payload, bytesOf("{}"));
    // The converted record carries the system fields in encoded form, and decoding them must lead
    // back to the same record ID.
    EXPECT_EQ(SyncRecord::fromSystemFields(converted.systemFields).id(), profile.id());

    SyncRecord other(SyncRecordID{"LorvoProfiles", name}, "Note");
    other.payload = bytesOf("{}");
    // A record of another type in the right zone does not throw. It comes back with an empty
    // payload even though it had one.
    EXPECT_TRUE(CloudProfileTransport::profileRecord(other).payload.empty());
    // A profile record without a payload is no error either and gives the same empty result.
    EXPECT_TRUE(CloudProfileTransport::profileRecord(SyncRecord(profile.id(), "LorvoProfile")).payload.empty());

    EXPECT_THROW(CloudProfileTransport::profileRecord(SyncRecord({"Elsewhere", name}, "LorvoProfile")),
                 ProfileSyncError);
    // The profile ID is made from the record name, so a name that is not a UUID cannot be
    // converted, even in the right zone.
    EXPECT_THROW(CloudProfileTransport::profileRecord(SyncRecord({"LorvoProfiles", "profile-1"}, "LorvoProfile")),
                 ProfileSyncError);
}

} // namespace
} // namespace lorvo
