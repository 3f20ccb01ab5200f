// SPDX-License-Identifier: MIT
// sync: a sync controller over a profile store on a scratch database and a
// scripted transport, on a manual clock, through a list of operations.
#include "ProbeCommand.h"
#include "ProbeInput.h"

#include "base/UUID.h"
#include "model/ProfileError.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileSyncError.h"
#include "storage/SQLiteProfileStore.h"
#include "sync/ProfileSyncController.h"
#include "sync/ProfileSyncTransport.h"
#include "sync/Task.h"
#include "syncviews/ProfileSyncSettingsPage.h"
#include "syncviews/SyncTexts.h"
#include "ui/kit/FixedHistoryCalendar.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace lorvo::probe {
namespace {

using Status = ProfileSyncController::Status;

// Builds a profile store, a scripted transport and a sync controller from one JSON input, applies
// operations to them one at a time and reports the whole state after each. The controller calls
// the transport; the transport notes the call in the shared Stage, takes its answer from the
// script kept there and reports events back through the controller's callback. SyncRun owns the
// parts and, after each operation, lets the scheduler run until idle and redraws the page before
// the state is read. Operations can also change the script, release a held call or send an event
// through a transport's callback directly.
Bytes bytesOf(const std::string& value) { return Bytes(value.begin(), value.end()); }

// Only a DecodingError is turned into UnusableInput; other exceptions pass through unchanged.
SyncedProfile syncedOf(const Json& input) {
    try {
        return SyncedProfile::fromJson(JsonReader(input));
    } catch (const DecodingError& error) {
        throw UnusableInput("A synced profile does not decode: " + error.description());
    }
}

UUID uuidOf(const Json& input, std::string_view what) {
    const auto id = UUID::parse(text(input, what));
    if (!id) throw UnusableInput("Expected a UUID as " + std::string(what) + ".");
    return *id;
}

// Returns the error instead of throwing it, so the caller picks the moment to raise it. The keys
// are tried in this order and "unavailable" counts by its presence alone: {"unavailable": false}
// gives a CloudUnavailableError too. Input that names no known error throws UnusableInput from
// here.
std::exception_ptr errorOf(const Json& input) {
    if (!input.is_object()) throw UnusableInput("Expected an error object.");
    if (input.contains("unavailable")) return std::make_exception_ptr(CloudUnavailableError());
    if (input.contains("platform")) return std::make_exception_ptr(Error(text(input["platform"], "\"platform\"")));
    const std::string& name = text(requiredField(input, "syncError", "an error"), "\"syncError\"");
    if (name == "invalidDocument") return std::make_exception_ptr(ProfileSyncError::invalidDocument());
    if (name == "storageUnavailable") return std::make_exception_ptr(ProfileSyncError::storageUnavailable());
    if (name == "accountChanged") return std::make_exception_ptr(ProfileSyncError::accountChanged());
    if (name == "unresolvedConflict") return std::make_exception_ptr(ProfileSyncError::unresolvedConflict());
    throw UnusableInput("Unknown sync error \"" + name + "\".");
}

CloudProfileRecord recordOf(const Json& input) {
    if (!input.is_object()) throw UnusableInput("Expected a record object.");
    CloudProfileRecord record;
    record.id = uuidOf(requiredField(input, "id", "a record"), "a record's \"id\"");
    const Json& payload = requiredField(input, "payload", "a record");
    // A string goes in byte for byte without being decoded, so a record can carry a payload that
    // is no profile. Any other value has to decode as a synced profile and is encoded again.
    record.payload = payload.is_string() ? bytesOf(payload.get<std::string>()) : syncedOf(payload).encode();
    if (input.contains("systemFields")) record.systemFields = bytesOf(text(input["systemFields"], "\"systemFields\""));
    if (input.contains("padTo") && !input["padTo"].is_null()) {
        // Padding only lengthens: a payload of 40 bytes with "padTo" 100 gets 60 spaces at its
        // end, and with "padTo" 30 it stays at 40.
        const std::size_t size = input["padTo"].get<std::size_t>();
        if (record.payload.size() < size) record.payload.resize(size, ' ');
    }
    return record;
}

std::vector<CloudProfileRecord> recordsOf(const Json& input) {
    if (!input.is_array()) throw UnusableInput("Expected a list of records.");
    std::vector<CloudProfileRecord> records;
    for (const Json& each : input) records.push_back(recordOf(each));
    return records;
}

CloudProfileEvent eventOf(const Json& input) {
    // The size check comes before begin() is read below, which would have no element to point to
    // in an empty object.
    if (!input.is_object() || input.size() != 1) throw UnusableInput("Expected an event with one key.");
    const std::string key = input.begin().key();
    const Json& value = input.begin().value();
    if (key == "received") return CloudProfileEvent::received(recordsOf(value));
    if (key == "saved") return CloudProfileEvent::saved(recordsOf(value));
    if (key == "state") return CloudProfileEvent::state(bytesOf(text(value, "\"state\"")));
    if (key == "failure") return CloudProfileEvent::failure(text(value, "\"failure\""));
    if (key == "waiting") return CloudProfileEvent::waiting(text(value, "\"waiting\""));
    if (key == "accountChanged") return CloudProfileEvent::accountChanged();
    throw UnusableInput("Unknown event \"" + key + "\".");
}

// What every stand-in transport of one run shares: the script, the calls and
// what was sent during the current operation, the held call.
struct Stage {
    // Not owned. SyncRun sets it before it makes the controller, since hold() needs it to make its
    // completion.
    Scheduler* scheduler = nullptr;
    // For "start", "fetch" and "send" the answer is "ok", "hold" or an error object; "account" is
    // the account's id or an error object. The "transport" operation replaces single keys, and a
    // setting stays in force for later operations until it is replaced again.
    Json script = {
        {"account", "acct-1"},         {"start", "ok"}, {"fetch", "ok"}, {"send", "ok"}, {"fetchEvents", Json::array()},
        {"sendEvents", Json::array()}, {"echo", true}};
    std::vector<std::string> calls;
    Json sent = Json::array();
    // Filled by hold() and emptied by a release or a stop. Both take the completion out of the
    // slot before they use it, so it is completed once.
    std::optional<Completion<void>> held;
    // One for each transport made, oldest first. Entries stay after their transport is stopped,
    // which is what lets a stale event be sent through an old one.
    std::vector<ProfileSyncTransport::EventCallback> callbacks;
};

// The overrides hand the work to static coroutines that take the transport as a shared_ptr
// parameter. The coroutine frame keeps that pointer, so the transport outlives a suspended call
// even when its owner lets go of it. shared_from_this() requires that the object is owned by a
// shared_ptr, as the one from the factory is.
class StandInTransport final : public ProfileSyncTransport, public std::enable_shared_from_this<StandInTransport> {
public:
    StandInTransport(std::shared_ptr<Stage> stage, EventCallback event, MaySendCallback maySend)
        : stage_(std::move(stage)), event_(std::move(event)), maySend_(std::move(maySend)) {}

    Task<std::string> account() override { return accountTask(shared_from_this()); }
    Task<void> start(std::optional<Bytes> engineState) override {
        // Shows which engine state the transport was started with: the bytes "abc" are noted as
        // "start:abc", and no state as "start:none".
        stage_->calls.push_back("start:" +
                                (engineState ? std::string(engineState->begin(), engineState->end()) : "none"));
        return startTask(shared_from_this());
    }
    Task<void> fetchChanges() override {
        stage_->calls.push_back("fetch");
        // The answer and the events are copied from the script at the call. If a fetch is held and
        // the script changes before its release, the fetch still reports the events it was called
        // with.
        return answer(shared_from_this(), stage_->script["fetch"], stage_->script["fetchEvents"], isRunning());
    }
    Task<void> send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes>) override {
        stage_->calls.push_back("send");
        return sendTask(shared_from_this(), std::move(versions));
    }
    void stop() override {
        stage_->calls.push_back("stop");
        // Set before the held call fails, so that the flag is already up whenever its coroutine
        // resumes.
        stopped_ = true;
        if (auto held = std::exchange(stage_->held, std::nullopt))
            held->fail(std::make_exception_ptr(CancellationError()));
    }

private:
    // Neither flag is ever cleared, so a stopped transport cannot run again and a new one has to
    // be made.
    bool isRunning() const { return started_ && !stopped_; }

    static Task<std::string> accountTask(std::shared_ptr<StandInTransport> self) {
        self->stage_->calls.push_back("account");
        const Json& account = self->stage_->script["account"];
        // A string is taken as the account's id whatever it says, so "hold" does not hold this
        // call; it is just another id.
        if (!account.is_string()) std::rethrow_exception(errorOf(account));
        co_return account.get<std::string>();
    }

    static Task<void> startTask(std::shared_ptr<StandInTransport> self) {
        Json how = self->stage_->script["start"];
        Json none = Json::array();
        // isRunning() cannot serve as the check here because started_ is still false; only an
        // earlier stop rules a start out.
        co_await answer(self, std::move(how), std::move(none), !self->stopped_);
        // Reached only when the answer did not throw. After a failed start the flag stays false,
        // and a fetch or send then ends in CancellationError.
        self->started_ = true;
    }

    static Task<void> hold(std::shared_ptr<StandInTransport> self) {
        auto [future, completion] = makeCompletion<void>(*self->stage_->scheduler);
        // Stored before the wait begins, since a release or a stop can only reach the call through
        // this slot.
        self->stage_->held = std::move(completion);
        co_await std::move(future);
        // Released, but a transport stopped meanwhile answers as a stopped one.
        if (self->stopped_) throw CancellationError();
    }

    // Works in a fixed order: cancellation, hold, events, error. With an error object as `how` and
    // two events, both events are delivered and the call fails afterwards. Any string other than
    // "ok" and "hold" ends in UnusableInput, as errorOf expects an object.
    static Task<void> answer(std::shared_ptr<StandInTransport> self, Json how, Json events, bool running) {
        if (!running) throw CancellationError();
        if (how == "hold") co_await hold(self);
        for (const Json& each : events) {
            CloudProfileEvent event = eventOf(each);
            // Each event is awaited before the next is read, so they are handled one after another
            // in the order of the list.
            co_await self->event_(std::move(event));
        }
        if (how != "ok" && how != "hold") std::rethrow_exception(errorOf(how));
    }

    static Task<void> sendTask(std::shared_ptr<StandInTransport> self, std::vector<SyncedProfile> versions) {
        if (!self->isRunning()) throw CancellationError();
        // Asked before anything is noted as sent: a refused send shows up in "calls" but adds
        // nothing to "sent".
        if (!co_await self->maySend_()) throw CancellationError();
        Json list = Json::array();
        for (const SyncedProfile& version : versions) {
            list.push_back({{"id", version.id.uuidString()},
                            {"name", version.profile ? Json(version.profile->name) : Json(nullptr)},
                            {"position", version.position},
                            {"schema", version.schema}});
        }
        // Noted before a possible hold, so the profiles appear in the line of the operation that
        // sent them and not in that of the release. Each send adds one list, even an empty one.
        self->stage_->sent.push_back(std::move(list));
        // Read before the hold, while "echo" and "sendEvents" are read after it. A script changed
        // while the send is held therefore still decides what is reported at the release.
        const Json how = self->stage_->script["send"];
        // A held call reports everything at its release, the echo first.
        if (how == "hold") co_await hold(self);
        // The echo reports every sent version as saved, and does so even when the scripted answer
        // is an error, which is raised only after it. Only a JSON true turns it on; a value such
        // as 1 or "yes" does not equal true.
        if (self->stage_->script["echo"] == true) {
            std::vector<CloudProfileRecord> saved;
            for (const SyncedProfile& version : versions) {
                saved.push_back(CloudProfileRecord{version.id, version.encode(), bytesOf("saved")});
            }
            CloudProfileEvent echo = CloudProfileEvent::saved(std::move(saved));
            co_await self->event_(std::move(echo));
        }
        // Named, not a temporary of the awaited call: GCC 12 destroys such temporaries twice.
        Json outcome = how == "hold" ? Json("ok") : how;
        Json events = self->stage_->script["sendEvents"];
        // "hold" became "ok" above because the call has been held already and would otherwise wait
        // a second time. The running check is passed as true since it was made at the top and,
        // after a hold, in hold().
        co_await answer(self, std::move(outcome), std::move(events), true);
    }

    std::shared_ptr<Stage> stage_;
    EventCallback event_;
    MaySendCallback maySend_;
    bool started_ = false;
    bool stopped_ = false;
};

// Owns one run from construction to the removal of its folder. The constructor's order follows the
// dependencies: the scheduler first, then the store that takes its clock from it, then the
// controller over both, then the page over the controller. Copying is ruled out, as the
// controller's callback holds `this` and the folder has a single owner.
class SyncRun {
public:
    SyncRun(const Json& input)
        : folder_(std::filesystem::temp_directory_path() / ("lorvo-probe-sync-" + UUID::random().uuidString())) {
        const std::vector<Profile> profiles = validProfiles(requiredField(input, "profiles", "the input"));
        std::size_t selected = 0;
        if (input.contains("selected")) {
            // With three profiles, 2 is accepted while 3 and -1 are rejected; the value indexes
            // the list in openStore without another check.
            if (!input["selected"].is_number_unsigned() || input["selected"].get<std::size_t>() >= profiles.size()) {
                throw UnusableInput("Expected the position of a profile as \"selected\".");
            }
            selected = input["selected"].get<std::size_t>();
        }
        // Unix seconds. The fixed default keeps the dates in the output the same from run to run.
        const double now = input.contains("now") ? input["now"].get<double>() : 1700000000.0;
        scheduler_ = std::make_unique<ManualScheduler>(Date::fromUnixSeconds(now));
        stage_->scheduler = scheduler_.get();

        const bool withStore = !input.contains("store") || boolean(input["store"], "\"store\"");
        const bool withFactory = !input.contains("factory") || boolean(input["factory"], "\"factory\"");
        // Without a store the pointer stays null and the controller is made with that null, so
        // each operation that touches the store itself calls requireStore() first.
        if (withStore) openStore(profiles, selected, input.contains("state") ? input["state"] : Json::object());
        ProfileSyncTransportFactory factory;
        if (withFactory) {
            // Captures the stage by shared pointer and not `this`, so the factory and its
            // transports do not depend on the run's address.
            factory = [stage = stage_](ProfileSyncTransport::EventCallback event,
                                       ProfileSyncTransport::MaySendCallback maySend) {
                stage->calls.push_back("make");
                // Copied here before the next line moves it into the transport; in the other order
                // an emptied callback could end up in the list.
                stage->callbacks.push_back(event);
                return std::make_shared<StandInTransport>(stage, std::move(event), std::move(maySend));
            };
        }
        controller_ = std::make_unique<ProfileSyncController>(*scheduler_, store_, std::move(factory));
        // Looks at canApply_ each time the controller asks, so the "canApply" operation works
        // without making a new controller.
        controller_->canApply = [this] { return canApply_; };
        page_ = std::make_unique<ProfileSyncSettingsPage>(*controller_, calendar_);
    }

    ~SyncRun() {
        // The page refers to the controller and the controller uses the store, so they go in that
        // order. The folder is removed last, after the run has let go of the database inside it.
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        page_.reset();
        controller_.reset();
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SyncRun(const SyncRun&) = delete;
    SyncRun& operator=(const SyncRun&) = delete;

    // Reading changes the run: "calls" and "sent" are moved out and left empty, so each line shows
    // only what came since the one before. Two lines in a row without an operation between them
    // would show both empty in the second.
    Json line(std::optional<Json> result = std::nullopt) {
        Json conflicts = Json::array();
        for (const ProfileSyncConflict& conflict : controller_->conflicts()) {
            conflicts.push_back({{"id", conflict.id().uuidString()},
                                 {"name", ProfileSyncSettingsPage::conflictName(*controller_, conflict)}});
        }
        Json out = {
            {"status", std::string(statusName(controller_->status()))},
            {"statusLine", std::string(SyncTexts::statusLine(controller_->status()))},
            {"message", controller_->message() ? Json(*controller_->message()) : Json(nullptr)},
            {"conflicts", std::move(conflicts)},
            {"preview", controller_->preview() ? Json(*controller_->preview()) : Json(nullptr)},
            {"lastSyncedAt",
             controller_->lastSyncedAt() ? Json(controller_->lastSyncedAt()->unixSeconds()) : Json(nullptr)},
            {"deferred", controller_->hasDeferredChanges()},
            {"busy", controller_->isBusy()},
            {"blocked", controller_->isConnectionBlocked()},
            {"calls", std::exchange(stage_->calls, {})},
            {"sent", std::exchange(stage_->sent, Json::array())},
        };
        Json names = Json::array();
        Json history = Json::array();
        // Zeros stand in when there is no store, so the line has the same keys in both cases.
        Json tables = {{"pending", 0},   {"acknowledged", 0}, {"incoming", 0},
                       {"conflicts", 0}, {"quarantined", 0},  {"serverFields", 0}};
        bool enabled = false;
        if (store_) {
            const ProfileSyncState& state = store_->state();
            enabled = state.enabled;
            for (const Profile& profile : state.snapshot.profiles) names.push_back(profile.name);
            for (const ProfileHistoryEntry& entry : state.history) history.push_back(entry.profile.name);
            tables = {{"pending", state.pending.size()},         {"acknowledged", state.acknowledged.size()},
                      {"incoming", state.incoming.size()},       {"conflicts", state.conflicts.size()},
                      {"quarantined", state.quarantined.size()}, {"serverFields", state.serverFields.size()}};
        }
        out["enabled"] = enabled;
        out["profiles"] = std::move(names);
        out["history"] = std::move(history);
        out["tables"] = std::move(tables);
        // An operation that gives no result leaves the key out, while one whose result is null,
        // such as a "sheet" query with no sheet open, prints "result": null.
        if (result) out["result"] = std::move(*result);
        return out;
    }

    // Runs one operation and what it makes ready; the result of those that give one.
    std::optional<Json> run(const Json& op) {
        if (!op.is_object() || op.size() != 1) throw UnusableInput("Expected an operation with exactly one key.");
        const std::string key = op.begin().key();
        const Json& value = op.begin().value();
        std::optional<Json> result;
        if (key == "start") {
            controller_->start();
        } else if (key == "stop") {
            controller_->stop();
        } else if (key == "syncNow") {
            controller_->syncNow();
        } else if (key == "connect") {
            controller_->connect();
        } else if (key == "confirmReview") {
            controller_->confirmReview();
        } else if (key == "cancelReview") {
            controller_->cancelReview();
        } else if (key == "turnOff") {
            controller_->turnOff();
        } else if (key == "applyDeferred") {
            controller_->applyDeferredChanges();
        } else if (key == "resolve") {
            result = resolve(value);
        } else if (key == "canApply") {
            canApply_ = boolean(value, "\"canApply\"");
        } else if (key == "advance") {
            if (!value.is_number()) throw UnusableInput("Expected seconds as \"advance\".");
            // Fractions of a second are accepted; the cast cuts off what is finer than a Duration
            // can hold.
            scheduler_->advance(
                std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value.get<double>())));
        } else if (key == "transport") {
            if (!value.is_object()) throw UnusableInput("Expected a script as \"transport\".");
            // Merges the settings into the script: {"fetch": "hold"} changes that key and leaves
            // the others as they were. Names are not checked, so a key nothing reads is stored
            // without effect.
            for (const auto& [name, setting] : value.items()) stage_->script[name] = setting;
        } else if (key == "release") {
            // The slot is emptied before the call resumes, which leaves it free for the next call
            // that is held.
            auto held = std::exchange(stage_->held, std::nullopt);
            if (!held) throw UnusableInput("No call is held.");
            held->resolve();
        } else if (key == "event" || key == "staleEvent") {
            report(key == "staleEvent", eventOf(value));
        } else if (key == "save") {
            requireStore();
            store_->save(validProfile(value, "\"save\""));
        } else if (key == "delete") {
            deleteProfile(text(value, "\"delete\""));
        } else if (key == "selectProfile") {
            requireStore();
            store_->selectProfile(profileNamed(text(value, "\"selectProfile\"")).id);
        } else if (key == "openSheet") {
            if (!page_->selectConflict(uuidOf(value, "\"openSheet\""))) {
                throw UnusableInput("No published conflict has that id.");
            }
        } else if (key == "sheetChoose") {
            const std::string& side = text(value, "\"sheetChoose\"");
            if (side != "left" && side != "right") throw UnusableInput("Expected \"left\" or \"right\".");
            if (!page_->sheet()) throw UnusableInput("No sheet is open.");
            // The result is what the page answers at once, before the scheduler runs whatever the
            // choice set off.
            result = page_->chooseInSheet(side == "left");
        } else if (key == "query") {
            // Answered before the scheduler runs and the page redraws below, so it describes the
            // page as the operation before left it.
            result = query(text(value, "\"query\""));
        } else {
            throw UnusableInput("Unknown operation \"" + key + "\".");
        }
        scheduler_->runUntilIdle();
        // The page redraws after every change: a sheet whose conflict is gone closes.
        page_->redraw();
        return result;
    }

private:
    // The profiles reach the store only through the legacy defaults it is constructed with. The
    // "state" input is then laid over a copy of the store's state, and a single commit at the end
    // writes it, so input that throws halfway commits none of it.
    void openStore(const std::vector<Profile>& profiles, std::size_t selected, const Json& stateInput) {
        // SQLite creates a database file but not the directory it lies in.
        std::filesystem::create_directories(folder_);
        InMemoryUserDefaults legacy;
        legacy.set(ProfileDefaults::profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles)));
        legacy.set(ProfileDefaults::activeProfileKey, UserDefaultsValue::text(profiles[selected].id.uuidString()));
        store_ = std::make_shared<SQLiteProfileStore>(folder_ / "profiles.sqlite", legacy, wallClock(*scheduler_));
        if (!stateInput.is_object()) throw UnusableInput("Expected an object as \"state\".");
        ProfileSyncState state = store_->state();
        // Drops whatever the opening put into the history, so the entries in the output come from
        // the run itself.
        state.history.clear();
        if (stateInput.contains("enabled")) state.enabled = boolean(stateInput["enabled"], "\"enabled\"");
        if (stateInput.contains("accountID") && !stateInput["accountID"].is_null()) {
            state.accountID = text(stateInput["accountID"], "\"accountID\"");
        }
        if (stateInput.contains("acknowledged")) {
            if (!stateInput["acknowledged"].is_array()) throw UnusableInput("Expected a list as \"acknowledged\".");
            for (const Json& each : stateInput["acknowledged"]) {
                SyncedProfile record = syncedOf(each);
                // When two records have the same id, the later one in the list wins.
                state.acknowledged.insert_or_assign(record.id, record);
            }
        }
        if (stateInput.contains("engineState") && !stateInput["engineState"].is_null()) {
            state.engineState = bytesOf(text(stateInput["engineState"], "\"engineState\""));
        }
        store_->commit(std::move(state));
    }

    void requireStore() const {
        if (!store_) throw UnusableInput("The controller has no store.");
    }

    // Needs a store: both callers check with requireStore() first. The first profile of that name
    // is taken if several share it. Callers read the id from the reference right away, before they
    // change the store.
    const Profile& profileNamed(const std::string& name) const {
        for (const Profile& profile : store_->state().snapshot.profiles) {
            if (profile.name == name) return profile;
        }
        throw UnusableInput("No profile is named \"" + name + "\".");
    }

    void deleteProfile(const std::string& name) {
        requireStore();
        const UUID id = profileNamed(name).id;
        std::vector<Profile> profiles = store_->snapshot().profiles;
        std::erase_if(profiles, [&id](const Profile& profile) { return profile.id == id; });
        const UUID selected = store_->snapshot().manualProfileID;
        // Deleting a profile that is not selected keeps the selection. Deleting the selected one
        // passes nullopt, as its id is no longer in the list. With A selected, deleting B passes A
        // and deleting A passes nullopt.
        store_->replaceProfiles(std::move(profiles), selected == id ? std::nullopt : std::optional<UUID>(selected));
    }

    static Json optionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
    static Json optionalFlag(const std::optional<bool>& value) { return value ? Json(*value) : Json(nullptr); }

    Json query(const std::string& what) const {
        if (what == "page") return pageQuery();
        if (what == "sheet") return sheetQuery();
        throw UnusableInput("Unknown query \"" + what + "\".");
    }

    Json pageQuery() const {
        using Block = ProfileSyncSettingsContent::Block;
        const ProfileSyncSettingsContent content = page_->content();
        Json review = nullptr;
        if (content.review) {
            // The first line and the rest become one array, so a review with two further lines
            // prints three strings.
            review = Json::array({content.review->firstLine});
            for (const std::string& line : content.review->lines) review.push_back(line);
        }
        Json rows = Json::array();
        for (const auto& row : content.conflictRows) rows.push_back(row.name);
        // "lastSync" is null both when the block is missing and when it has no text;
        // "syncNowEnabled" tells them apart, being null only when the block is missing.
        return {{"switchOn", content.switchOn},
                {"switchEnabled", content.switchEnabled},
                {"block", content.block == Block::unavailable ? "unavailable"
                          : content.block == Block::review    ? "review"
                                                              : "status"},
                {"review", std::move(review)},
                {"lastSync", content.lastSync ? optionalText(content.lastSync->text) : Json(nullptr)},
                {"syncNowEnabled", content.lastSync ? Json(content.lastSync->syncNowEnabled) : Json(nullptr)},
                {"reviewButton", optionalFlag(content.reviewConnectionEnabled)},
                {"waitingCard", content.showsWaitingCard},
                {"conflictRows", std::move(rows)}};
    }

    // Gives null both when no sheet is open and when the open sheet has no content.
    Json sheetQuery() const {
        const std::optional<ProfileSyncConflictSheet> sheet = page_->sheet();
        if (!sheet) return nullptr;
        const std::optional<ProfileSyncConflictContent> content = sheet->content();
        if (!content) return nullptr;
        Json cards = Json::array();
        for (const auto& card : content->cards) {
            cards.push_back({{"headline", card.headline}, {"mac", card.mac}, {"icloud", card.icloud}});
        }
        return {{"area", optionalText(content->area)},
                {"cards", std::move(cards)},
                {"left", content->left},
                {"right", content->right},
                {"rightEnabled", content->rightEnabled},
                {"note", optionalText(content->note)},
                {"message", optionalText(content->message)}};
    }

    // With "remote" the conflict is built from that profile and need not be among the published
    // ones; "id" then serves only for the result. Without it, the published conflict with that id
    // is used. The result is true when no conflict with the id is open afterwards.
    Json resolve(const Json& value) {
        if (!value.is_object()) throw UnusableInput("Expected an object as \"resolve\".");
        const UUID id = uuidOf(requiredField(value, "id", "\"resolve\""), "\"id\"");
        const bool keepLocal = boolean(requiredField(value, "keepLocal", "\"resolve\""), "\"keepLocal\"");
        std::optional<ProfileSyncConflict> conflict;
        if (value.contains("remote") && !value["remote"].is_null()) {
            conflict = ProfileSyncConflict{syncedOf(value["remote"])};
        } else {
            for (const ProfileSyncConflict& published : controller_->conflicts()) {
                // Copied out of the controller's list, so the conflict stays valid while resolving
                // it changes that list.
                if (published.id() == id) conflict = published;
            }
            if (!conflict) throw UnusableInput("No published conflict has that id.");
        }
        controller_->resolve(*conflict, keepLocal);
        // The result below is read from the controller's list, so the work started by resolve()
        // has to run first and cannot wait for the same call in run().
        scheduler_->runUntilIdle();
        const auto& open = controller_->conflicts();
        return std::none_of(open.begin(), open.end(), [&id](const ProfileSyncConflict& c) { return c.id() == id; });
    }

    void report(bool stale, CloudProfileEvent event) {
        const auto& callbacks = stage_->callbacks;
        std::size_t index = 0;
        if (!stale) {
            if (!controller_->hasTransport() || callbacks.empty()) throw UnusableInput("No transport is current.");
            index = callbacks.size() - 1;
        } else {
            if (callbacks.empty()) throw UnusableInput("No transport was made.");
            // The last callback belongs to the current transport while there is one, so a stale
            // event takes the one before it. With three made, that is index 1 while the third is
            // current, and index 2 once no transport is.
            index = controller_->hasTransport() && callbacks.size() >= 2 ? callbacks.size() - 2 : callbacks.size() - 1;
        }
        (void)spawn(*scheduler_, callbacks[index](std::move(event)));
    }

    std::filesystem::path folder_;
    // Declared before the store, the controller and the page, which makes it outlive them, as
    // members are destroyed in reverse order.
    std::unique_ptr<ManualScheduler> scheduler_;
    // Shared with the factory and with each transport, which may still hold it in a suspended
    // call.
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>();
    std::shared_ptr<SQLiteProfileStore> store_;
    std::unique_ptr<ProfileSyncController> controller_;
    FixedHistoryCalendar calendar_;
    std::unique_ptr<ProfileSyncSettingsPage> page_;
    bool canApply_ = true;
};

} // namespace

// sync: {"profiles": [PROFILE, …], "selected": 0, "store": true, "factory": true, "state": STATE, "now": SECONDS,
// "ops": [OP, …]} → one line after construction, then one per operation.
void runSync(const Json& input, ProbeOutput& output) {
    if (!input.is_object()) throw UnusableInput("Expected an object with \"profiles\" and \"ops\".");
    // The list is checked before SyncRun is built, so an input without usable "ops" creates no
    // folder or database.
    const Json& ops = requiredField(input, "ops", "the input");
    if (!ops.is_array()) throw UnusableInput("Expected a list as \"ops\".");
    SyncRun run(input);
    output.line(run.line());
    for (const Json& op : ops) {
        // Operations are checked only when their turn comes, so a bad one throws after the lines
        // of those before it have been put out.
        std::optional<Json> result = run.run(op);
        output.line(run.line(std::move(result)));
    }
}

} // namespace lorvo::probe
