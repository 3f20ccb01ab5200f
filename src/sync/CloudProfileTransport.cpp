// SPDX-License-Identifier: MIT
#include "sync/CloudProfileTransport.h"

#include "base/Json.h"
#include "storage/ProfileSyncError.h"

#include <string_view>

namespace lorvo {

// Carries profile versions between the sync controller and a record server by way of a
// RecordSyncEngine. `start` builds the engine and must come before `fetchChanges` and `send`,
// which throw CancellationError without one. `send` puts its versions in `outgoing_` and raises
// `sendingEnabled_`; the engine then asks for a batch, which is built from those versions once
// account and permission have been checked. What the engine learns arrives in `handleEvent` and
// leaves as CloudProfileEvents through the event callback. `stop` lowers the flag, cancels running
// work and lets the engine go.
std::shared_ptr<CloudProfileTransport> CloudProfileTransport::make(Scheduler& scheduler,
                                                                   const RecordContainer& container,
                                                                   const std::string& containerIdentifier,
                                                                   EventCallback event, MaySendCallback maySend) {
    return std::make_shared<CloudProfileTransport>(Passkey{}, scheduler, container(containerIdentifier),
                                                   std::move(event), std::move(maySend));
}

// The operations call shared_from_this, so the object has to be owned by a shared_ptr from the
// start; `make` sees to that with make_shared.
CloudProfileTransport::CloudProfileTransport(Passkey, Scheduler& scheduler, std::shared_ptr<RecordServer> container,
                                             EventCallback event, MaySendCallback maySend)
    : scheduler_(&scheduler), container_(std::move(container)), event_(std::move(event)), maySend_(std::move(maySend)),
      cancellation_(scheduler) {}

ProfileSyncTransportFactory CloudProfileTransport::factory(Scheduler& scheduler, RecordContainer container,
                                                           std::string containerIdentifier) {
    // The scheduler is captured by reference and must outlive the returned factory and the
    // transports it makes. The container function and its identifier are owned by the lambda and
    // not used up by a call, so one factory can make several transports.
    return [&scheduler, container = std::move(container), containerIdentifier = std::move(containerIdentifier)](
               EventCallback event, MaySendCallback maySend) -> std::shared_ptr<ProfileSyncTransport> {
        return make(scheduler, container, containerIdentifier, std::move(event), std::move(maySend));
    };
}

// ---- Records

CloudProfileRecord CloudProfileTransport::profileRecord(const SyncRecord& record) {
    // The zone and the name identify a profile record: another zone, or a name that does not parse
    // as a UUID, throws. A wrong record type or an absent payload does not; such a record keeps
    // its id and system fields and gets an empty payload.
    if (record.id().zoneName != zoneName) throw ProfileSyncError::invalidDocument();
    const std::optional<UUID> id = UUID::parse(record.id().recordName);
    if (!id) throw ProfileSyncError::invalidDocument();
    Bytes payload;
    if (record.recordType() == recordType && record.payload) payload = *record.payload;
    return CloudProfileRecord{*id, std::move(payload), record.encodeSystemFields()};
}

Bytes CloudProfileTransport::encodeEngineState(const RecordSyncEngineState& state) {
    const std::string text = JsonText::encodeCompact(state.toJson());
    return Bytes(text.begin(), text.end());
}

// The inverse of encodeEngineState. The text is viewed in place, without a copy, so `data` must
// stay alive during the parse. Errors pass to the caller; startTask relies on that to leave the
// present engine alone.
RecordSyncEngineState CloudProfileTransport::decodeEngineState(const Bytes& data) {
    const Json json = JsonText::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return RecordSyncEngineState::fromJson(JsonReader(json));
}

// Builds the record to save for one profile. With system fields the save continues the server's
// version, without them it starts a new record under the profile's own id. Throws when the fields,
// the version or its size do not fit, and batchTask turns that into a failure report.
SyncRecord CloudProfileTransport::buildRecord(const UUID& id, const Outgoing& outgoing) const {
    const SyncRecordID expected = recordID(id);
    std::optional<SyncRecord> record;
    if (outgoing.systemFields) {
        record = SyncRecord::fromSystemFields(*outgoing.systemFields);
        // System fields carry their own record id. Without this test, fields filed under the wrong
        // profile would make this payload overwrite another profile's record.
        if (record->id() != expected) throw ProfileSyncError::invalidDocument();
    } else {
        record.emplace(expected, recordType);
    }
    outgoing.version.validate();
    Bytes payload = outgoing.version.encode();
    // The limit itself is still allowed; one byte more is refused here, before anything reaches
    // the server.
    if (payload.size() > maximumPayloadSize) throw ProfileSyncError::invalidDocument(tooLargeText);
    record->payload = std::move(payload);
    return std::move(*record);
}

// ---- Operations

Task<std::string> CloudProfileTransport::account() { return accountTask(shared_from_this()); }

// The coroutine is given a shared_ptr and not `this`, so the transport stays alive while it is
// suspended, even if the caller drops it. The other task functions here follow the same pattern.
// An undetermined or temporarily unavailable account throws CloudUnavailableError, while a missing
// or restricted one counts as a changed account.
Task<std::string> CloudProfileTransport::accountTask(std::shared_ptr<CloudProfileTransport> self) {
    const ServerAccount answer = co_await self->cancellation_.guard(self->container_->account());
    switch (answer.status) {
    case AccountStatus::couldNotDetermine:
    case AccountStatus::temporarilyUnavailable: throw CloudUnavailableError();
    case AccountStatus::available:
        // Set by the first successful answer and not replaced by later ones. batchTask compares
        // against it, so a switch of accounts in between stops the send.
        if (!self->firstAccount_) self->firstAccount_ = answer.identifier;
        co_return answer.identifier;
    case AccountStatus::noAccount:
    case AccountStatus::restricted: break;
    }
    throw ProfileSyncError::accountChanged();
}

Task<void> CloudProfileTransport::start(std::optional<Bytes> engineState) {
    return startTask(shared_from_this(), std::move(engineState));
}

Task<void> CloudProfileTransport::startTask(std::shared_ptr<CloudProfileTransport> self,
                                            std::optional<Bytes> engineState) {
    // Read before anything changes: a state that cannot be read keeps the engine there is.
    std::optional<RecordSyncEngineState> state;
    if (engineState) state = decodeEngineState(*engineState);
    RecordSyncEngineConfiguration configuration;
    configuration.database = self->container_;
    configuration.stateSerialization = std::move(state);
    // A weak reference, because the transport owns the engine: a strong one back would keep both
    // alive for good.
    configuration.delegate = self->weak_from_this();
    configuration.automaticallySync = self->automaticallySync_;
    // The earlier engine is released without its operations being cancelled:
    // one that runs finishes, and then the engine is gone with its notices.
    self->engine_ = RecordSyncEngine::make(*self->scheduler_, std::move(configuration));
    co_return;
}

Task<void> CloudProfileTransport::fetchChanges() { return fetchTask(shared_from_this()); }

Task<void> CloudProfileTransport::fetchTask(std::shared_ptr<CloudProfileTransport> self) {
    if (!self->engine_ || self->stopped_) throw CancellationError();
    // The local copy keeps this engine alive across the suspension, since `stop` or another
    // `start` may reset or replace `engine_` in the meantime.
    const std::shared_ptr<RecordSyncEngine> engine = self->engine_;
    co_await engine->fetchChanges();
}

Task<void> CloudProfileTransport::send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes> serverFields) {
    return sendTask(shared_from_this(), std::move(versions), std::move(serverFields));
}

Task<void> CloudProfileTransport::sendTask(std::shared_ptr<CloudProfileTransport> self,
                                           std::vector<SyncedProfile> versions, std::map<UUID, Bytes> serverFields) {
    if (!self->engine_ || self->stopped_) throw CancellationError();
    // The engine found now is the one this send uses, whatever `start` does meanwhile.
    const std::shared_ptr<RecordSyncEngine> engine = self->engine_;
    // `stop` can run while the permission is being asked for, which is why `stopped_` is tested
    // again right after. Up to that point nothing has been queued or changed, so a refusal leaves
    // `outgoing_` as it was.
    if (!co_await askMaySend(self)) throw CancellationError();
    if (self->stopped_) throw CancellationError();

    self->outgoing_.clear();
    for (SyncedProfile& version : versions) {
        // The id is copied first because the version is moved into the map below. If `versions`
        // names a profile twice, the later one wins.
        const UUID id = version.id;
        std::optional<Bytes> fields;
        if (const auto found = serverFields.find(id); found != serverFields.end()) fields = found->second;
        self->outgoing_.insert_or_assign(id, Outgoing{std::move(version), std::move(fields)});
    }
    // Must be raised before sendChanges: batchTask gives the engine nothing while the flag is
    // down.
    self->sendingEnabled_ = true;
    engine->state().addPendingZoneSave(self->zone_);
    // The engine's state holds only ids. The contents stay in `outgoing_` until batchTask builds
    // the records from it.
    for (const auto& [id, outgoing] : self->outgoing_) engine->state().addPendingRecordSave(self->recordID(id));

    // The exception is held back so that the flag goes down on success and on failure alike;
    // otherwise the engine's own attempts after a failed send would still get batches.
    std::exception_ptr failure;
    try {
        co_await engine->sendChanges();
    } catch (...) {
        failure = std::current_exception();
    }
    self->sendingEnabled_ = false;
    if (failure) std::rethrow_exception(failure);
}

// The flags are set before anything is cancelled, so a task that the cancellation resumes already
// finds the transport stopped. A `send` still waiting on its engine holds its own reference, so
// resetting `engine_` does not destroy that engine under it.
void CloudProfileTransport::stop() {
    sendingEnabled_ = false;
    stopped_ = true;
    cancellation_.cancel();
    if (engine_) engine_->cancelOperations();
    engine_.reset();
    outgoing_.clear();
}

// ---- Reports

Task<void> CloudProfileTransport::report(std::shared_ptr<CloudProfileTransport> self, CloudProfileEvent event) {
    if (!self->event_) co_return;
    co_await self->event_(std::move(event));
}

Task<bool> CloudProfileTransport::askMaySend(std::shared_ptr<CloudProfileTransport> self) {
    // Without a callback nobody can grant permission, so the answer is no and `send` ends in
    // CancellationError.
    if (!self->maySend_) co_return false;
    co_return co_await self->cancellation_.guard(self->maySend_());
}

// ---- The engine's delegate

Task<void> CloudProfileTransport::handleEvent(RecordSyncEngineEvent event, std::shared_ptr<RecordSyncEngine> engine) {
    return handleEventTask(shared_from_this(), std::move(event), std::move(engine));
}

// Translates one engine event into reports for the controller. Events after a stop are dropped.
// Where an event ends sending, the flag goes down before the report is awaited, so a batch
// requested while the controller is still handling the report gets nothing.
Task<void> CloudProfileTransport::handleEventTask(std::shared_ptr<CloudProfileTransport> self,
                                                  RecordSyncEngineEvent event,
                                                  std::shared_ptr<RecordSyncEngine> engine) {
    if (self->stopped_) co_return;
    switch (event.kind()) {
    case RecordSyncEngineEvent::Case::stateUpdate: {
        // A catch handler may not contain co_await, so the message is carried out of it and
        // reported afterwards. The same pattern recurs in handleSent and batchTask.
        Bytes data;
        std::string problem;
        try {
            data = encodeEngineState(event.asStateUpdate()->stateSerialization);
        } catch (const std::exception& error) {
            problem = error.what();
        }
        if (!problem.empty()) {
            self->sendingEnabled_ = false;
            co_await report(self, CloudProfileEvent::failure(std::move(problem)));
        } else {
            co_await report(self, CloudProfileEvent::state(std::move(data)));
        }
        co_return;
    }
    case RecordSyncEngineEvent::Case::accountChange:
        self->sendingEnabled_ = false;
        co_await report(self, CloudProfileEvent::accountChanged());
        co_return;
    case RecordSyncEngineEvent::Case::fetchedDatabaseChanges:
        for (const std::string& deleted : event.asFetchedDatabaseChanges()->deletions) {
            // Deletions of other zones are ignored. Losing the profile zone is reported once as a
            // failure.
            if (deleted != self->zone_) continue;
            self->sendingEnabled_ = false;
            co_await report(self, CloudProfileEvent::failure(zoneRemovedText));
            co_return;
        }
        co_return;
    case RecordSyncEngineEvent::Case::fetchedRecordZoneChanges: {
        const auto& changes = *event.asFetchedRecordZoneChanges();
        // Deletions are looked at before modifications: if one record of the profile zone was
        // deleted, the event ends in a failure and the records changed along with it are not
        // reported.
        for (const SyncRecordID& deleted : changes.deletions) {
            if (deleted.zoneName != self->zone_) continue;
            self->sendingEnabled_ = false;
            co_await report(self, CloudProfileEvent::failure(recordsRemovedText));
            co_return;
        }
        std::vector<CloudProfileRecord> received;
        received.reserve(changes.modifications.size());
        for (const SyncRecord& record : changes.modifications) {
            try {
                received.push_back(profileRecord(record));
            } catch (const ProfileSyncError&) {
                // Not a profile record: nothing this program can use or show.
            }
        }
        co_await report(self, CloudProfileEvent::received(std::move(received)));
        co_return;
    }
    case RecordSyncEngineEvent::Case::sentRecordZoneChanges: {
        RecordSyncEngineEvent::SentRecordZoneChanges sent = *event.asSentRecordZoneChanges();
        co_await handleSent(self, std::move(sent), std::move(engine));
        co_return;
    }
    }
}

// Reports the outcome of one batch: first the saved records together, then each failed save by
// itself, in order. A saved record that cannot be read as a profile record turns the whole outcome
// into a failure, with neither the other saved records nor the failed saves reported. A fetch, in
// contrast, just skips such a record.
Task<void> CloudProfileTransport::handleSent(std::shared_ptr<CloudProfileTransport> self,
                                             RecordSyncEngineEvent::SentRecordZoneChanges sent,
                                             std::shared_ptr<RecordSyncEngine> engine) {
    std::vector<CloudProfileRecord> saved;
    saved.reserve(sent.savedRecords.size());
    std::string refused;
    for (const SyncRecord& record : sent.savedRecords) {
        try {
            saved.push_back(profileRecord(record));
        } catch (const ProfileSyncError& error) {
            refused = error.what();
            break;
        }
    }
    if (!refused.empty()) {
        self->sendingEnabled_ = false;
        co_await report(self, CloudProfileEvent::failure(std::move(refused)));
        co_return;
    }
    co_await report(self, CloudProfileEvent::saved(std::move(saved)));

    for (const FailedRecordSave& failed : sent.failedRecordSaves) {
        // A stop while an earlier report was handled: the rest is nobody's business.
        if (self->stopped_) co_return;
        const RecordSaveError& error = failed.error;
        // A conflict that comes without the server's record does not enter this branch; it falls
        // to the default case below and is reported as a failure.
        if (error.code == RecordErrorCode::serverRecordChanged && error.serverRecord) {
            // The server's version goes to the controller, which decides; the
            // engine must not send this save again on its own.
            engine->state().removePendingRecordSave(failed.record.id());
            std::optional<CloudProfileRecord> server;
            std::string problem;
            try {
                server = profileRecord(*error.serverRecord);
            } catch (const ProfileSyncError& conversion) {
                problem = conversion.what();
            }
            if (!server) {
                self->sendingEnabled_ = false;
                co_await report(self, CloudProfileEvent::failure(std::move(problem)));
                co_return;
            }
            std::vector<CloudProfileRecord> one;
            one.push_back(std::move(*server));
            co_await report(self, CloudProfileEvent::received(std::move(one)));
            continue;
        }
        // Conditions that may pass are reported as waiting, any other code as a failure. Neither
        // lowers the flag or ends the loop, so with three failed saves there can be three reports.
        switch (error.code) {
        case RecordErrorCode::networkUnavailable:
        case RecordErrorCode::networkFailure:
        case RecordErrorCode::serviceUnavailable:
        case RecordErrorCode::requestRateLimited:
        case RecordErrorCode::zoneBusy:
        case RecordErrorCode::accountTemporarilyUnavailable:
            co_await report(self, CloudProfileEvent::waiting(waitingText));
            break;
        default:
            co_await report(self, CloudProfileEvent::failure(saveFailedPrefix + error.description + saveFailedSuffix));
            break;
        }
    }
}

Task<std::optional<RecordZoneChangeBatch>>
CloudProfileTransport::nextRecordZoneChangeBatch(SendChangesContext context, std::shared_ptr<RecordSyncEngine> engine) {
    return batchTask(shared_from_this(), std::move(context), std::move(engine));
}

// Answers the engine's request for records to save. The checks run in the order flag, permission,
// account, permission again; no record is built before all have passed. A first refusal or a
// cancellation gives no batch and no report, while later trouble lowers the flag and is reported.
Task<std::optional<RecordZoneChangeBatch>> CloudProfileTransport::batchTask(std::shared_ptr<CloudProfileTransport> self,
                                                                            SendChangesContext context,
                                                                            std::shared_ptr<RecordSyncEngine> engine) {
    // Outside a send the engine's own attempts cost this one test.
    if (self->stopped_ || !self->sendingEnabled_) co_return std::nullopt;
    try {
        if (!co_await askMaySend(self)) co_return std::nullopt;
    } catch (const CancellationError&) {
        co_return std::nullopt;
    }

    // The account, and may-send again: a failure here is reported, also after a
    // stop that came while the account was asked for.
    std::optional<CloudProfileEvent> refusal;
    try {
        std::string current = co_await accountTask(self);
        // If no account was known before, accountTask has just stored this answer as the first one
        // and the comparison holds. The stop test is needed because `stop` may have run during the
        // wait.
        if (self->stopped_ || current != self->firstAccount_) throw ProfileSyncError::accountChanged();
        if (!co_await askMaySend(self)) throw ProfileSyncError::accountChanged();
    } catch (const ProfileSyncError& error) {
        refusal = CloudProfileEvent::failure(error.what());
    } catch (const std::exception& error) {
        // After a stop, an error such as a cancelled account request is reported as a changed
        // account and not as a passing condition, since this transport will not go on.
        if (self->stopped_) {
            refusal = CloudProfileEvent::failure(ProfileSyncError::accountChanged().what());
        } else {
            refusal = CloudProfileEvent::waiting(error.what());
        }
    }
    if (refusal) {
        self->sendingEnabled_ = false;
        co_await report(self, std::move(*refusal));
        co_return std::nullopt;
    }

    std::vector<SyncRecordID> pending;
    for (const SyncRecordID& id : engine->state().pendingRecordSaves) {
        // The context says which records this round of sending covers; other pending saves stay
        // queued in the engine's state.
        if (context.contains(id)) pending.push_back(id);
    }

    // The records are built up front, so one profile that cannot be built stops the whole batch
    // instead of being left out unnoticed. The provider below shares ownership of the table and no
    // longer depends on `outgoing_`, which a later `send` or `stop` clears. With A and B in the
    // table and A and C pending, A is sent, C is dropped from the engine's state, and B is not
    // asked for.
    auto table = std::make_shared<std::map<SyncRecordID, SyncRecord>>();
    std::string problem;
    try {
        for (const auto& [id, outgoing] : self->outgoing_)
            table->emplace(self->recordID(id), self->buildRecord(id, outgoing));
    } catch (const std::exception& error) {
        problem = error.what();
        // An empty text means success in the test below, so an error without a message needs a
        // substitute.
        if (problem.empty()) problem = ProfileSyncError::invalidDocument().what();
    }
    if (!problem.empty()) {
        self->sendingEnabled_ = false;
        co_await report(self, CloudProfileEvent::failure(std::move(problem)));
        co_return std::nullopt;
    }

    // A pending save of a profile outside this send is left over from an
    // earlier one: it leaves the engine's state, and goes out with a later
    // send that names it again.
    RecordSyncEngine* const calling = engine.get();
    // The provider holds the engine by plain pointer and does not extend its life, so it must run
    // only while that engine exists.
    co_return RecordZoneChangeBatch::make(pending,
                                          [table, calling](const SyncRecordID& id) -> std::optional<SyncRecord> {
                                              const auto found = table->find(id);
                                              if (found == table->end()) {
                                                  calling->state().removePendingRecordSave(id);
                                                  return std::nullopt;
                                              }
                                              return found->second;
                                          });
}

} // namespace lorvo
