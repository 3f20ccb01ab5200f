// SPDX-License-Identifier: MIT
#include "sync/RecordZoneChangeBatch.h"

namespace lorvo {

// Fills one save request from the front of the pending list and stops at the first record that
// does not fit, so later ones do not overtake it.
std::optional<RecordZoneChangeBatch> RecordZoneChangeBatch::make(const std::vector<SyncRecordID>& pendingChanges,
                                                                 const RecordProvider& recordProvider) {
    RecordZoneChangeBatch batch;
    std::size_t bytes = 0;
    for (const SyncRecordID& id : pendingChanges) {
        if (batch.recordsToSave.size() == maximumRecords) break;
        std::optional<SyncRecord> record = recordProvider(id);
        if (!record) continue;
        const std::size_t size = record->payload ? record->payload->size() : 0;
        // With 5 MB held, a 4 MB record ends the batch; a 9 MB record that comes first still goes,
        // alone.
        if (!batch.recordsToSave.empty() && bytes + size > maximumBytes) break;
        bytes += size;
        batch.recordsToSave.push_back(std::move(*record));
    }
    if (batch.recordsToSave.empty()) return std::nullopt;
    return batch;
}

} // namespace lorvo
