// SPDX-License-Identifier: MIT
#pragma once

// What the profile-transport benchmarks share, whichever record server they
// run on: a controller that only keeps the events, and the profiles to send.
#include "model/Profile.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileTransport.h"
#include "sync/Task.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace lorvo::bench {

// The events a transport hands its controller: the server's fields of what
// was saved and how many profiles came in.
struct Controller {
    std::map<UUID, Bytes> serverFields;
    std::size_t received = 0;
};

inline Task<void> handle(std::shared_ptr<Controller> controller, CloudProfileEvent event) {
    if (const auto* saved = event.asSaved()) {
        for (const CloudProfileRecord& record : *saved) controller->serverFields[record.id] = record.systemFields;
    }
    if (const auto* received = event.asReceived()) controller->received += received->size();
    co_return;
}

inline Task<bool> yes() { co_return true; }

inline Task<void> runToEnd(Task<void> work, std::shared_ptr<bool> done) {
    co_await std::move(work);
    *done = true;
}

inline Task<void> connect(std::shared_ptr<CloudProfileTransport> transport) {
    co_await transport->account();
    co_await transport->start(std::nullopt);
}

// `count` new versions of the same `count` profiles (made on the first call).
inline std::vector<SyncedProfile> versions(int count, std::vector<Profile>& profiles) {
    if (profiles.empty()) {
        for (int i = 0; i < count; ++i) profiles.push_back(Profile::navigationPreset().duplicated("Profile"));
    }
    std::vector<SyncedProfile> changed;
    for (int i = 0; i < count; ++i) {
        changed.push_back(SyncedProfile{SyncedProfile::plainSchema, profiles[static_cast<std::size_t>(i)].id,
                                        UUID::random(), profiles[static_cast<std::size_t>(i)], i});
    }
    return changed;
}

} // namespace lorvo::bench
