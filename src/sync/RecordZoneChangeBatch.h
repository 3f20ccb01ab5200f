// SPDX-License-Identifier: MIT
#pragma once

#include "sync/SyncRecord.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace lorvo {

// Which pending saves a send may take up now: all of them, except the records
// the running send has tried already (a failed save waits for a later send).
struct SendChangesContext {
    std::set<SyncRecordID> alreadyTried;

    bool contains(const SyncRecordID& id) const { return !alreadyTried.contains(id); }
};

// The records of one save request.
struct RecordZoneChangeBatch {
    static constexpr std::size_t maximumRecords = 50;
    static constexpr std::size_t maximumBytes = std::size_t{8} * 1024 * 1024;

    using RecordProvider = std::function<std::optional<SyncRecord>(const SyncRecordID&)>;

    std::vector<SyncRecord> recordsToSave;

    // Asks `recordProvider` for the record of each pending save in order and
    // keeps those it supplies, until the batch holds `maximumRecords` records
    // or the next one would take it past `maximumBytes` of payload (unless it
    // is the first); the rest wait for the next batch. None when it supplies none.
    static std::optional<RecordZoneChangeBatch> make(const std::vector<SyncRecordID>& pendingChanges,
                                                     const RecordProvider& recordProvider);
};

} // namespace lorvo
