// SPDX-License-Identifier: MIT
#include "sync/MemoryRecordServer.h"

#include "base/UUID.h"

#include <algorithm>

namespace lorvo {
namespace {

// The text that goes with a code in both thrown errors and refused saves. A code without a
// sentence of its own falls to the default, which shows its number, so any code can be injected as
// a fault.
std::string describe(RecordErrorCode code) {
    switch (code) {
    case RecordErrorCode::networkUnavailable: return "The network is not available.";
    case RecordErrorCode::networkFailure: return "The connection to the sync server was lost.";
    case RecordErrorCode::serviceUnavailable: return "The sync server is not available.";
    case RecordErrorCode::requestRateLimited: return "The sync server asked to wait before trying again.";
    case RecordErrorCode::notAuthenticated: return "No account is signed in to the sync server.";
    case RecordErrorCode::unknownItem: return "The record does not exist on the sync server.";
    case RecordErrorCode::serverRecordChanged: return "The record was changed on the sync server.";
    case RecordErrorCode::zoneBusy: return "The sync server is busy.";
    case RecordErrorCode::zoneNotFound: return "The zone does not exist on the sync server.";
    case RecordErrorCode::accountTemporarilyUnavailable: return "The account is temporarily unavailable.";
    default: return "The sync server refused the request (error " + std::to_string(static_cast<int>(code)) + ").";
    }
}

} // namespace

// The passkey is private to the class, so outside code can only get a server here, already owned
// by a shared pointer. `connect` depends on that, as it calls `shared_from_this`.
std::shared_ptr<MemoryRecordServer> MemoryRecordServer::make(Scheduler& scheduler, std::string name) {
    return std::make_shared<MemoryRecordServer>(Passkey{}, scheduler, std::move(name));
}

MemoryRecordServer::MemoryRecordServer(Passkey, Scheduler& scheduler, std::string name)
    : scheduler_(&scheduler), name_(std::move(name)) {}

// Ownership runs one way: the connection keeps the server alive, while the server keeps only a
// weak pointer for its notices. A strong one here would make a cycle.
std::shared_ptr<MemoryRecordConnection> MemoryRecordServer::connect(std::string account, std::string space) {
    auto connection = std::make_shared<MemoryRecordConnection>(MemoryRecordConnection::Passkey{}, shared_from_this(),
                                                               std::move(account), std::move(space));
    // Pruning on each connect keeps the list from growing with connections that are gone; `notify`
    // merely skips those.
    std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
    connections_.push_back(connection);
    return connection;
}

void MemoryRecordServer::failSaves(std::string recordName, RecordErrorCode code, int times, bool withServerRecord) {
    // Faults are keyed by record name alone, so one applies in whichever account, namespace or
    // zone the name is saved next. A second call for the same name replaces the first, its
    // remaining count included.
    saveFaults_[std::move(recordName)] = SaveFault{code, times, withServerRecord};
}

// Looks up without creating, unlike `library`, so the const readers leave no empty library behind.
const MemoryRecordServer::Library* MemoryRecordServer::findLibrary(const std::string& space,
                                                                   const std::string& account) const {
    const auto found = libraries_.find({space, account});
    return found == libraries_.end() ? nullptr : &found->second;
}

// Answers an existing zone unchanged, so saving a zone twice keeps its incarnation and records. A
// zone made again after a deletion starts at sequence 0 under a new random incarnation, which is
// how a reader tells that its old position no longer applies.
MemoryRecordServer::Zone& MemoryRecordServer::makeZone(Library& library, const std::string& zoneName) {
    auto [zone, made] = library.zones.try_emplace(zoneName);
    if (made) zone->second.incarnation = UUID::random().uuidString();
    return zone->second;
}

// The one place where a record changes, deletions included. It keeps one `bySequence` key per
// record, that of its latest change. With a at 1 and b at 2, writing a again removes key 1 and
// adds 3, leaving {2: b, 3: a}. The sequence in the given entry is overwritten, which is why
// callers pass 0.
void MemoryRecordServer::write(Zone& zone, const std::string& recordName, Entry entry) {
    const auto existing = zone.records.find(recordName);
    // Has to run before the entry is replaced below, while the old sequence is still known. A key
    // left behind would report the record twice in one fetch.
    if (existing != zone.records.end()) zone.bySequence.erase(existing->second.sequence);
    entry.sequence = ++zone.lastSequence;
    zone.bySequence[entry.sequence] = recordName;
    zone.records[recordName] = std::move(entry);
}

StoredRecord MemoryRecordServer::stored(const std::string& recordName, const Entry& entry,
                                        std::size_t payloadReadLimit) {
    // An entry without a payload keeps this empty payload and length 0, which sets it apart from a
    // payload of zero bytes.
    StoredRecord record{recordName, entry.recordType, entry.changeTag, std::nullopt, 0};
    if (entry.payload) {
        // The length is that of the whole payload even when fewer bytes are copied: 10 bytes under
        // a limit of 4 give `payloadLength` 10 and 4 bytes, so the receiver can see that it was
        // cut.
        record.payloadLength = entry.payload->size();
        const std::size_t held = std::min(entry.payload->size(), payloadReadLimit);
        record.payload = Bytes(entry.payload->begin(), entry.payload->begin() + static_cast<std::ptrdiff_t>(held));
    }
    return record;
}

// Receivers are chosen now, by the account and namespace each connection has at this moment; a
// later `signIn` does not change who gets this notice. A null `from` leaves nobody out, as for
// changes made from outside.
void MemoryRecordServer::notify(const LibraryKey& key, const MemoryRecordConnection* from) {
    for (const auto& weak : connections_) {
        const auto connection = weak.lock();
        if (!connection || connection.get() == from) continue;
        if (connection->space_ != key.first || connection->account_ != key.second) continue;
        // The posted task captures the weak pointer, so a waiting notice does not keep a
        // connection alive, and one dropped before its turn is passed over.
        scheduler_->post([weak]() {
            if (const auto held = weak.lock()) held->deliverNotice();
        });
    }
}

void MemoryRecordServer::putRecord(const std::string& account, const std::string& zoneName,
                                   const std::string& recordName, const std::string& recordType,
                                   std::optional<Bytes> payload, const std::string& space) {
    Zone& zone = makeZone(library(space, account), zoneName);
    // Written without any check of change tags, so it replaces whatever is there, a deletion mark
    // included. A connection still holding the old tag has its next save refused.
    write(zone, recordName, Entry{recordType, nextTag(), std::move(payload), 0, false});
    notify({space, account}, nullptr);
}

void MemoryRecordServer::deleteRecord(const std::string& account, const std::string& zoneName,
                                      const std::string& recordName, const std::string& space) {
    Library& held = library(space, account);
    const auto zone = held.zones.find(zoneName);
    if (zone == held.zones.end()) return;
    const auto record = zone->second.records.find(recordName);
    // Deleting a missing or already deleted record changes nothing: no new sequence, no tag and no
    // notice.
    if (record == zone->second.records.end() || record->second.deleted) return;
    // The entry stays in the zone without a payload and moves to a new sequence, so a reader that
    // had already passed the record still learns of its deletion.
    write(zone->second, recordName, Entry{record->second.recordType, nextTag(), std::nullopt, 0, true});
    notify({space, account}, nullptr);
}

void MemoryRecordServer::deleteZone(const std::string& account, const std::string& zoneName, const std::string& space) {
    // The deletion marks go along with the zone, so readers learn of this from the missing zone or
    // a changed incarnation, not from record changes. Notice is given only if a zone was really
    // removed.
    if (library(space, account).zones.erase(zoneName) > 0) notify({space, account}, nullptr);
}

std::vector<StoredRecord> MemoryRecordServer::records(const std::string& account, const std::string& zoneName,
                                                      const std::string& space) const {
    std::vector<StoredRecord> live;
    const Library* held = findLibrary(space, account);
    if (!held) return live;
    const auto zone = held->zones.find(zoneName);
    if (zone == held->zones.end()) return live;
    for (const auto& [name, entry] : zone->second.records) {
        // `SIZE_MAX` as the read limit means that no payload is cut.
        if (!entry.deleted) live.push_back(stored(name, entry, SIZE_MAX));
    }
    return live;
}

std::optional<RecordZoneState> MemoryRecordServer::zone(const std::string& account, const std::string& zoneName,
                                                        const std::string& space) const {
    const Library* held = findLibrary(space, account);
    if (!held) return std::nullopt;
    const auto zone = held->zones.find(zoneName);
    if (zone == held->zones.end()) return std::nullopt;
    return RecordZoneState{zoneName, zone->second.incarnation, zone->second.lastSequence};
}

// ---- MemoryRecordConnection

MemoryRecordConnection::MemoryRecordConnection(Passkey, std::shared_ptr<MemoryRecordServer> server, std::string account,
                                               std::string space)
    : server_(std::move(server)), account_(std::move(account)), space_(std::move(space)) {}

// Resolved from the current account at each use, so a call that waited while `signIn` ran works on
// the new account's library. The library is created empty if it does not exist yet.
MemoryRecordServer::Library& MemoryRecordConnection::library() { return server_->library(space_, account_); }

// Lets the calls that are waiting go and stops holding new ones. The list is moved out first, so
// the loop walks its own copy and `held_` is already empty if `hold` is used again.
void MemoryRecordConnection::release() {
    holding_ = false;
    auto held = std::move(held_);
    held_.clear();
    for (const Completion<void>& call : held) call.resolve();
}

std::size_t MemoryRecordConnection::calls(MemoryRecordCall call) const {
    const auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
}

// The watcher and the returned handle share one state, and the watcher is skipped once that state
// is cancelled. Cancelled watchers stay in the list until the next call here removes them.
TimerHandle MemoryRecordConnection::watchChanges(std::function<void()> onNotice) {
    auto state = std::make_shared<TimerHandle::State>();
    std::erase_if(watchers_, [](const Watcher& watcher) { return watcher.state->cancelled; });
    watchers_.push_back(Watcher{state, std::move(onNotice)});
    return TimerHandle(state);
}

void MemoryRecordConnection::deliverNotice() {
    // A copy: a watcher may start or stop watching while it runs.
    const auto watchers = watchers_;
    for (const Watcher& watcher : watchers) {
        // The copied watchers still point to the shared state, so one cancelled by an earlier
        // watcher in this same round is not called. One added during the round waits for the next
        // notice.
        if (!watcher.state->cancelled) watcher.onNotice();
    }
}

// The request travels to the server: a turn of the main loop, then, while the
// test holds calls, until it lets them go. The waits hold the connection
// weakly, so a connection dropped with calls held ends them unanswered.
Task<void> MemoryRecordConnection::arrive(std::shared_ptr<MemoryRecordConnection> self, MemoryRecordCall call) {
    // Counted before any wait or failure, so `calls` includes calls that are still held and calls
    // that fail.
    ++self->calls_[call];
    // Fetched while `self` is still set, because the pointer is given up before the first wait.
    Scheduler& scheduler = *self->server_->scheduler_;
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    self.reset();
    co_await nextTurn(scheduler);
    if (const auto held = weak.lock(); held && held->holding_) {
        auto [answer, completion] = makeCompletion<void>(scheduler);
        held->held_.push_back(std::move(completion));
        co_await std::move(answer);
    }
    self = weak.lock();
    if (!self) throw RecordServerError(RecordErrorCode::networkFailure, describe(RecordErrorCode::networkFailure));
    // An injected failure comes before the checks below, so its code wins even when the connection
    // is also out of reach, and it applies to `account` as well. It is used once: the code is
    // copied, then the entry erased.
    if (const auto fault = self->failNext_.find(call); fault != self->failNext_.end()) {
        const RecordErrorCode code = fault->second;
        self->failNext_.erase(fault);
        throw RecordServerError(code, describe(code));
    }
    // For `account` an unreachable server or a missing sign-in is an answer and not an error, so
    // `accountTask` deals with both itself.
    if (call == MemoryRecordCall::account) co_return;
    // Reachability is tested before the sign-in, so a connection with both conditions reports the
    // network.
    if (!self->reachable_) {
        throw RecordServerError(RecordErrorCode::networkUnavailable, describe(RecordErrorCode::networkUnavailable));
    }
    if (self->status_ != AccountStatus::available) {
        throw RecordServerError(RecordErrorCode::notAuthenticated, describe(RecordErrorCode::notAuthenticated));
    }
}

// Like the other public calls, this passes a shared pointer to a static coroutine, whose frame
// owns its parameters. A member coroutine would keep only a plain `this` across its waits.
Task<ServerAccount> MemoryRecordConnection::account() { return accountTask(shared_from_this()); }

Task<ServerAccount> MemoryRecordConnection::accountTask(std::shared_ptr<MemoryRecordConnection> self) {
    // Taken before `self` is moved into `arrive`, which leaves it empty; the connection is looked
    // up again through this after the wait.
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    co_await arrive(std::move(self), MemoryRecordCall::account);
    self = weak.lock();
    // Unreachable is answered before the set status, so a signed-out connection without a network
    // reports `temporarilyUnavailable`. Account and server names are filled in only when the
    // account is available.
    if (!self->reachable_) co_return ServerAccount{AccountStatus::temporarilyUnavailable, "", ""};
    if (self->status_ != AccountStatus::available) co_return ServerAccount{self->status_, "", ""};
    co_return ServerAccount{AccountStatus::available, self->account_, self->server_->name_};
}

Task<std::vector<RecordZoneState>> MemoryRecordConnection::zones() { return zonesTask(shared_from_this()); }

Task<std::vector<RecordZoneState>> MemoryRecordConnection::zonesTask(std::shared_ptr<MemoryRecordConnection> self) {
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    co_await arrive(std::move(self), MemoryRecordCall::zones);
    self = weak.lock();
    std::vector<RecordZoneState> zones;
    for (const auto& [name, zone] : self->library().zones) {
        zones.push_back(RecordZoneState{name, zone.incarnation, zone.lastSequence});
    }
    co_return zones;
}

Task<RecordZoneState> MemoryRecordConnection::saveZone(std::string zoneName) {
    return saveZoneTask(shared_from_this(), std::move(zoneName));
}

Task<RecordZoneState> MemoryRecordConnection::saveZoneTask(std::shared_ptr<MemoryRecordConnection> self,
                                                           std::string zoneName) {
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    co_await arrive(std::move(self), MemoryRecordCall::saveZone);
    self = weak.lock();
    // Saving a zone that exists answers its present state, so the caller may receive a
    // `lastSequence` above 0. Other connections get no notice of a new zone.
    const MemoryRecordServer::Zone& zone = MemoryRecordServer::makeZone(self->library(), zoneName);
    co_return RecordZoneState{zoneName, zone.incarnation, zone.lastSequence};
}

Task<ChangePage> MemoryRecordConnection::fetchChanges(std::string zoneName, std::string incarnation,
                                                      std::int64_t afterSequence, FetchLimits limits) {
    return fetchTask(shared_from_this(), std::move(zoneName), std::move(incarnation), afterSequence, limits);
}

// Answers one page of changes after a position, oldest first. Each record appears at most once, at
// its latest change, since `bySequence` holds no earlier ones.
Task<ChangePage> MemoryRecordConnection::fetchTask(std::shared_ptr<MemoryRecordConnection> self, std::string zoneName,
                                                   std::string incarnation, std::int64_t afterSequence,
                                                   FetchLimits limits) {
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    co_await arrive(std::move(self), MemoryRecordCall::fetchChanges);
    self = weak.lock();
    const auto& zones = self->library().zones;
    const auto found = zones.find(zoneName);
    // A zone made anew under the same name counts as not found: its sequences began again, so the
    // caller's position would skip or mix up records.
    if (found == zones.end() || found->second.incarnation != incarnation) {
        throw RecordServerError(RecordErrorCode::zoneNotFound, describe(RecordErrorCode::zoneNotFound));
    }
    const MemoryRecordServer::Zone& zone = found->second;
    ChangePage page;
    std::size_t bytes = 0;
    for (auto next = zone.bySequence.upper_bound(afterSequence); next != zone.bySequence.end(); ++next) {
        const MemoryRecordServer::Entry& entry = zone.records.at(next->second);
        // Lengths first: no more than the read limit of a payload is ever copied.
        const std::size_t held = entry.payload ? std::min(entry.payload->size(), limits.payloadReadLimit) : 0;
        // The byte limit does not apply to the first change, so a payload larger than the limit
        // still goes through and the reader moves on. With a limit of 100 and two payloads of 60,
        // the first page takes one (60), sees that 120 is too much and sets `moreComing`.
        if (page.changes.size() == limits.maximumChanges ||
            (!page.changes.empty() && bytes + held > limits.maximumBytes)) {
            page.moreComing = true;
            break;
        }
        bytes += held;
        RecordChange change{next->first, next->second, std::nullopt};
        // A deletion mark goes out as a change without a record, which is how the reader tells it
        // from a save.
        if (!entry.deleted) change.record = MemoryRecordServer::stored(next->second, entry, limits.payloadReadLimit);
        page.changes.push_back(std::move(change));
    }
    // The position to pass as `afterSequence` for the next page. With nothing new it stays where
    // the caller was and does not fall back to 0.
    page.lastSequence = page.changes.empty() ? afterSequence : page.changes.back().sequence;
    co_return page;
}

Task<SaveAnswer> MemoryRecordConnection::saveRecords(std::string zoneName, std::vector<RecordSave> saves,
                                                     std::size_t payloadReadLimit) {
    return saveTask(shared_from_this(), std::move(zoneName), std::move(saves), payloadReadLimit);
}

// Decides each save by itself and in order: one refusal neither stops the rest nor undoes earlier
// ones, and `outcomes` has one entry per save in the same order. Only a missing zone fails the
// whole request. The incarnation in the answer tells the caller which zone took the records.
Task<SaveAnswer> MemoryRecordConnection::saveTask(std::shared_ptr<MemoryRecordConnection> self, std::string zoneName,
                                                  std::vector<RecordSave> saves, std::size_t payloadReadLimit) {
    const std::weak_ptr<MemoryRecordConnection> weak = self;
    co_await arrive(std::move(self), MemoryRecordCall::saveRecords);
    self = weak.lock();
    MemoryRecordServer& server = *self->server_;
    auto& zones = self->library().zones;
    const auto found = zones.find(zoneName);
    if (found == zones.end()) {
        throw RecordServerError(RecordErrorCode::zoneNotFound, describe(RecordErrorCode::zoneNotFound));
    }
    MemoryRecordServer::Zone& zone = found->second;
    SaveAnswer answer{zone.incarnation, {}};
    bool committed = false;
    for (RecordSave& save : saves) {
        RecordSaveOutcome outcome{save.recordName, "", std::nullopt};
        const auto existing = zone.records.find(save.recordName);
        // A deletion mark counts as no record. A save without a tag can therefore create the name
        // again, while one that still carries a tag gets `unknownItem`.
        const MemoryRecordServer::Entry* live =
            existing != zone.records.end() && !existing->second.deleted ? &existing->second : nullptr;
        const auto refuse = [&](RecordErrorCode code, bool withServerRecord) {
            outcome.failure = RecordSaveFailure{code, describe(code), std::nullopt};
            // The server's version is attached only to a conflict and only if a live record
            // exists, with its payload cut at the caller's read limit.
            if (code == RecordErrorCode::serverRecordChanged && withServerRecord && live) {
                outcome.failure->serverRecord = MemoryRecordServer::stored(save.recordName, *live, payloadReadLimit);
            }
        };
        // Injected faults are tested first and hide the tag rules, so the save is refused even
        // when its tag is right.
        if (const auto fault = server.saveFaults_.find(save.recordName); fault != server.saveFaults_.end()) {
            refuse(fault->second.code, fault->second.withServerRecord);
            // Counted down after use: with `times` 2 the first save leaves 1, the second leaves 0
            // and removes the fault, and the third follows the normal rules.
            if (--fault->second.times <= 0) server.saveFaults_.erase(fault);
        } else if (save.expectedChangeTag && !live) {
            refuse(RecordErrorCode::unknownItem, false);
        } else if (live && save.expectedChangeTag != live->changeTag) {
            // A stale tag, or no tag for a record that exists: the server's version wins.
            refuse(RecordErrorCode::serverRecordChanged, true);
        } else {
            // Each accepted save gets a fresh tag, which the caller has to send as
            // `expectedChangeTag` next time. The tag the record had before is stale from here on.
            outcome.changeTag = server.nextTag();
            MemoryRecordServer::write(
                zone, save.recordName,
                MemoryRecordServer::Entry{save.recordType, outcome.changeTag, std::move(save.payload), 0, false});
            committed = true;
        }
        answer.outcomes.push_back(std::move(outcome));
    }
    // Once per request, however many records it saved: three accepted saves count as one batch and
    // give one notice. A request with every save refused gives none. The saving connection is left
    // out, as it has the answer already.
    if (committed) {
        ++server.committedBatches_;
        server.notify({self->space_, self->account_}, self.get());
    }
    co_return answer;
}

} // namespace lorvo
