// SPDX-License-Identifier: MIT
#include "sync/RecordSyncEngineState.h"

#include <algorithm>

namespace lorvo {

// Edits the lists of unsent saves and converts the whole state to JSON and back. Both add
// functions search their list before appending, so an add never makes a duplicate and the order
// stays that of first adding. fromJson reads the same keys that toJson writes, so a key changed in
// one must change in the other.
void RecordSyncEngineState::addPendingZoneSave(const std::string& zoneName) {
    if (std::find(pendingZoneSaves.begin(), pendingZoneSaves.end(), zoneName) == pendingZoneSaves.end()) {
        pendingZoneSaves.push_back(zoneName);
    }
}

void RecordSyncEngineState::addPendingRecordSave(const SyncRecordID& id) {
    if (std::find(pendingRecordSaves.begin(), pendingRecordSaves.end(), id) == pendingRecordSaves.end()) {
        pendingRecordSaves.push_back(id);
    }
}

// Erases by value: an absent name changes nothing, and the names left keep their order.
void RecordSyncEngineState::removePendingZoneSave(const std::string& zoneName) {
    std::erase(pendingZoneSaves, zoneName);
}

void RecordSyncEngineState::removePendingRecordSave(const SyncRecordID& id) { std::erase(pendingRecordSaves, id); }

Json RecordSyncEngineState::toJson() const {
    Json zoneTokens = Json::object();
    for (const auto& [name, token] : zones) {
        zoneTokens[name] = Json{{"incarnation", token.incarnation}, {"sequence", token.sequence}};
    }
    Json records = Json::array();
    for (const SyncRecordID& id : pendingRecordSaves) {
        records.push_back(Json{{"zone", id.zoneName}, {"recordName", id.recordName}});
    }
    Json json{{"version", currentVersion},
              {"zones", std::move(zoneTokens)},
              {"pendingZoneSaves", pendingZoneSaves},
              {"pendingRecordSaves", std::move(records)}};
    // The account and the server have a key only when they have a value; fromJson reads both as
    // optional.
    if (account) json["account"] = *account;
    if (server) json["server"] = *server;
    return json;
}

RecordSyncEngineState RecordSyncEngineState::fromJson(const JsonReader& reader) {
    reader.expectObject();
    const JsonReader version = reader["version"];
    // Checked before the other keys are read, so a document of another layout is refused for its
    // version and not for a key it lacks.
    if (version.int64() != currentVersion) version.corrupted("The sync engine state has an unknown version.");
    RecordSyncEngineState state;
    if (const auto account = reader.optional("account")) state.account = account->string();
    if (const auto server = reader.optional("server")) state.server = server->string();
    state.zones = reader["zones"].stringMap([](const JsonReader& token) {
        token.expectObject();
        const JsonReader sequence = token["sequence"];
        ZoneToken read{token["incarnation"].string(), sequence.int64()};
        // Zero is accepted, being the default of a new token; -1 is refused.
        if (read.sequence < 0) sequence.corrupted("A change sequence cannot be negative.");
        return read;
    });
    state.pendingZoneSaves = reader["pendingZoneSaves"].array([](const JsonReader& name) { return name.string(); });
    for (const SyncRecordID& id : reader["pendingRecordSaves"].array([](const JsonReader& change) {
             change.expectObject();
             return SyncRecordID{change["zone"].string(), change["recordName"].string()};
         })) {
        // Goes through the add function, so a stored list A, B, A loads as A, B.
        state.addPendingRecordSave(id);
    }
    return state;
}

} // namespace lorvo
