// SPDX-License-Identifier: MIT
#include "sync/ProfileSyncController.h"

#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileSyncError.h"
#include "sync/CloudProfileRecords.h"

#include <algorithm>
#include <set>
#include <utility>

namespace lorvo {
namespace {

// Keeps the stored profiles in step with a remote library reached through a transport, first in a
// review that the user confirms, then in repeated sessions. A review holds the fetched records in
// memory until confirmReview commits them; a session fetches, merges into the store and sends what
// is pending. Records, acknowledgements and engine state arrive as events through handleTask, not
// as results of the calls. The tasks hold a weak link and a generation token and check them again
// after waiting, and stop() renews the token so that leftover work is ignored. State is changed on
// a copy and committed whole.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "The operation could not be completed.";
    }
}

// An exception_ptr shows its type only by being rethrown, so the catch order does the test; types
// derived from ProfileSyncError match too. The pointer must not be null. The answer decides
// whether a failure blocks sync or is left to the timers.
bool isProfileSyncError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProfileSyncError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The texts the quarantine puts on the page, which it may replace as it learns more.
bool isQuarantineMessage(const std::string& message) {
    // The fixed text has to match whole, the misnamed text only by its start, since the rest of it
    // changes with the record it describes.
    return message == ProfileSyncController::quarantinedText ||
           message.starts_with(ProfileSyncController::misnamedPrefix);
}

} // namespace

std::string_view statusName(ProfileSyncController::Status status) {
    using Status = ProfileSyncController::Status;
    switch (status) {
    case Status::off: return "off";
    case Status::unavailable: return "unavailable";
    case Status::checking: return "checking";
    case Status::reviewing: return "reviewing";
    case Status::syncing: return "syncing";
    case Status::current: return "current";
    case Status::waiting: return "waiting";
    case Status::attention: return "attention";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can point out a newly added status without a name.
    return "off";
}

ProfileSyncController::ProfileSyncController(Scheduler& scheduler, std::shared_ptr<SQLiteProfileStore> store,
                                             ProfileSyncTransportFactory factory, std::shared_ptr<Log> log)
    : scheduler_(scheduler), log_(std::move(log), std::string(logCategory)), store_(std::move(store)),
      factory_(std::move(factory)) {
    // The store is shared and may outlive the controller, so its handler holds a weak link and
    // does nothing once the controller is gone.
    if (store_) {
        store_->onSyncChange = [weak = Weak(self_)] {
            if (auto* self = lock(weak)) self->syncStateChanged();
        };
    }
    refresh();
}

ProfileSyncController::~ProfileSyncController() {
    // Nothing handed out may reach a controller that is going; the transport
    // is shut down like any other.
    self_.end();
    // Both timers and the task are cancelled by hand here rather than through stop(), which would
    // also call changed() and so notify observers from a destructor.
    retryTimer_.cancel();
    quickRetry_.cancel();
    if (work_) work_->cancel();
    if (auto transport = std::exchange(transport_, nullptr)) {
        // The posted closure owns the transport, which keeps it alive until its stop() has run,
        // after this controller is gone.
        scheduler_.post([transport] { transport->stop(); });
    }
}

// The pointer is good only until the next suspension, because the controller may be destroyed
// while a task waits. Tasks therefore lock again after a co_await instead of keeping the result.
ProfileSyncController* ProfileSyncController::lock(const Weak& weak) {
    const auto held = weak.lock();
    return held ? *held : nullptr;
}

bool ProfileSyncController::isBusy() const {
    // A task that its awaited party let go without resuming is gone as well:
    // it must not hold sync up for good.
    return work_ && !work_->isDone();
}

void ProfileSyncController::changed() {
    if (onChange) onChange();
    observers_.notify();
}

void ProfileSyncController::setStatus(Status status, std::optional<std::string> message) {
    // Status and message are both set before observers run, so they see a matching pair. Passing
    // nullopt clears an earlier message, which refresh() by itself does not do.
    status_ = status;
    message_ = std::move(message);
    changed();
}

// ---------------------------------------------------------------- lifecycle

void ProfileSyncController::refresh() {
    // Derives the published fields from the stored state. The order of the branches below is their
    // priority: a blocked connection hides conflicts, and conflicts hide waiting changes. When no
    // branch applies, the status stays, so a running session keeps showing syncing.
    const ProfileSyncState* current = state();
    conflicts_.clear();
    if (current) {
        // The table is keyed by UUID, which orders as the ids' upper-case text.
        for (const auto& [id, conflict] : current->conflicts) conflicts_.push_back(conflict);
    }
    lastSyncedAt_ = current ? current->lastSyncedAt : std::nullopt;
    hasDeferredChanges_ = current && !current->incoming.empty();

    if (!store_ || !factory_) {
        status_ = Status::unavailable;
    } else if (connectionBlocked_) {
        status_ = Status::attention;
    } else if (!current->enabled && !reviewing_) {
        status_ = Status::off;
    } else if (!conflicts_.empty() || !current->quarantined.empty()) {
        status_ = Status::attention;
        // Another message, such as an error text, is left in place; only an empty one or an
        // earlier quarantine text is replaced.
        if (!current->quarantined.empty() && (!message_ || isQuarantineMessage(*message_)))
            message_ = quarantineMessage(*current);
    } else if (status_ == Status::current && !current->pending.empty()) {
        // An edit after a finished session lands here: the status was current, pending now holds
        // the edit, and so the page shows waiting.
        status_ = Status::waiting;
    }
    changed();
}

void ProfileSyncController::noteMisnamed(ProfileSyncState::MisnamedRecords misnamed) {
    for (auto& [id, error] : misnamed) misnamed_.insert_or_assign(id, std::move(error));
}

std::string ProfileSyncController::quarantineMessage(const ProfileSyncState& state) {
    // Entries whose record has left the quarantine are dropped first, so the text cannot name a
    // record that is already resolved. Of those left, the first in map order is described.
    std::erase_if(misnamed_, [&state](const auto& entry) { return !state.quarantined.contains(entry.first); });
    if (misnamed_.empty()) return quarantinedText;
    return misnamedPrefix + misnamed_.begin()->second.description() + misnamedSuffix;
}

void ProfileSyncController::start() {
    // A second start() leaves the running timer alone, so ticks do not double.
    if (retryTimer_.isActive()) return;
    retryTimer_ = scheduler_.scheduleRepeating(retryInterval, [weak = Weak(self_)] {
        // While blocked, a tick does nothing at all, unless the user has
        // chosen another server meanwhile.
        auto* self = lock(weak);
        if (!self || self->serverSettingMayHaveChanged()) return;
        if (!self->connectionBlocked_) self->syncNow();
    });
    syncNow();
}

void ProfileSyncController::cancelRetryTimer() { retryTimer_.cancel(); }

bool ProfileSyncController::readSettingAgain() {
    // Reading also stores the value, so a change is reported once. With readings a, b, b the
    // results are false, true, false: the first has nothing to be compared with, and the third
    // equals the second.
    if (!readServerSetting) return false;
    std::optional<std::string> setting = readServerSetting();
    const bool differs = lastSetting_ && *lastSetting_ != setting;
    lastSetting_ = std::move(setting);
    return differs;
}

bool ProfileSyncController::serverSettingMayHaveChanged() {
    // The return value tells the timer tick that a changed setting was dealt with here, so that it
    // does not start a session of its own on top.
    if (!readSettingAgain()) return false;
    if (!store_ || !factory_) {
        changed();
    } else if (reviewing_) {
        // A review of the server that was named before shows the wrong library.
        connect();
    } else if (isEnabled()) {
        // sessionTask reuses a transport that is still there, and syncNow() backs off while a task
        // runs. Both have to be cleared before the session for the new setting.
        stop();
        connectionBlocked_ = false;
        syncNow();
    } else {
        refresh();
    }
    return true;
}

void ProfileSyncController::retrySoonWhenChangesWait() {
    // Runs after stop(), which has cleared reviewing_ and cancelled the earlier quick retry. With
    // a first delay d the waits are d, 2d, 4d and so on; once the next one would reach
    // retryInterval, the repeating timer is left to do the work. Only a completed session sets the
    // delay back.
    if (!isEnabled() || reviewing_ || connectionBlocked_ || !hasSendableRecords() || nextQuickRetry_ >= retryInterval) {
        return;
    }
    const Duration delay = nextQuickRetry_;
    nextQuickRetry_ *= 2;
    quickRetry_ = scheduler_.schedule(delay, [weak = Weak(self_)] {
        auto* self = lock(weak);
        if (self && !self->connectionBlocked_ && !self->isBusy()) self->syncNow();
    });
}

void ProfileSyncController::stop() {
    // Renewed before anything else, so callbacks and tasks that carry the old token find
    // themselves out of date. The repeating timer, status_ and connectionBlocked_ are left alone;
    // callers set the latter two as their case needs.
    generation_ = UUID::random();
    quickRetry_.cancel();
    if (work_) work_->cancel();
    work_.reset();
    reviewing_ = false;
    // The fetched records go with the review, so confirmReview() must have committed them before
    // it calls stop().
    preview_.reset();
    reviewAccount_.reset();
    reviewRecords_.clear();
    reviewEngineState_.reset();
    if (auto transport = std::exchange(transport_, nullptr)) {
        // Nobody waits for the shutdown; whatever it still reports is stale.
        scheduler_.post([transport] { transport->stop(); });
    }
    changed();
}

std::shared_ptr<ProfileSyncTransport> ProfileSyncController::makeTransport(const UUID& token) {
    const Weak weak = self_;
    // The callbacks carry a weak link and the token by value, so the transport does not keep the
    // controller alive. The tasks also take their arguments by value, which puts them in the
    // coroutine frame, where they outlive the callback's call.
    ProfileSyncTransport::EventCallback event = [weak, token](CloudProfileEvent reported) {
        return handleTask(weak, token, std::move(reported));
    };
    ProfileSyncTransport::MaySendCallback maySend = [weak, token] { return maySendTask(weak, token); };
    return factory_(std::move(event), std::move(maySend));
}

Task<bool> ProfileSyncController::maySendTask(Weak weak, UUID token) {
    auto* self = lock(weak);
    co_return self && self->maySend(token);
}

// A review is never allowed to send, even if sync was already on when it began.
bool ProfileSyncController::maySend(const UUID& token) const { return isCurrent(token) && isEnabled() && !reviewing_; }

// ---------------------------------------------------------------- connecting

void ProfileSyncController::connect() {
    if (!store_ || !factory_) {
        status_ = Status::unavailable;
        changed();
        return;
    }
    // Takes note of the present setting, so that the next timer tick does not see it as a change
    // and start the review over.
    readSettingAgain();
    // Nothing to review before a server is chosen; the sync page says so.
    if (!isServerChosen()) {
        refresh();
        return;
    }
    // stop() has to come first: it clears reviewing_ and renews the generation that the new
    // transport and task are given below.
    stop();
    reviewing_ = true;
    connectionBlocked_ = false;
    setStatus(Status::checking, std::nullopt);
    transport_ = makeTransport(generation_);
    work_ = spawn(scheduler_, reviewTask(self_, generation_, transport_));
}

Task<void> ProfileSyncController::reviewTask(Weak weak, UUID token, std::shared_ptr<ProfileSyncTransport> transport) {
    if (!lock(weak)) co_return;
    try {
        std::string account = co_await transport->account();
        {
            auto* self = lock(weak);
            if (!self || !self->isCurrent(token)) co_return;
            // Set before start(), because records that arrive during the fetch are checked against
            // reviewAccount_ in handleTask; without it they would count as coming from a changed
            // account.
            self->reviewAccount_ = std::move(account);
        }
        // The review always reads the whole library, never from the stored engine state.
        co_await transport->start(std::nullopt);
        // The records do not come back from this call. They arrive as events and gather in
        // reviewRecords_, from which finishReview() then works.
        co_await transport->fetchChanges();
        auto* self = lock(weak);
        if (!self || !self->isCurrent(token)) co_return;
        self->finishReview();
    } catch (...) {
        auto* self = lock(weak);
        if (self) self->reviewFailed(token, std::current_exception());
    }
    auto* self = lock(weak);
    // Reached after success and after a failed review alike, as reviewFailed() does not stop the
    // generation. Dropping the finished task and notifying lets observers see that the controller
    // is no longer busy.
    if (self && self->isCurrent(token)) {
        self->work_.reset();
        self->changed();
    }
}

void ProfileSyncController::finishReview() {
    // A trial run on a copy that is never committed. It takes the same merging steps as
    // confirmReview(), so a change to one usually belongs in the other as well. Unlike there, no
    // profile is held back, and the preview shows the full result.
    ProfileSyncState copy = store_->state();
    copy.incoming.clear();
    copy.conflicts.clear();
    copy.switchAccount(*reviewAccount_);
    std::set<UUID> held;
    for (const CloudProfileRecord& record : reviewRecords_) held.insert(record.id);
    copy.pruneUnknownRecords(held);
    noteMisnamed(CloudProfileRecords::receiveRecords(reviewRecords_, copy, &log_));
    copy.applyIncoming(std::nullopt, wallClock(scheduler_));

    std::vector<std::string> names;
    for (const Profile& profile : copy.snapshot.profiles) names.push_back(profile.name);
    preview_ = std::move(names);
    std::string summary =
        copy.conflicts.empty() ? combinedText : std::to_string(copy.conflicts.size()) + conflictCountSuffix;
    // Compared with the store, since the copy has already been switched to the new account. With
    // two conflicts the summary is "2" followed by the suffix, but a different stored account
    // replaces that text altogether.
    const std::optional<std::string>& storedAccount = store_->state().accountID;
    if (storedAccount && *storedAccount != *reviewAccount_) summary = differentAccountText;
    setStatus(Status::reviewing, std::move(summary));
}

void ProfileSyncController::reviewFailed(const UUID& token, const std::exception_ptr& error) {
    if (!isCurrent(token)) return;
    // The review stays open: a new connect starts it again, cancel leaves it.
    setStatus(Status::attention, describe(error));
}

void ProfileSyncController::confirmReview() {
    if (!reviewing_ || !preview_ || !reviewAccount_ || !store_) return;
    try {
        ProfileSyncState copy = store_->state();
        // Each local profile goes into the history before the merge, which may replace or remove
        // it.
        for (const Profile& profile : copy.snapshot.profiles) copy.appendHistory(profile, now());
        copy.switchAccount(*reviewAccount_);
        copy.enabled = true;
        copy.incoming.clear();
        copy.conflicts.clear();
        std::set<UUID> held;
        for (const CloudProfileRecord& record : reviewRecords_) held.insert(record.id);
        copy.pruneUnknownRecords(held);
        noteMisnamed(CloudProfileRecords::receiveRecords(reviewRecords_, copy, &log_));
        // Committed together with the records it was reported with. If no state event came during
        // the review this is empty, and the next session starts its transport without one.
        copy.engineState = reviewEngineState_;
        // The selected profile may be held back here if changes cannot be applied at the moment.
        copy.applyIncoming(heldProfile(copy), wallClock(scheduler_));
        store_->commit(std::move(copy));
    } catch (...) {
        // The store keeps its state and the review stays open with its preview.
        setStatus(Status::attention, describe(std::current_exception()));
        return;
    }
    // syncNow() does nothing while reviewing_ is set, so the review has to be closed first.
    stop();
    syncNow();
}

void ProfileSyncController::cancelReview() {
    // The review's own records were not stored, so dropping them is enough. If sync was on before
    // the review, a normal session takes over again.
    stop();
    connectionBlocked_ = false;
    refresh();
    if (isEnabled()) syncNow();
}

void ProfileSyncController::turnOff() {
    stop();
    connectionBlocked_ = false;
    if (store_) {
        ProfileSyncState copy = store_->state();
        // Only the flag changes. The account, the engine state and the pending records stay in the
        // store.
        copy.enabled = false;
        try {
            store_->commit(std::move(copy));
        } catch (...) {
            setStatus(Status::attention, describe(std::current_exception()));
            return;
        }
    }
    setStatus(Status::off, std::nullopt);
}

// ---------------------------------------------------------------- sessions

void ProfileSyncController::syncNow() {
    // One task at a time: a call during a session, a review or the delay of a follow-up only
    // refreshes the published fields.
    if (isBusy() || !store_ || !store_->state().enabled || reviewing_ || !factory_) {
        refresh();
        return;
    }
    connectionBlocked_ = false;
    setStatus(Status::syncing, std::nullopt);
    // Remembers which revision of each record was pending at the start, so completeSession() can
    // tell later edits from records that were merely left over.
    std::map<UUID, UUID> startingRevisions;
    for (const auto& [id, record] : store_->state().pending) startingRevisions.emplace(id, record.revision);
    work_ = spawn(scheduler_, sessionTask(self_, generation_, std::move(startingRevisions)));
}

Task<void> ProfileSyncController::sessionTask(Weak weak, UUID token, std::map<UUID, UUID> startingRevisions) {
    try {
        std::shared_ptr<ProfileSyncTransport> transport;
        {
            auto* self = lock(weak);
            if (!self || !self->isCurrent(token)) co_return;
            transport = self->transport_;
        }
        if (!transport) {
            // A transport kept from an earlier session goes on running without
            // a new account check or start.
            {
                auto* self = lock(weak);
                // Nothing has suspended since the check above, so the controller is still there.
                transport = self->makeTransport(token);
                self->transport_ = transport;
            }
            const std::string account = co_await transport->account();
            std::optional<Bytes> engineState;
            {
                auto* self = lock(weak);
                if (!self || !self->isCurrent(token)) co_return;
                // Checked before the transport starts, so that stored engine state is not handed
                // to a session under another account. A mismatch throws and ends in
                // sessionFailed() as a blocking error.
                self->checkSessionAccount(account);
                engineState = self->store_->state().engineState;
            }
            co_await transport->start(std::move(engineState));
        }
        // Received records reach the store through handleTask while this waits; applyAndCollect()
        // then works from the stored state.
        co_await transport->fetchChanges();
        Outgoing outgoing;
        {
            auto* self = lock(weak);
            if (!self || !self->isCurrent(token) || !self->isEnabled()) co_return;
            outgoing = self->applyAndCollect();
        }
        if (!outgoing.versions.empty()) {
            co_await transport->send(std::move(outgoing.versions), std::move(outgoing.serverFields));
            auto* self = lock(weak);
            if (!self || !self->isCurrent(token) || !self->isEnabled()) co_return;
        }
        auto* self = lock(weak);
        if (!self || !self->isCurrent(token)) co_return;
        self->completeSession(startingRevisions);
    } catch (...) {
        if (auto* self = lock(weak)) self->sessionFailed(token, std::current_exception());
    }
}

void ProfileSyncController::checkSessionAccount(const std::string& account) const {
    const std::optional<std::string>& stored = store_->state().accountID;
    // Having no stored account counts as a mismatch too.
    if (!stored || *stored != account) throw ProfileSyncError::accountChanged();
}

ProfileSyncController::Outgoing ProfileSyncController::applyAndCollect() {
    applyIncomingChanges();
    const ProfileSyncState& current = store_->state();
    Outgoing outgoing;
    // Records with a conflict, an unapplied incoming version or a quarantine entry are passed over
    // but stay pending. With A, B and C pending and a conflict on B, A and C are sent, and the
    // session ends as waiting because of B.
    for (const auto& [id, record] : current.pending) {
        if (current.conflicts.contains(id) || current.incoming.contains(id) || current.quarantined.contains(id)) {
            continue;
        }
        outgoing.versions.push_back(record);
    }
    if (!outgoing.versions.empty()) outgoing.serverFields = current.serverFields;
    return outgoing;
}

void ProfileSyncController::completeSession(const std::map<UUID, UUID>& startingRevisions) {
    // The server answered: a later failure starts its quick retries over.
    nextQuickRetry_ = firstQuickRetry;
    const ProfileSyncState& current = store_->state();
    // The time of the last sync moves only when nothing at all is left over.
    if (!current.pending.empty() || !current.incoming.empty() || !current.conflicts.empty() ||
        !current.quarantined.empty()) {
        status_ = Status::waiting;
    } else {
        ProfileSyncState copy = current;
        copy.lastSyncedAt = now();
        store_->commit(std::move(copy));
        status_ = Status::current;
    }
    // This still runs inside the session's task, so isBusy() would be true and syncStateChanged()
    // below would refuse the follow-up if work_ were kept.
    work_.reset();
    refresh();
    // Local changes made while the session ran go out in a follow-up.
    for (const auto& [id, record] : store_->state().pending) {
        // A record that was pending as r1 and is now r2 was edited meanwhile and gets a follow-up.
        // One still at r1 was held back or not acknowledged, and starting again for it at once
        // could go round without end.
        const auto started = startingRevisions.find(id);
        if (started == startingRevisions.end() || started->second != record.revision) {
            syncStateChanged();
            break;
        }
    }
}

void ProfileSyncController::sessionFailed(const UUID& token, const std::exception_ptr& error) {
    if (!isCurrent(token)) return;
    // Our own errors need the user; the server's and the network's pass, and the timer retries.
    const bool blocking = isProfileSyncError(error);
    // Set before the retry is considered, since retrySoonWhenChangesWait() and the timer ticks
    // give up on a blocked connection. An explicit syncNow() lifts the block.
    connectionBlocked_ = blocking;
    setStatus(blocking ? Status::attention : Status::waiting, describe(error));
    // The next session begins with a fresh transport and an account check.
    stop();
    // Edits made while the server was out of reach go as soon as it answers
    // again, not with the next tick.
    retrySoonWhenChangesWait();
}

bool ProfileSyncController::hasSendableRecords() const {
    const ProfileSyncState& current = store_->state();
    // The same filter as in applyAndCollect(). The two have to stay alike, or sessions would be
    // scheduled for records that are then not sent, or sendable ones would be left to the timer.
    return std::any_of(current.pending.begin(), current.pending.end(), [&current](const auto& entry) {
        return !current.conflicts.contains(entry.first) && !current.incoming.contains(entry.first) &&
               !current.quarantined.contains(entry.first);
    });
}

void ProfileSyncController::syncStateChanged() {
    refresh();
    if (!isEnabled() || reviewing_ || isBusy() || connectionBlocked_ || !hasSendableRecords()) return;
    // The follow-up occupies work_ while it sleeps, so more edits within the delay find the
    // controller busy and share one session. The scheduler is passed by pointer because the
    // controller may be gone during the sleep.
    work_ = spawn(scheduler_, followUpTask(self_, generation_, &scheduler_));
}

Task<void> ProfileSyncController::followUpTask(Weak weak, UUID token, Scheduler* scheduler) {
    try {
        co_await sleepFor(*scheduler, followUpDelay);
    } catch (const CancellationError&) {
        // Ended early: decided below like a sleep that ran out.
    }
    // The cancellation error was swallowed above, so the flag is what tells a cancelled sleep from
    // one that ran out.
    const bool cancelled = co_await isTaskCancelled();
    auto* self = lock(weak);
    if (!self || !self->isCurrent(token) || cancelled) co_return;
    // Released first, or syncNow() would see this very task as busy and do nothing.
    self->work_.reset();
    self->syncNow();
}

// ---------------------------------------------------------------- events

Task<std::optional<std::string>> ProfileSyncController::accountOf(std::shared_ptr<ProfileSyncTransport> transport) {
    if (!transport) co_return std::nullopt;
    // Without a transport the answer is empty, which then fails the comparison with a known
    // account.
    co_return co_await transport->account();
}

Task<void> ProfileSyncController::handleTask(Weak weak, UUID token, CloudProfileEvent event) {
    try {
        std::shared_ptr<ProfileSyncTransport> transport;
        {
            auto* self = lock(weak);
            if (!self || !self->isCurrent(token) || !self->store_) co_return;
            // Failure, waiting and state events are finished here without a wait. The others touch
            // records or the account, so the transport is first asked which account it now has.
            switch (event.kind()) {
            case CloudProfileEvent::Case::failure:
                self->connectionBlocked_ = true;
                self->setStatus(Status::attention, *event.asFailure());
                self->stop();
                // Derives the status again after the stop; with connectionBlocked_ set, that gives
                // attention.
                self->refresh();
                co_return;
            case CloudProfileEvent::Case::waiting:
                self->setStatus(Status::waiting, *event.asWaiting());
                self->refresh();
                co_return;
            case CloudProfileEvent::Case::state: self->handleState(*event.asState()); co_return;
            case CloudProfileEvent::Case::received:
            case CloudProfileEvent::Case::saved:
            case CloudProfileEvent::Case::accountChanged: transport = self->transport_; break;
            }
        }
        const std::optional<std::string> account = co_await accountOf(std::move(transport));
        auto* self = lock(weak);
        if (!self || !self->isCurrent(token)) co_return;
        switch (event.kind()) {
        case CloudProfileEvent::Case::received:
            self->checkEventAccount(account, self->reviewing_);
            self->handleReceived(*event.asReceived());
            break;
        case CloudProfileEvent::Case::saved:
            self->checkEventAccount(account, false);
            self->handleSaved(*event.asSaved());
            break;
        default:
            // Only the account change event gets here. If the account turns out to be the expected
            // one, a refresh is enough; otherwise the check throws and eventFailed() blocks the
            // connection.
            self->checkEventAccount(account, self->reviewing_);
            self->refresh();
            break;
        }
    } catch (...) {
        if (auto* self = lock(weak)) self->eventFailed(token, std::current_exception());
    }
}

void ProfileSyncController::checkEventAccount(const std::optional<std::string>& account, bool useReviewAccount) const {
    // A review may concern an account that is not stored yet. With "a" stored and "b" under
    // review, an event from "b" passes during the review and throws outside it.
    const std::optional<std::string>& expected = useReviewAccount ? reviewAccount_ : store_->state().accountID;
    if (account != expected) throw ProfileSyncError::accountChanged();
}

void ProfileSyncController::handleReceived(const std::vector<CloudProfileRecord>& records) {
    if (reviewing_) {
        // The review keeps the latest copy of each record, in order of arrival.
        for (const CloudProfileRecord& record : records) {
            // Arrivals A1, B1, A2 leave B1, A2: the newer copy takes its place at the end.
            std::erase_if(reviewRecords_, [&record](const CloudProfileRecord& kept) { return kept.id == record.id; });
            reviewRecords_.push_back(record);
        }
    } else if (isEnabled()) {
        ProfileSyncState copy = store_->state();
        noteMisnamed(CloudProfileRecords::receiveRecords(records, copy, &log_));
        // Receiving and applying share one commit, so no state is stored in which the records were
        // received but not yet run through applyIncoming().
        copy.applyIncoming(heldProfile(copy), wallClock(scheduler_));
        store_->commit(std::move(copy));
    }
    refresh();
}

void ProfileSyncController::handleSaved(const std::vector<CloudProfileRecord>& records) {
    if (!isEnabled() || reviewing_) return;
    ProfileSyncState copy = store_->state();
    CloudProfileRecords::acknowledgeRecords(records, copy);
    store_->commit(std::move(copy));
    refresh();
}

void ProfileSyncController::handleState(const Bytes& engineState) {
    // During a review the state is kept aside, so cancelling leaves the stored one as it was.
    if (reviewing_) {
        reviewEngineState_ = engineState;
    } else if (isEnabled()) {
        ProfileSyncState copy = store_->state();
        copy.engineState = engineState;
        store_->commit(std::move(copy));
    }
    refresh();
}

void ProfileSyncController::eventFailed(const UUID& token, const std::exception_ptr& error) {
    if (!isCurrent(token)) return;
    // Read before stop() clears reviewing_. A failed event during a review blocks whatever its
    // type, as the review ends here and has to be started again by the user.
    const bool blocking = reviewing_ || isProfileSyncError(error);
    connectionBlocked_ = blocking;
    setStatus(blocking ? Status::attention : Status::waiting, describe(error));
    stop();
    retrySoonWhenChangesWait();
}

// ---------------------------------------------------------------- waiting changes and conflicts

std::optional<UUID> ProfileSyncController::heldProfile(const ProfileSyncState& state) const {
    // A missing canApply counts as a no, so the selected profile is then held back from
    // applyIncoming().
    if (canApply && canApply()) return std::nullopt;
    return state.snapshot.manualProfileID;
}

void ProfileSyncController::applyIncomingChanges() {
    if (!store_) return;
    ProfileSyncState copy = store_->state();
    // Runs before applyIncoming(), so that anything it releases can be applied in the same commit.
    noteMisnamed(copy.retryQuarantined());
    copy.applyIncoming(heldProfile(copy), wallClock(scheduler_));
    store_->commit(std::move(copy));
}

void ProfileSyncController::applyDeferredChanges() {
    if (!isEnabled() || !hasDeferredChanges_ || !canApply || !canApply()) return;
    try {
        applyIncomingChanges();
    } catch (...) {
        status_ = Status::attention;
        message_ = describe(std::current_exception());
        changed();
        return;
    }
    // Brings hasDeferredChanges_ up to date. The session after it can send edits that
    // applyAndCollect() passed over while an incoming version was waiting.
    refresh();
    syncNow();
}

namespace {

// Resolves `conflict` in `state`, a copy of the stored one.
void resolveIn(ProfileSyncState& state, const ProfileSyncConflict& conflict, bool keepLocal, Date now,
               const HistoryClock& clock) {
    const UUID& id = conflict.id();
    const auto stored = state.conflicts.find(id);
    // The sheet showed another version than the one now stored.
    if (stored == state.conflicts.end() || stored->second != conflict) throw ProfileSyncError::unresolvedConflict();
    const SyncedProfile& remote = conflict.remote;
    if (keepLocal) {
        // The version that loses is put into the history before the local one takes its place.
        if (remote.profile) state.appendHistory(*remote.profile, now);
        const auto& profiles = state.snapshot.profiles;
        const auto local =
            std::find_if(profiles.begin(), profiles.end(), [&id](const Profile& p) { return p.id == id; });
        state.acknowledged.insert_or_assign(id, remote);
        // A new revision on top of the server's version, so it is sent as a change of it.
        SyncedProfile kept;
        kept.schema = remote.schema;
        kept.id = id;
        kept.revision = UUID::random();
        if (local != profiles.end()) {
            kept.profile = *local;
            // The position is the index in the local list: the third profile gets 2. The schema
            // starts from the server's and is only ever raised, here for a profile with gestures.
            kept.position = local - profiles.begin();
            if (local->hasGestures()) kept.schema = std::max(kept.schema, SyncedProfile::gestureSchema);
        } else {
            // The profile no longer exists locally, so keeping the local side means sending a
            // record without a profile, at the position the server has.
            kept.position = remote.position;
        }
        state.pending.insert_or_assign(id, std::move(kept));
    } else {
        // The selected profile cannot be deleted: another has to be selected first.
        if (remote.isDeletion() && id == state.snapshot.manualProfileID) throw ProfileSyncError::unresolvedConflict();
        state.applyRemote(remote, clock);
        state.acknowledged.insert_or_assign(id, remote);
        // The pending local edit is given up; left in place it would be sent over the version just
        // accepted.
        state.pending.erase(id);
    }
    state.conflicts.erase(id);
}

} // namespace

void ProfileSyncController::resolve(const ProfileSyncConflict& conflict, bool keepLocal) {
    // While sync is off nothing is resolved and nothing is said: the
    // release-your-keys text would name a false cause, and nothing could be sent.
    if (!isEnabled()) return;
    // Either choice needs permission to apply changes, even keeping the local version. The status
    // stays as it is and only the message changes.
    if (!canApply || !canApply()) {
        message_ = releaseKeysText;
        changed();
        return;
    }
    try {
        ProfileSyncState copy = store_->state();
        // Any throw leaves just the copy half changed; the stored conflict remains and can be
        // resolved again.
        resolveIn(copy, conflict, keepLocal, now(), wallClock(scheduler_));
        store_->commit(std::move(copy));
    } catch (...) {
        setStatus(Status::attention, describe(std::current_exception()));
        return;
    }
    syncNow();
}

std::optional<Profile> ProfileSyncController::localProfile(const UUID& id) const {
    if (!store_) return std::nullopt;
    // Returns a copy, so the caller's profile does not depend on later commits to the store.
    for (const Profile& profile : store_->state().snapshot.profiles) {
        if (profile.id == id) return profile;
    }
    return std::nullopt;
}

bool ProfileSyncController::isSelectedProfile(const UUID& id) const {
    return store_ && store_->snapshot().manualProfileID == id;
}

} // namespace lorvo
