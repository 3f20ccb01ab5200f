// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/SQLiteProfileStore.h"
#include "support/TemporaryFolder.h"
#include "sync/CloudProfileTransport.h"
#include "sync/MemoryRecordServer.h"
#include "sync/ProfileSyncController.h"
#include "sync/Task.h"

#include "SyncTestSupport.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvo::testing {

// A transport that answers as the test says: every call on the next turn,
// the fetch's events one at a time, a held fetch or send until `release`.
class ScriptedTransport final : public ProfileSyncTransport, public std::enable_shared_from_this<ScriptedTransport> {
public:
    ScriptedTransport(Scheduler& scheduler, EventCallback event, MaySendCallback maySend,
                      std::shared_ptr<std::vector<std::string>> calls)
        : scheduler_(&scheduler), event_(std::move(event)), maySend_(std::move(maySend)), calls_(std::move(calls)) {}

    // The script.
    std::string accountAnswer = "acct-1";
    std::exception_ptr accountError;
    std::exception_ptr fetchError;
    std::exception_ptr sendError;
    bool holdFetch = false;
    bool holdSend = false;
    // Each `send` first reports every version it was given as saved.
    bool echo = true;
    std::vector<CloudProfileEvent> fetchEvents;

    // What was sent, one list per `send`.
    std::vector<std::vector<SyncedProfile>> sent;
    std::optional<Bytes> startedWith;
    bool isStopped() const { return stopped_; }
    bool isHolding() const { return held_.has_value(); }
    void release() {
        if (auto held = std::exchange(held_, std::nullopt)) held->resolve();
    }
    // Lets go of the held call without answering, as a lost server answer does.
    void abandon() { held_.reset(); }
    // Reports an event as the transport would between its calls.
    Task<void> report(CloudProfileEvent event) { return event_(std::move(event)); }

    Task<std::string> account() override { return accountTask(shared_from_this()); }
    Task<void> start(std::optional<Bytes> engineState) override {
        return startTask(shared_from_this(), std::move(engineState));
    }
    Task<void> fetchChanges() override { return fetchTask(shared_from_this()); }
    Task<void> send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes>) override {
        return sendTask(shared_from_this(), std::move(versions));
    }
    void stop() override {
        calls_->push_back("stop");
        stopped_ = true;
        if (auto held = std::exchange(held_, std::nullopt)) held->fail(std::make_exception_ptr(CancellationError()));
    }

    static CloudProfileRecord record(const SyncedProfile& version, std::string fields = "") {
        return CloudProfileRecord{version.id, version.encode(), Bytes(fields.begin(), fields.end())};
    }

private:
    static Task<std::string> accountTask(std::shared_ptr<ScriptedTransport> self) {
        self->calls_->push_back("account");
        co_await nextTurn(*self->scheduler_);
        if (self->accountError) std::rethrow_exception(self->accountError);
        co_return self->accountAnswer;
    }
    static Task<void> startTask(std::shared_ptr<ScriptedTransport> self, std::optional<Bytes> engineState) {
        self->calls_->push_back("start");
        self->startedWith = std::move(engineState);
        self->started_ = true;
        co_await nextTurn(*self->scheduler_);
    }
    static Task<void> hold(std::shared_ptr<ScriptedTransport> self) {
        auto [future, completion] = makeCompletion<void>(*self->scheduler_);
        self->held_ = std::move(completion);
        co_await std::move(future);
    }
    static Task<void> fetchTask(std::shared_ptr<ScriptedTransport> self) {
        self->calls_->push_back("fetch");
        if (!self->started_ || self->stopped_) throw CancellationError();
        co_await nextTurn(*self->scheduler_);
        if (self->holdFetch) co_await hold(self);
        for (const CloudProfileEvent& event : self->fetchEvents) co_await self->event_(event);
        if (self->fetchError) std::rethrow_exception(self->fetchError);
    }
    static Task<void> sendTask(std::shared_ptr<ScriptedTransport> self, std::vector<SyncedProfile> versions) {
        self->calls_->push_back("send");
        if (!self->started_ || self->stopped_) throw CancellationError();
        if (!co_await self->maySend_()) throw CancellationError();
        self->sent.push_back(versions);
        if (self->holdSend) co_await hold(self);
        if (self->sendError) std::rethrow_exception(self->sendError);
        if (self->echo) {
            std::vector<CloudProfileRecord> saved;
            for (const SyncedProfile& version : versions) saved.push_back(record(version, "saved"));
            co_await self->event_(CloudProfileEvent::saved(std::move(saved)));
        }
    }

    Scheduler* scheduler_;
    EventCallback event_;
    MaySendCallback maySend_;
    std::shared_ptr<std::vector<std::string>> calls_;
    std::optional<Completion<void>> held_;
    bool started_ = false;
    bool stopped_ = false;
};

// A factory of scripted transports that keeps each one it makes and records
// their calls, "make" for each making; `script` sets up each new one.
struct ScriptedTransports {
    explicit ScriptedTransports(Scheduler& owner) : scheduler(&owner) {}

    ProfileSyncTransportFactory factory() {
        return [this](ProfileSyncTransport::EventCallback event, ProfileSyncTransport::MaySendCallback maySend) {
            auto transport =
                std::make_shared<ScriptedTransport>(*scheduler, std::move(event), std::move(maySend), calls);
            calls->push_back("make");
            if (script) script(*transport);
            made.push_back(transport);
            return transport;
        };
    }
    std::vector<std::string> takeCalls() { return std::exchange(*calls, {}); }

    Scheduler* scheduler;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::function<void(ScriptedTransport&)> script;
    std::vector<std::shared_ptr<ScriptedTransport>> made;
};

// One installation: its store on a database file of its own and its controller.
struct SyncedMachine {
    SyncedMachine(ManualScheduler& mainScheduler, std::filesystem::path databaseFile,
                  ProfileSyncTransportFactory transports)
        : scheduler(&mainScheduler), database(std::move(databaseFile)), factory(std::move(transports)) {
        open();
    }

    // Opens the store and builds the controller again, as a relaunch does.
    void open() {
        store = std::make_shared<SQLiteProfileStore>(database, defaults, wallClock(*scheduler));
        controller = std::make_unique<ProfileSyncController>(*scheduler, store, factory);
        controller->canApply = [this] { return idle; };
    }
    void close() {
        controller.reset();
        store.reset();
    }

    // Sync switched on for `account` without a review, as after an earlier connection.
    void enable(const std::string& account = "acct-1") {
        ProfileSyncState next = store->state();
        next.enabled = true;
        next.accountID = account;
        store->commit(std::move(next));
    }
    // The user's review and confirmation.
    void connect() {
        controller->connect();
        scheduler->runUntilIdle();
        controller->confirmReview();
        scheduler->runUntilIdle();
    }

    const ProfileSyncState& state() const { return store->state(); }
    const Profile& profile(std::size_t index) const { return store->state().snapshot.profiles.at(index); }
    void rename(std::size_t index, const std::string& name) {
        Profile edited = store->snapshot().profiles.at(index);
        edited.name = name;
        ASSERT_TRUE(store->save(edited));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Profile& profile : store->state().snapshot.profiles) result.push_back(profile.name);
        return result;
    }

    ManualScheduler* scheduler;
    std::filesystem::path database;
    ProfileSyncTransportFactory factory;
    InMemoryUserDefaults defaults;
    std::shared_ptr<SQLiteProfileStore> store;
    std::unique_ptr<ProfileSyncController> controller;
    bool idle = true;
};

} // namespace lorvo::testing
