// SPDX-License-Identifier: MIT
#include "sync/RecordSyncEngine.h"

#include <algorithm>

namespace lorvo {

// Holds the engine's one turn for an operation; hands it on when it ends,
// also when the operation's task is dropped where it waits.
class RecordSyncEngine::OperationTurn {
public:
    explicit OperationTurn(std::shared_ptr<RecordSyncEngine> engine) : engine_(std::move(engine)) {}
    ~OperationTurn() { engine_->endOperation(); }
    OperationTurn(const OperationTurn&) = delete;
    OperationTurn& operator=(const OperationTurn&) = delete;

private:
    std::shared_ptr<RecordSyncEngine> engine_;
};

std::shared_ptr<RecordSyncEngine> RecordSyncEngine::make(Scheduler& scheduler,
                                                         RecordSyncEngineConfiguration configuration) {
    const bool automatic = configuration.automaticallySync;
    auto engine = std::make_shared<RecordSyncEngine>(Passkey{}, scheduler, std::move(configuration));
    if (automatic) {
        std::weak_ptr<RecordSyncEngine> weak = engine;
        engine->notices_ = engine->database_->watchChanges([weak]() {
            if (auto held = weak.lock()) held->noticeArrived();
        });
    }
    return engine;
}

RecordSyncEngine::RecordSyncEngine(Passkey, Scheduler& scheduler, RecordSyncEngineConfiguration configuration)
    : scheduler_(&scheduler), database_(std::move(configuration.database)),
      delegate_(std::move(configuration.delegate)),
      state_(std::move(configuration.stateSerialization).value_or(RecordSyncEngineState{})), cancellation_(scheduler) {}

Task<void> RecordSyncEngine::fetchChanges() { return fetch(shared_from_this(), false); }

Task<void> RecordSyncEngine::sendChanges() { return send(shared_from_this()); }

void RecordSyncEngine::cancelOperations() {
    cancelled_ = true;
    notices_.cancel();
    cancellation_.cancel();
    auto waiting = std::move(waitingOperations_);
    waitingOperations_.clear();
    for (const Completion<void>& operation : waiting) operation.fail(std::make_exception_ptr(CancellationError()));
}

Task<void> RecordSyncEngine::beginOperation(std::shared_ptr<RecordSyncEngine> self) {
    if (self->cancelled_) throw CancellationError();
    if (!self->busy_) {
        self->busy_ = true;
        co_return;
    }
    auto [turn, completion] = makeCompletion<void>(*self->scheduler_);
    self->waitingOperations_.push_back(std::move(completion));
    co_await std::move(turn);
}

void RecordSyncEngine::endOperation() {
    // The turn passes straight to the next operation, so none can slip in between.
    while (!waitingOperations_.empty()) {
        const Completion<void> next = std::move(waitingOperations_.front());
        waitingOperations_.pop_front();
        if (next.resolve()) return;
    }
    busy_ = false;
}

Task<void> RecordSyncEngine::report(std::shared_ptr<RecordSyncEngine> self, RecordSyncEngineEvent event) {
    if (self->cancelled_) throw CancellationError();
    const auto delegate = self->delegate_.lock();
    if (!delegate) co_return;
    co_await delegate->handleEvent(std::move(event), self);
}

// Whether the operation may go on for the state's account. Another account
// (or none), or the same name on another server, is reported, and the state
// starts over for the new one.
Task<bool> RecordSyncEngine::checkAccount(std::shared_ptr<RecordSyncEngine> self) {
    const ServerAccount answer = co_await self->guard(self->database_->account());
    auto kind = RecordSyncEngineEvent::AccountChange::Kind::switchAccounts;
    switch (answer.status) {
    case AccountStatus::available:
        if (!self->state_.account) {
            self->state_.account = answer.identifier;
            self->state_.server = answer.server;
        }
        if (*self->state_.account == answer.identifier && self->state_.server.value_or("") == answer.server) {
            co_return true;
        }
        break;
    case AccountStatus::noAccount:
    case AccountStatus::restricted:
        if (!self->state_.account) {
            throw RecordServerError(RecordErrorCode::notAuthenticated, "No account is signed in to the sync server.");
        }
        kind = RecordSyncEngineEvent::AccountChange::Kind::signOut;
        break;
    case AccountStatus::couldNotDetermine:
    case AccountStatus::temporarilyUnavailable:
        throw RecordServerError(RecordErrorCode::accountTemporarilyUnavailable,
                                "The sync server cannot tell which account is signed in right now.");
    }
    RecordSyncEngineState fresh;
    if (answer.status == AccountStatus::available) {
        fresh.account = answer.identifier;
        fresh.server = answer.server;
    }
    self->state_ = std::move(fresh);
    co_await report(self, RecordSyncEngineEvent::accountChange(kind));
    co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
    co_return false;
}

Task<void> RecordSyncEngine::fetch(std::shared_ptr<RecordSyncEngine> self, bool automatic) {
    co_await beginOperation(self);
    const OperationTurn turn(self);
    // Notices that come from now on need a fetch after this one.
    if (automatic) self->automaticFetchQueued_ = false;
    if (!co_await checkAccount(self)) co_return;
    std::vector<RecordZoneState> zones = co_await self->guard(self->database_->zones());
    std::sort(zones.begin(), zones.end(),
              [](const RecordZoneState& a, const RecordZoneState& b) { return a.name < b.name; });

    RecordSyncEngineEvent::FetchedDatabaseChanges gone;
    for (const auto& [name, token] : self->state_.zones) {
        const auto found = std::find_if(zones.begin(), zones.end(),
                                        [&name](const RecordZoneState& zone) { return zone.name == name; });
        if (found == zones.end() || found->incarnation != token.incarnation) gone.deletions.push_back(name);
    }
    if (!gone.deletions.empty()) {
        for (const std::string& name : gone.deletions) self->state_.zones.erase(name);
        co_await report(self, RecordSyncEngineEvent::fetchedDatabaseChanges(std::move(gone)));
        co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
    }
    for (RecordZoneState& zone : zones) co_await fetchZone(self, std::move(zone));
}

Task<void> RecordSyncEngine::fetchZone(std::shared_ptr<RecordSyncEngine> self, RecordZoneState zone) {
    const auto known = self->state_.zones.find(zone.name);
    std::int64_t after = known != self->state_.zones.end() ? known->second.sequence : 0;
    if (zone.lastSequence <= after) co_return;
    // Without a token the zone is read as it is: its live records. Deletions
    // are news only to a reader whose token predates them, so the marks left
    // before this fetch began are not reported; one left while it runs is, as
    // its record may have come on an earlier page.
    const std::int64_t marksSeenUpTo = known == self->state_.zones.end() ? zone.lastSequence : 0;
    for (;;) {
        ChangePage page;
        bool zoneGone = false;
        try {
            page = co_await self->guard(self->database_->fetchChanges(zone.name, zone.incarnation, after, pageLimits));
        } catch (const RecordServerError& error) {
            if (error.code() != RecordErrorCode::zoneNotFound) throw;
            zoneGone = true;
        }
        if (zoneGone) {
            // Gone since the zones were listed.
            if (self->state_.zones.erase(zone.name) == 0) co_return;
            RecordSyncEngineEvent::FetchedDatabaseChanges gone;
            gone.deletions.push_back(zone.name);
            co_await report(self, RecordSyncEngineEvent::fetchedDatabaseChanges(std::move(gone)));
            co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
            co_return;
        }
        if (page.moreComing && page.lastSequence <= after) {
            throw RecordServerError(RecordErrorCode::internalError, "The sync server sent its changes out of order.");
        }
        RecordSyncEngineEvent::FetchedRecordZoneChanges changes;
        for (RecordChange& change : page.changes) {
            SyncRecordID id{zone.name, std::move(change.recordName)};
            if (!change.record) {
                if (change.sequence > marksSeenUpTo) changes.deletions.push_back(std::move(id));
                continue;
            }
            StoredRecord& stored = *change.record;
            SyncRecord record(std::move(id), std::move(stored.recordType));
            record.setServerFields(zone.incarnation, std::move(stored.changeTag));
            if (stored.payload && stored.payload->size() > pageLimits.payloadReadLimit) {
                stored.payload->resize(pageLimits.payloadReadLimit);
            }
            record.payload = std::move(stored.payload);
            changes.modifications.push_back(std::move(record));
        }
        co_await report(self, RecordSyncEngineEvent::fetchedRecordZoneChanges(std::move(changes)));
        self->state_.zones[zone.name] = RecordSyncEngineState::ZoneToken{zone.incarnation, page.lastSequence};
        co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
        if (!page.moreComing) co_return;
        after = page.lastSequence;
    }
}

Task<void> RecordSyncEngine::send(std::shared_ptr<RecordSyncEngine> self) {
    co_await beginOperation(self);
    const OperationTurn turn(self);
    if (!co_await checkAccount(self)) co_return;
    if (!self->state_.pendingZoneSaves.empty()) {
        const std::vector<std::string> zones = self->state_.pendingZoneSaves;
        for (const std::string& name : zones) {
            const RecordZoneState zone = co_await self->guard(self->database_->saveZone(name));
            // A zone this engine made is known from its beginning: should it be
            // deleted before the first fetch, that fetch still tells.
            self->state_.zones.try_emplace(name, RecordSyncEngineState::ZoneToken{zone.incarnation, 0});
            self->state_.removePendingZoneSave(name);
        }
        co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
    }
    SendChangesContext context;
    for (;;) {
        const auto& pending = self->state_.pendingRecordSaves;
        if (std::none_of(pending.begin(), pending.end(),
                         [&context](const SyncRecordID& id) { return context.contains(id); })) {
            co_return;
        }
        auto delegate = self->delegate_.lock();
        if (!delegate) co_return;
        std::optional<RecordZoneChangeBatch> batch = co_await delegate->nextRecordZoneChangeBatch(context, self);
        delegate.reset();
        if (!batch) co_return;
        const std::size_t tried = context.alreadyTried.size();
        for (const SyncRecord& record : batch->recordsToSave) context.alreadyTried.insert(record.id());
        // A batch of records tried already would be asked for again and again.
        if (context.alreadyTried.size() == tried) co_return;
        if (!co_await sendBatch(self, std::move(*batch))) co_return;
    }
}

// Saves one batch, a request per zone. False when a request failed as a
// whole: the server is out of reach for now, and the rest waits for a later send.
Task<bool> RecordSyncEngine::sendBatch(std::shared_ptr<RecordSyncEngine> self, RecordZoneChangeBatch batch) {
    std::vector<std::pair<std::string, std::vector<SyncRecord>>> byZone;
    for (SyncRecord& record : batch.recordsToSave) {
        auto group = std::find_if(byZone.begin(), byZone.end(),
                                  [&record](const auto& entry) { return entry.first == record.id().zoneName; });
        if (group == byZone.end()) group = byZone.insert(byZone.end(), {record.id().zoneName, {}});
        group->second.push_back(std::move(record));
    }
    RecordSyncEngineEvent::SentRecordZoneChanges result;
    bool reachable = true;
    for (auto& [zoneName, records] : byZone) {
        std::vector<RecordSave> saves;
        saves.reserve(records.size());
        for (const SyncRecord& record : records) {
            saves.push_back(
                RecordSave{record.id().recordName, record.recordType(), record.changeTag(), record.payload});
        }
        std::optional<SaveAnswer> answer;
        std::optional<RecordSaveError> failure;
        try {
            answer = co_await self->guard(
                self->database_->saveRecords(zoneName, std::move(saves), pageLimits.payloadReadLimit));
        } catch (const RecordServerError& error) {
            failure = RecordSaveError{error.code(), error.what(), std::nullopt};
        }
        if (failure) reachable = false;
        for (std::size_t i = 0; i < records.size(); ++i) {
            SyncRecord& record = records[i];
            const RecordSaveOutcome* outcome =
                answer && i < answer->outcomes.size() && answer->outcomes[i].recordName == record.id().recordName
                    ? &answer->outcomes[i]
                    : nullptr;
            if (failure || !outcome) {
                result.failedRecordSaves.push_back(
                    {std::move(record),
                     failure.value_or(RecordSaveError{RecordErrorCode::internalError,
                                                      "The sync server did not answer for a record.", std::nullopt})});
                continue;
            }
            if (!outcome->failure) {
                record.setServerFields(answer->incarnation, outcome->changeTag);
                self->state_.removePendingRecordSave(record.id());
                result.savedRecords.push_back(std::move(record));
                continue;
            }
            RecordSaveError error{outcome->failure->code, outcome->failure->description, std::nullopt};
            if (const auto& stored = outcome->failure->serverRecord) {
                SyncRecord server(SyncRecordID{zoneName, stored->recordName}, stored->recordType);
                server.setServerFields(answer->incarnation, stored->changeTag);
                server.payload = stored->payload;
                if (server.payload && server.payload->size() > pageLimits.payloadReadLimit) {
                    server.payload->resize(pageLimits.payloadReadLimit);
                }
                error.serverRecord = std::move(server);
            }
            result.failedRecordSaves.push_back({std::move(record), std::move(error)});
        }
    }
    co_await report(self, RecordSyncEngineEvent::sentRecordZoneChanges(std::move(result)));
    co_await report(self, RecordSyncEngineEvent::stateUpdate(self->state_));
    co_return reachable;
}

void RecordSyncEngine::noticeArrived() {
    // A burst of notices before the fetch begins makes that one fetch.
    if (cancelled_ || automaticFetchQueued_) return;
    automaticFetchQueued_ = true;
    spawn(*scheduler_, automaticFetch(shared_from_this()));
}

Task<void> RecordSyncEngine::automaticFetch(std::shared_ptr<RecordSyncEngine> self) {
    try {
        co_await fetch(self, true);
    } catch (const std::exception&) {
        // Nobody waits for a fetch of its own: the next one tries again.
    }
}

} // namespace lorvo
