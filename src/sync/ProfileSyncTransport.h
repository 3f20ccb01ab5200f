// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Error.h"
#include "base/UUID.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileEvent.h"
#include "sync/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// The account cannot be told right now; a passing condition.
class CloudUnavailableError : public Error {
public:
    CloudUnavailableError()
        : Error("The sync server is temporarily unavailable. Your changes are saved on this computer. If this "
                "continues, check your account on the sync server.") {}
};

// How the sync controller moves profile records: the only way it talks to the
// record server. Everything runs on the main thread; each operation is a task
// the controller awaits, and while one runs the transport reports what it
// learns through the event callback, awaiting each report before the next,
// and asks the may-send callback before it sends.
//
// The controller's order on one transport: `account`, then `start`, then any
// number of `fetchChanges` and `send`, one at a time, then `stop`. Events may
// also come between these calls (the transport fetches by itself on the
// server's notices), from `start` until `stop`.
class ProfileSyncTransport {
public:
    // Asynchronous; takes one event; cannot fail.
    using EventCallback = std::function<Task<void>(CloudProfileEvent)>;
    // Asynchronous; true: the transport may send now.
    using MaySendCallback = std::function<Task<bool>()>;

    virtual ~ProfileSyncTransport() = default;

    // The signed-in account's identifier. The first one a transport answers
    // becomes its reference account: it sends only while the account is still
    // that one. Throws CloudUnavailableError when the account cannot be told
    // now, ProfileSyncError::accountChanged when there is none or it is
    // restricted, another ProfileSyncError when the server cannot be used as
    // it is set up (its text says what to mend), the server's error when it
    // cannot be asked.
    virtual Task<std::string> account() = 0;
    // Makes the engine from a stored engine state (none: start from scratch
    // and read the whole library on the next fetch); calling it again
    // replaces the engine. Throws when the state cannot be read.
    virtual Task<void> start(std::optional<Bytes> engineState) = 0;
    // Fetches every change of the library; the changes arrive as events while
    // it runs. Throws CancellationError when stopped or never started, else
    // the server's error.
    virtual Task<void> fetchChanges() = 0;
    // Saves these versions (distinct ids), each with the system fields stored
    // under its id when there are some; returns when sending is done, each
    // record's outcome having arrived as `saved`, `received`, `waiting` or
    // `failure`. Throws CancellationError when stopped, never started or when
    // may-send answers false; else the server's error.
    virtual Task<void> send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes> serverFields) = 0;
    // Stops for good, at once: nothing more is reported (but the failure of a
    // record batch that was already asking for the account), nothing more is
    // sent, running operations end with CancellationError. Never fails.
    virtual void stop() = 0;
};

// Makes a transport that reports to these two callbacks.
using ProfileSyncTransportFactory = std::function<std::shared_ptr<ProfileSyncTransport>(
    ProfileSyncTransport::EventCallback, ProfileSyncTransport::MaySendCallback)>;

} // namespace lorvo
