// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "sync/SyncRecord.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// What the record engine keeps between launches, as one versioned JSON
// document: the account it belongs to, per zone the incarnation and the
// change sequence read last (the change token), and the saves not sent yet,
// in order. The owner stores it as it comes and hands it back at the next
// start; it means nothing outside the engine.
struct RecordSyncEngineState {
    static constexpr std::int64_t currentVersion = 1;

    struct ZoneToken {
        std::string incarnation;
        std::int64_t sequence = 0;

        friend bool operator==(const ZoneToken&, const ZoneToken&) = default;
    };

    // The account the tokens and saves belong to, and the server that holds
    // it; none before the first answer.
    std::optional<std::string> account;
    std::optional<std::string> server;
    std::map<std::string, ZoneToken> zones;
    // Zones to save before the next records, in order.
    std::vector<std::string> pendingZoneSaves;
    // Records to save, in order; the owner supplies their content when sending.
    std::vector<SyncRecordID> pendingRecordSaves;

    // Each change once: adding one that is already pending keeps its place.
    void addPendingZoneSave(const std::string& zoneName);
    void addPendingRecordSave(const SyncRecordID& id);
    void removePendingZoneSave(const std::string& zoneName);
    void removePendingRecordSave(const SyncRecordID& id);

    // {"version": 1, "account"?, "server"?, "zones": {name: {"incarnation", "sequence"}},
    // "pendingZoneSaves": [name], "pendingRecordSaves": [{"zone", "recordName"}]}.
    Json toJson() const;
    // Refuses (DecodingError) anything else, another version included.
    static RecordSyncEngineState fromJson(const JsonReader& reader);

    friend bool operator==(const RecordSyncEngineState&, const RecordSyncEngineState&) = default;
};

} // namespace lorvo
