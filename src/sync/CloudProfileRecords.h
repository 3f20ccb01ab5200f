// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "storage/ProfileSyncState.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileEvent.h"

#include <cstddef>
#include <vector>

// What the sync controller does with the records a transport reports. Both
// work on a copy of the stored state that the controller commits afterwards,
// and both keep each record's server fields, so that the next save of that
// record builds on the server's version.
namespace lorvo::CloudProfileRecords {

// A payload this large is refused on receipt; the transport never sends one.
inline constexpr std::size_t refusedPayloadSize = 900'000;
// How much of a refused payload the quarantine keeps: enough to be refused
// again on a retry, while a server cannot grow the local database without bound.
inline constexpr std::size_t keptPayloadSize = refusedPayloadSize;

// One record as a version of its profile. Throws ProfileSyncError::invalidDocument
// for a payload that is too large or names another profile, DecodingError for one
// that is not a version, and the version's validation error.
SyncedProfile read(const CloudProfileRecord& record);

// Files received records, in order: a readable one goes to `incoming` (and
// ends the quarantine of its id), an unreadable one is kept raw in
// `quarantined`, where a later build may read it. Never fails. A payload that
// the quarantine's bound pushes out is logged to `log`: the server still holds it.
// Returns the records kept in the quarantine for their names.
ProfileSyncState::MisnamedRecords receiveRecords(const std::vector<CloudProfileRecord>& records,
                                                 ProfileSyncState& state, const Logger* log = nullptr);

// Marks saved records as sent, in order. Throws the first record's error that
// cannot be read; what was done before stays in `state`, which the caller
// then drops.
void acknowledgeRecords(const std::vector<CloudProfileRecord>& records, ProfileSyncState& state);

} // namespace lorvo::CloudProfileRecords
