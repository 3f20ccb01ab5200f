// SPDX-License-Identifier: MIT
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"
#include "storage/ProfileSyncState.h"

#include "SyncStateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// A state with every field filled, each map with at least one entry.
Json jsonOf(const ProfileSyncState& state) { return JsonText::parse(JsonText::encode(state.toJson())); }

// Starts from parsed JSON, where ProfileSyncState::decode() starts from text. A test can therefore
// take the output of jsonOf(), change single keys in it and read the result without writing text
// again.
ProfileSyncState read(const Json& json) { return ProfileSyncState::fromJson(JsonReader(json)); }

// ---- JSON form

TEST(ProfileSyncStateJson, EveryFieldReadsBackThroughTheSharedEncoder) {
    const ProfileSyncState state = fullState();
    const Bytes payload = state.encode();
    const std::string text(payload.begin(), payload.end());
    EXPECT_EQ(ProfileSyncState::decode(text), state);
    // The shared encoder: pretty, sorted, slashes of the target keys as they are.
    EXPECT_TRUE(text.starts_with("{\n  \"accountArchives\": {"));
    // LocalActionTarget::key() joins two UUIDs with "/", so an encoder that escaped it as "\/"
    // would make this search end in npos.
    EXPECT_NE(text.find(state.targets.begin()->first), std::string::npos);
}

TEST(ProfileSyncStateJson, MapsKeyedByUUIDAreFlatArraysAndEmptyOptionalsAreLeftOut) {
    const Profile work = profileNamed("Work");
    const Json empty = jsonOf(ProfileSyncState::initial({{work}, work.id}));
    // These six maps have UUID keys. Even without entries they are written, as an empty array,
    // because the reader rejects a document in which one of them is missing.
    for (const char* key : {"quarantined", "pending", "acknowledged", "incoming", "conflicts", "serverFields"}) {
        EXPECT_EQ(empty[key], Json::array()) << key;
    }
    // The two maps keyed by plain strings stay JSON objects, so their empty form is {} and not [].
    EXPECT_EQ(empty["accountArchives"], Json::object());
    EXPECT_EQ(empty["targets"], Json::object());
    for (const char* key : {"accountID", "engineState", "lastSyncedAt"}) EXPECT_FALSE(empty.contains(key)) << key;

    const ProfileSyncState state = fullState();
    const Json full = jsonOf(state);
    const UUID pendingID = state.pending.begin()->first;
    // A map of n entries becomes an array of 2n elements, key before value. The single pending
    // record of fullState() gives two: its upper-case ID at index 0 and the record at index 1.
    ASSERT_EQ(full["pending"].size(), 2u);
    EXPECT_EQ(full["pending"][0], pendingID.uuidString());
    EXPECT_EQ(full["pending"][1]["revision"], state.pending.at(pendingID).revision.uuidString());
    // The value of a conflict is an object of its own that holds the other side's record under
    // "remote", not the bare record.
    EXPECT_EQ(full["conflicts"][1], Json({{"remote", state.conflicts.begin()->second.remote.toJson()}}));
    // The fraction .125 is an exact binary value, so this compares without a tolerance.
    EXPECT_EQ(full["lastSyncedAt"], 760000000.125);
}

TEST(ProfileSyncStateJson, NullsReadAsAbsentUnknownKeysAreIgnoredAndLaterPairsWin) {
    ProfileSyncState state = fullState();
    // The JSON must come from this very state. A second call of fullState() would draw new random
    // IDs, and the comparison at the end would fail for that reason alone.
    Json json = jsonOf(state);
    json["accountID"] = nullptr;
    json["engineState"] = nullptr;
    json["futureField"] = {1, 2, 3};
    // Lower-case UUID text is read too; the repeated key's later pair wins.
    const UUID id = state.serverFields.begin()->first;
    std::string lower = id.uuidString();
    // std::tolower is undefined for negative values other than EOF, hence the detour through
    // unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    json["serverFields"] = {lower, Base64::encode(bytesOf("first")), id.uuidString(), Base64::encode(bytesOf("later"))};

    // The expected state gets the same edits as the JSON: null becomes an empty optional, the two
    // spellings of one ID become one entry with the later bytes, and "futureField" leaves no
    // trace.
    state.accountID.reset();
    state.engineState.reset();
    state.serverFields = {{id, bytesOf("later")}};
    EXPECT_EQ(read(json), state);
}

// One way to spoil a readable document: `damage` edits the JSON in place. `name` also becomes the
// last part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct UnreadablePayload {
    const char* name;
    std::function<void(Json&)> damage;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const UnreadablePayload& payload, std::ostream* out) { *out << payload.name; }

class UnreadableStatePayload : public ::testing::TestWithParam<UnreadablePayload> {};

// Each case damages one spot of an otherwise readable document. Reading must end in DecodingError;
// skipping the bad entry and returning the rest would count as a failure here.
TEST_P(UnreadableStatePayload, FailsTheWholeDocument) {
    Json json = jsonOf(fullState());
    GetParam().damage(json);
    EXPECT_THROW(read(json), DecodingError);
}

std::vector<UnreadablePayload> unreadablePayloads() {
    // In the flat arrays an even index is a key and an odd one its value. So ["pending"][0]
    // damages an ID and ["pending"][1] a record, while pushing a third element leaves a key
    // without a value.
    std::vector<UnreadablePayload> cases{
        {"OddPendingArray", [](Json& j) { j["pending"].push_back(UUID::random().uuidString()); }},
        {"PendingKeyIsNoUUID", [](Json& j) { j["pending"][0] = "profile-1"; }},
        {"QuarantineKeyIsNoUUID", [](Json& j) { j["quarantined"][0] = 17; }},
        {"QuarantinedBytesAreNoBase64", [](Json& j) { j["quarantined"][1] = "not base64!"; }},
        {"UUIDMapWrittenAsObject", [](Json& j) { j["serverFields"] = Json::object(); }},
        {"EnabledIsText", [](Json& j) { j["enabled"] = "yes"; }},
        {"SchemaIsText", [](Json& j) { j["schema"] = "2"; }},
        {"AccountIDIsNumber", [](Json& j) { j["accountID"] = 7; }},
        {"LastSyncedAtIsText", [](Json& j) { j["lastSyncedAt"] = "today"; }},
        {"TargetWithoutName", [](Json& j) { j["targets"].begin()->erase("name"); }},
        {"RecordWithoutPosition", [](Json& j) { j["pending"][1].erase("position"); }},
        {"ConflictWithoutRemote", [](Json& j) { j["conflicts"][1] = Json::object(); }},
        {"TopLevelIsArray", [](Json& j) { j = Json::array(); }},
    };
    // One more case for each key that has to be present. "accountID", "engineState" and
    // "lastSyncedAt" are not in the list because a document without them is readable.
    for (const char* key : {"schema", "accountArchives", "quarantined", "snapshot", "targets", "history", "enabled",
                            "pending", "acknowledged", "incoming", "conflicts", "serverFields"}) {
        // The lambda copies just the pointer. That is enough, as it points to a string literal,
        // which outlives the loop and the list of cases.
        cases.push_back({key, [key](Json& j) { j.erase(key); }});
    }
    return cases;
}

// The last argument turns the case name into the test name, as in
// Cases/UnreadableStatePayload.FailsTheWholeDocument/OddPendingArray. By default the cases would
// be numbered.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableStatePayload, ::testing::ValuesIn(unreadablePayloads()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SyncedProfileJson, ADeletionHasNoProfileKeyAndEveryOtherKeyIsRequired) {
    const SyncedProfile deletion = deletionOf(UUID::random(), 0);
    const Json json = deletion.toJson();
    EXPECT_FALSE(json.contains("profile"));
    EXPECT_EQ(SyncedProfile::decode(deletion.encode()), deletion);
    for (const char* key : {"schema", "id", "revision", "position"}) {
        // Every round erases from a new copy, so exactly one key is missing and the error can be
        // traced to it.
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(SyncedProfile::fromJson(JsonReader(missing)), DecodingError) << key;
    }
    // The counterpart with a profile: the gesture makes recordOf() choose gestureSchema, so the
    // round trip covers that schema too, whereas the deletion above uses plainSchema.
    const SyncedProfile record = recordOf(withGesture(profileNamed("Work")), 4);
    EXPECT_EQ(SyncedProfile::decode(record.encode()), record);
}

TEST(LocalActionTargetJson, WritesOnlyTheKeysOfItsKind) {
    const LocalActionTarget shortcut{"Focus", std::nullopt, "3F2504E0-4F89-41D3-9A0C-0305E82C3301"};
    const LocalActionTarget file{"Report.pdf", bytesOf("bookmark"), std::nullopt};
    EXPECT_EQ(shortcut.toJson(), Json({{"name", "Focus"}, {"shortcutID", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}}));
    EXPECT_EQ(file.toJson(), Json({{"bookmark", Base64::encode(bytesOf("bookmark"))}, {"name", "Report.pdf"}}));
    // An unknown key must not disturb the reading of either kind, and the optional that its kind
    // does not use has to come back empty.
    for (const LocalActionTarget& target : {shortcut, file}) {
        Json json = target.toJson();
        json["extra"] = true;
        EXPECT_EQ(LocalActionTarget::fromJson(JsonReader(json)), target);
    }
    // The name is required for both kinds; a shortcut ID alone does not make a target.
    EXPECT_THROW(LocalActionTarget::fromJson(JsonReader(Json({{"shortcutID", "x"}}))), DecodingError);

    const UUID profile = *UUID::parse("0000000A-0000-4000-8000-000000000000");
    const UUID local = *UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    // The second ID was parsed from lower-case text, yet the key has it in upper case. One pair of
    // IDs therefore gives one key, however the IDs were spelled when read.
    EXPECT_EQ(LocalActionTarget::key(profile, local),
              "0000000A-0000-4000-8000-000000000000/3F2504E0-4F89-41D3-9A0C-0305E82C3301");
}

// ---- Validation

enum class Failure { none, invalidDocument, invalidSnapshot, profileError };

// `change` edits a state that is valid before, and `failure` is the outcome expected afterwards.
// Failure::none marks an edit that validation has to accept.
struct ValidationCase {
    const char* name;
    std::function<void(ProfileSyncState&)> change;
    Failure failure;
};

// Turns the outcome of validate() into one comparable value by the type of the exception: a
// ProfileStoreError stands for a bad snapshot, a ProfileError for a bad profile. An exception of
// another type passes through and fails the running test.
Failure failureOf(const ProfileSyncState& state) {
    try {
        state.validate();
        return Failure::none;
    } catch (const ProfileSyncError& error) {
        return error.kind() == ProfileSyncError::Case::invalidDocument ? Failure::invalidDocument : Failure::none;
    } catch (const ProfileStoreError&) {
        return Failure::invalidSnapshot;
    } catch (const ProfileError&) {
        return Failure::profileError;
    }
}

void PrintTo(const ValidationCase& validation, std::ostream* out) { *out << validation.name; }

class StateValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(StateValidation, FailsWithTheErrorOfItsFirstBrokenRule) {
    ProfileSyncState state = fullState();
    // The untouched state has to pass first. Otherwise a case could see the expected failure
    // without its own change having caused it.
    ASSERT_EQ(failureOf(state), Failure::none);
    GetParam().change(state);
    EXPECT_EQ(failureOf(state), GetParam().failure);
}

// A pending record of a new profile carrying `action` in a key mapping.
std::function<void(ProfileSyncState&)> pendingWith(MacAction action) {
    // The action is captured by value because the returned function runs long after this call. The
    // record is filed under its own profile's ID at position 0, so only the action can break a
    // rule: a file needs a local ID and empty bookmark bytes, a shortcut needs a local ID.
    return [action](ProfileSyncState& s) {
        const Profile profile = withKeyAction(profileNamed("Synced"), action);
        s.pending[profile.id] = recordOf(profile, 0);
    };
}

std::vector<ValidationCase> validationCases() {
    const UUID shortcut = UUID::random();
    return {
        {"SchemaZero", [](ProfileSyncState& s) { s.schema = 0; }, Failure::invalidDocument},
        {"SchemaThree", [](ProfileSyncState& s) { s.schema = 3; }, Failure::invalidDocument},
        {"SelectionMissing", [](ProfileSyncState& s) { s.snapshot.manualProfileID = UUID::random(); },
         Failure::invalidSnapshot},
        {"InvalidSnapshotProfile",
         [](ProfileSyncState& s) {
             // The profile is edited as a copy and put back with set(). A threshold of 10 is
             // outside the accepted range, and the error is the profile's own, not one of the
             // snapshot.
             Profile invalid = s.snapshot.profiles[0];
             invalid.tapThresholdMilliseconds = 10;
             s.snapshot.profiles.set(0, invalid);
         },
         Failure::profileError},
        {"PendingKeyIsAnotherID",
         [](ProfileSyncState& s) {
             // `auto` makes a copy here. A reference into the map would dangle after the clear()
             // on the next line.
             auto record = s.pending.begin()->second;
             s.pending.clear();
             s.pending[UUID::random()] = record;
         },
         Failure::invalidDocument},
        {"AcknowledgedKeyIsAnotherID",
         [](ProfileSyncState& s) { s.acknowledged[UUID::random()] = s.acknowledged.begin()->second; },
         Failure::invalidDocument},
        {"IncomingKeyIsAnotherID", [](ProfileSyncState& s) { s.incoming[UUID::random()] = s.incoming.begin()->second; },
         Failure::invalidDocument},
        {"ConflictKeyIsAnotherID",
         [](ProfileSyncState& s) { s.conflicts[UUID::random()] = s.conflicts.begin()->second; },
         Failure::invalidDocument},
        {"SchemaOneRecordWithGestures",
         [](ProfileSyncState& s) { s.acknowledged.begin()->second.schema = SyncedProfile::plainSchema; },
         Failure::invalidDocument},
        {"SchemaTwoRecordWithoutGestures",
         [](ProfileSyncState& s) { s.pending.begin()->second.schema = SyncedProfile::gestureSchema; }, Failure::none},
        {"RecordSchemaThree", [](ProfileSyncState& s) { s.incoming.begin()->second.schema = 3; },
         Failure::invalidDocument},
        {"DeletionAtPositionZero", [](ProfileSyncState& s) { s.incoming.begin()->second.position = 0; }, Failure::none},
        {"DeletionAtPositionMinusOne", [](ProfileSyncState& s) { s.incoming.begin()->second.position = -1; },
         Failure::invalidDocument},
        {"RecordProfileOfAnotherID",
         [](ProfileSyncState& s) { s.pending.begin()->second.profile->id = UUID::random(); }, Failure::invalidDocument},
        {"RecordWithInvalidProfile",
         [](ProfileSyncState& s) {
             SyncedProfile& record = s.pending.begin()->second;
             record.profile = profileWithTooManyLayers();
             // Record and profile must share one ID. Without this line the case would break that
             // rule as well, which is reported as invalidDocument, and would no longer isolate the
             // invalid profile.
             record.profile->id = record.id;
         },
         Failure::profileError},
        {"ConflictWithInvalidRemote", [](ProfileSyncState& s) { s.conflicts.begin()->second.remote.position = -2; },
         Failure::invalidDocument},
        {"FileWithBookmarkBytes", pendingWith(fileAction(UUID::random(), "bookmark", "Report.pdf")),
         Failure::invalidDocument},
        {"FileWithoutLocalID", pendingWith(fileAction(std::nullopt, "bookmark", "Report.pdf")),
         Failure::invalidDocument},
        {"ShortcutWithoutLocalID", pendingWith(shortcutAction(std::nullopt, shortcut, "Focus")),
         Failure::invalidDocument},
        {"StrippedShortcutAndFile", pendingWith(shortcutAction(UUID::random(), shortcut, "Focus")), Failure::none},
        {"ApplicationAction",
         pendingWith(MacAction::application(NamedActionTarget{std::nullopt, "com.example.mail", "Mail"})),
         Failure::none},
        {"InvalidHistoryProfile",
         [](ProfileSyncState& s) {
             // Profiles in the history are validated like those of the snapshot, although they are
             // old versions that no selection refers to.
             s.history.push_back({UUID::random(), profileWithTooManyLayers(), {}});
         },
         Failure::profileError},
        {"OpaqueFieldsAreNotExamined",
         [](ProfileSyncState& s) {
             // Empty bytes, IDs that belong to no profile and a target key without the
             // "profile/local" form are all accepted: validation looks at neither the keys nor the
             // contents of these three tables.
             s.quarantined.put(UUID::random(), {});
             s.serverFields[UUID::random()] = {};
             s.targets["not a key"] = {};
         },
         Failure::none},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, StateValidation, ::testing::ValuesIn(validationCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StateValidation, HiddenMachineLocalDataIsFoundInEveryPlace) {
    const MacAction local = fileAction(UUID::random(), "bookmark", "Report.pdf");
    // Four places where a layer can hold an action besides its own key mappings: the tap action, a
    // gesture, and a mapping or gesture of a single application. A search that skips one of them
    // would let bookmark bytes into a record.
    const std::vector<std::function<void(Layer&)>> places{
        [&](Layer& l) { l.tapAction = Action::macAction(local); },
        [&](Layer& l) { l.gestures["left"] = mappingOf(local); },
        [&](Layer& l) { l.applications["com.example.mail"].mappings["m"] = mappingOf(local); },
        [&](Layer& l) { l.applications["com.example.mail"].gestures["down"] = mappingOf(local); },
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
        // A new profile in each round keeps the action in one place at a time, so the printed
        // index names the place that was overlooked.
        Profile profile = profileNamed("Hidden");
        places[i](triggeredLayer(profile));
        // gestureSchema is used in all rounds because it is also valid without gestures. With
        // plainSchema the gesture rounds would throw for their schema, and the local data could go
        // unnoticed.
        const SyncedProfile record{SyncedProfile::gestureSchema, profile.id, UUID::random(), profile, 0};
        EXPECT_TRUE(hasMachineLocalData(profile)) << i;
        EXPECT_THROW(record.validate(), ProfileSyncError) << i;
    }
}

// ---- Equality

TEST(ProfileSyncStateEquality, EveryFieldCountsButTheQuarantineOrderDoesNot) {
    const ProfileSyncState state = fullState();
    ProfileSyncState other = state;
    // The times differ by an eighth of a second, so a comparison of whole seconds would wrongly
    // find the states equal.
    other.lastSyncedAt = Date{760000000.25};
    EXPECT_NE(other, state);
    other = state;
    other.serverFields.begin()->second.push_back(0);
    EXPECT_NE(other, state);
    other = state;
    other.enabled = false;
    EXPECT_NE(other, state);

    QuarantinedRecords a;
    QuarantinedRecords b;
    const UUID first = UUID::random();
    const UUID second = UUID::random();
    a.put(first, bytesOf("1"));
    a.put(second, bytesOf("2"));
    b.put(second, bytesOf("2"));
    b.put(first, bytesOf("1"));
    EXPECT_EQ(a, b);
    // Putting an ID that is already there must take effect. If the old bytes were kept, the two
    // would still be equal.
    b.put(first, bytesOf("one"));
    EXPECT_NE(a, b);
}

} // namespace
} // namespace lorvo
