// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "sync/RecordServer.h"
#include "sync/RecordSyncEngineEvent.h"
#include "sync/RecordSyncEngineState.h"
#include "sync/RecordZoneChangeBatch.h"
#include "sync/Task.h"

#include <deque>
#include <memory>
#include <optional>

namespace lorvo {

class RecordSyncEngine;

// Whom the engine reports to and asks for the records it sends. Held weakly.
class RecordSyncEngineDelegate {
public:
    virtual ~RecordSyncEngineDelegate() = default;
    // Awaited before the engine goes on: one event is handled before the next.
    virtual Task<void> handleEvent(RecordSyncEngineEvent event, std::shared_ptr<RecordSyncEngine> engine) = 0;
    // The next records to save, for the pending saves that `context` contains;
    // none ends the send.
    virtual Task<std::optional<RecordZoneChangeBatch>>
    nextRecordZoneChangeBatch(SendChangesContext context, std::shared_ptr<RecordSyncEngine> engine) = 0;
};

struct RecordSyncEngineConfiguration {
    std::shared_ptr<RecordServer> database;
    // None: start from scratch and read every zone from its beginning.
    std::optional<RecordSyncEngineState> stateSerialization;
    std::weak_ptr<RecordSyncEngineDelegate> delegate;
    // Fetch by itself when the server gives notice of a change.
    bool automaticallySync = true;
};

// Keeps a delegate's records in step with a record server: fetches the
// changes of every zone page by page, sends the pending saves in batches the
// delegate builds, and fetches by itself on the server's notices. One
// operation runs at a time; the others wait their turn. All on the main thread.
class RecordSyncEngine : public std::enable_shared_from_this<RecordSyncEngine> {
    struct Passkey {};

public:
    // A page: at most 50 changes or 8 MB, and at most 900,000 bytes of any payload.
    static constexpr FetchLimits pageLimits{};

    static std::shared_ptr<RecordSyncEngine> make(Scheduler& scheduler, RecordSyncEngineConfiguration configuration);
    RecordSyncEngine(Passkey, Scheduler& scheduler, RecordSyncEngineConfiguration configuration);

    RecordSyncEngineState& state() { return state_; }
    const RecordSyncEngineState& state() const { return state_; }

    // Reads every zone's changes since its token. Each page is reported as
    // `fetchedRecordZoneChanges`, then its token as `stateUpdate`, so a stop
    // between the two only reads that page again. A zone that is gone, or
    // came back as a new incarnation, is reported as `fetchedDatabaseChanges`.
    // A zone read without a token reports its live records only: the
    // deletions made before the fetch began are not news to this reader.
    // Throws the server's errors.
    Task<void> fetchChanges();
    // Saves the pending zones, then asks the delegate for batches of the
    // pending records until it answers none or nothing it has not tried is
    // left, reporting each batch's outcome as `sentRecordZoneChanges`.
    Task<void> sendChanges();
    // Ends the running and waiting operations (each throws CancellationError
    // from its next wait) and every later one; no more notices are followed.
    void cancelOperations();

private:
    class OperationTurn;

    static Task<void> beginOperation(std::shared_ptr<RecordSyncEngine> self);
    void endOperation();
    static Task<void> report(std::shared_ptr<RecordSyncEngine> self, RecordSyncEngineEvent event);
    static Task<bool> checkAccount(std::shared_ptr<RecordSyncEngine> self);
    static Task<void> fetch(std::shared_ptr<RecordSyncEngine> self, bool automatic);
    static Task<void> fetchZone(std::shared_ptr<RecordSyncEngine> self, RecordZoneState zone);
    static Task<void> send(std::shared_ptr<RecordSyncEngine> self);
    static Task<bool> sendBatch(std::shared_ptr<RecordSyncEngine> self, RecordZoneChangeBatch batch);
    static Task<void> automaticFetch(std::shared_ptr<RecordSyncEngine> self);
    void noticeArrived();
    template <class T> Task<T> guard(Task<T> work) const { return cancellation_.guard(std::move(work)); }

    Scheduler* scheduler_;
    std::shared_ptr<RecordServer> database_;
    std::weak_ptr<RecordSyncEngineDelegate> delegate_;
    RecordSyncEngineState state_;
    TaskCancellationSource cancellation_;
    TimerHandle notices_;
    bool cancelled_ = false;
    bool busy_ = false;
    std::deque<Completion<void>> waitingOperations_;
    bool automaticFetchQueued_ = false;
};

} // namespace lorvo
