// SPDX-License-Identifier: MIT
#include "sync/CloudProfileRecords.h"

#include "storage/ProfileSyncError.h"

#include <optional>
#include <string>

namespace lorvo::CloudProfileRecords {

// Turns records from the server into profile versions and files them in a sync state. Received
// records are handled one by one: an oversized one goes straight to the quarantine, the others
// through the state's own `receive`. Saved ones must pass `read`, whose first error ends the run.
// Both paths store the system fields before looking at the payload, so a refused payload does not
// lose them.
SyncedProfile read(const CloudProfileRecord& record) {
    if (record.payload.size() >= refusedPayloadSize) throw ProfileSyncError::invalidDocument();
    SyncedProfile version = SyncedProfile::decode(record.payload);
    if (version.id != record.id) throw ProfileSyncError::invalidDocument();
    version.validate();
    return version;
}

ProfileSyncState::MisnamedRecords receiveRecords(const std::vector<CloudProfileRecord>& records,
                                                 ProfileSyncState& state, const Logger* log) {
    ProfileSyncState::MisnamedRecords misnamed;
    for (const CloudProfileRecord& record : records) {
        state.serverFields.insert_or_assign(record.id, record.systemFields);
        // The payload the bound would push out when this record is quarantined.
        std::optional<UUID> displaced;
        // Only an id new to a full quarantine can push another entry out; a known id replaces its
        // own.
        if (state.quarantined.size() >= QuarantinedRecords::limit && !state.quarantined.contains(record.id)) {
            displaced = state.quarantined.begin()->first;
        }
        if (record.payload.size() >= refusedPayloadSize) {
            Bytes kept(record.payload.begin(), record.payload.begin() + static_cast<std::ptrdiff_t>(keptPayloadSize));
            state.quarantined.put(record.id, std::move(kept));
            // An earlier record of the same id in this batch may have been noted as misnamed; the
            // latest one decides.
            misnamed.erase(record.id);
        } else {
            // Decoded in one place: the state's own reading (decode, identity, validation).
            misnamed.erase(record.id);
            misnamed.merge(state.receive({ReceivedRecord{record.id, record.payload}}));
        }
        // The candidate is still there if this record was readable and took no place.
        if (displaced && log && !state.quarantined.contains(*displaced)) {
            log->notice("Dropped the unreadable profile record %{public}s from the quarantine to make room; the "
                        "server still holds it",
                        displaced->uuidString());
            misnamed.erase(*displaced);
        }
    }
    return misnamed;
}

void acknowledgeRecords(const std::vector<CloudProfileRecord>& records, ProfileSyncState& state) {
    for (const CloudProfileRecord& record : records) {
        state.serverFields.insert_or_assign(record.id, record.systemFields);
        state.markSent(read(record));
    }
}

} // namespace lorvo::CloudProfileRecords
