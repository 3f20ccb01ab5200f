// SPDX-License-Identifier: MIT
#include "storage/ProfileSyncState.h"

#include "storage/ProfileSyncError.h"

namespace lorvo {
namespace {

// Turns the whole sync state into JSON bytes and back, and checks it. encode writes the text of
// toJson, and decode parses a payload and hands it to fromJson, which validates the snapshot as it
// reads. decodeValidated adds the schema and record checks that fromJson leaves out, while
// validate runs its checks on a state already in memory. toJson and fromJson must agree on every
// key and its format, or a stored state no longer reads back.
Bytes readBytes(const JsonReader& reader) { return reader.bytes(); }
Json writeBytes(const Bytes& bytes) { return JsonValue::bytes(bytes); }

void validateRecords(const std::map<UUID, SyncedProfile>& records) {
    for (const auto& [id, record] : records) {
        // The id is held twice, as the map key and inside the record, and both are read from the
        // payload, so they can disagree.
        if (id != record.id) throw ProfileSyncError::invalidDocument();
        record.validate();
    }
}

void validateSchema(std::int64_t schema) {
    // A schema number other than these two is refused, so a new one has to be added here before
    // such a state passes validation.
    if (schema != SyncedProfile::plainSchema && schema != SyncedProfile::gestureSchema) {
        throw ProfileSyncError::invalidDocument();
    }
}

void validateSyncRecords(const ProfileSyncState& state) {
    validateRecords(state.pending);
    validateRecords(state.acknowledged);
    validateRecords(state.incoming);
    for (const auto& [id, conflict] : state.conflicts) {
        // A conflict is filed under the id of its remote record, and that record is the part
        // checked here.
        if (id != conflict.remote.id) throw ProfileSyncError::invalidDocument();
        conflict.remote.validate();
    }
}

} // namespace

ProfileSyncState ProfileSyncState::initial(ProfileStoreSnapshot snapshot) {
    ProfileSyncState state;
    state.snapshot = std::move(snapshot);
    return state;
}

void ProfileSyncState::validate() const {
    validateSchema(schema);
    snapshot.validate();
    validateSyncRecords(*this);
    // Each history profile is checked by itself. Its id is not looked up in the snapshot, so an
    // entry may belong to a profile the library no longer has.
    for (const ProfileHistoryEntry& entry : history) entry.profile.validate();
}

ProfileSyncState ProfileSyncState::fromJson(const JsonReader& reader) {
    reader.expectObject();
    ProfileSyncState state;
    // The number is stored as read. A caller of plain decode can therefore receive a schema that
    // validate would refuse.
    state.schema = reader["schema"].int64();
    state.accountArchives = reader["accountArchives"].stringMap(readBytes);
    state.quarantined = QuarantinedRecords::fromJson(reader["quarantined"]);
    state.snapshot = ProfileStoreSnapshot::fromJson(reader["snapshot"]);
    state.targets = reader["targets"].stringMap(LocalActionTarget::fromJson);
    state.history = StoredHistory(ProfileHistoryEntry::listFromJson(reader["history"]));
    // A missing key leaves the member without a value, as with engineState and lastSyncedAt below,
    // whereas the other keys are read as required ones.
    if (const auto accountID = reader.optional("accountID")) state.accountID = accountID->string();
    state.enabled = reader["enabled"].boolean();
    state.pending = reader["pending"].uuidMap(SyncedProfile::fromJson);
    state.acknowledged = reader["acknowledged"].uuidMap(SyncedProfile::fromJson);
    state.incoming = reader["incoming"].uuidMap(SyncedProfile::fromJson);
    state.conflicts = reader["conflicts"].uuidMap(ProfileSyncConflict::fromJson);
    state.serverFields = reader["serverFields"].uuidMap(readBytes);
    if (const auto engineState = reader.optional("engineState")) state.engineState = engineState->bytes();
    if (const auto lastSyncedAt = reader.optional("lastSyncedAt")) state.lastSyncedAt = lastSyncedAt->date();
    return state;
}

Json ProfileSyncState::toJson() const {
    const auto writeRecord = [](const SyncedProfile& record) { return record.toJson(); };
    Json archives = Json::object();
    // Maps with string keys are built entry by entry, while those with UUID keys go through
    // JsonValue::uuidMap below.
    for (const auto& [account, archive] : accountArchives) archives[account] = JsonValue::bytes(archive);
    Json targetsJson = Json::object();
    for (const auto& [key, target] : targets) targetsJson[key] = target.toJson();

    Json json{{"schema", schema},
              {"accountArchives", std::move(archives)},
              {"quarantined", quarantined.toJson()},
              {"snapshot", snapshot.toJson()},
              {"targets", std::move(targetsJson)},
              {"history", ProfileHistoryEntry::listToJson(history.entries())},
              {"enabled", enabled},
              {"pending", JsonValue::uuidMap(pending, writeRecord)},
              {"acknowledged", JsonValue::uuidMap(acknowledged, writeRecord)},
              {"incoming", JsonValue::uuidMap(incoming, writeRecord)},
              {"conflicts",
               JsonValue::uuidMap(conflicts, [](const ProfileSyncConflict& conflict) { return conflict.toJson(); })},
              {"serverFields", JsonValue::uuidMap(serverFields, writeBytes)}};
    // A member without a value gets no key at all, which matches the optional reads in fromJson.
    if (accountID) json["accountID"] = *accountID;
    if (engineState) json["engineState"] = JsonValue::bytes(*engineState);
    if (lastSyncedAt) json["lastSyncedAt"] = JsonValue::date(*lastSyncedAt);
    return json;
}

Bytes ProfileSyncState::encode() const {
    // The state is written as it stands, without a call to validate.
    const std::string text = JsonText::encode(toJson());
    return Bytes(text.begin(), text.end());
}

ProfileSyncState ProfileSyncState::decode(std::string_view payload) {
    const Json json = JsonText::parse(payload);
    return fromJson(JsonReader(json));
}

ProfileSyncState ProfileSyncState::decodeValidated(std::string_view payload) {
    // Reading validates the snapshot and every history profile on its way.
    ProfileSyncState state = decode(payload);
    // These checks run after the whole payload has been read, so when both the reading and the
    // schema would fail, the reader's error is the one thrown.
    validateSchema(state.schema);
    validateSyncRecords(state);
    return state;
}

} // namespace lorvo
