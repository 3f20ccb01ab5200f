// SPDX-License-Identifier: MIT
#pragma once

#include "model/Profile.h"
#include "storage/ProfileSyncError.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileTransport.h"
#include "sync/MemoryRecordServer.h"

#include "SyncTestSupport.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvo::testing {

inline const std::string accountA = "_a1b2c3";
inline const std::string accountB = "_d4e5f6";

// What the sync controller would see of one transport: every event in order,
// the engine state it would store, and its answer to may-send.
struct ControllerLog {
    std::vector<CloudProfileEvent> events;
    std::optional<Bytes> storedState;
    bool maySend = true;
    std::size_t maySendQuestions = 0;
    // Called with each event as it is handled, before the transport goes on.
    std::function<void(const CloudProfileEvent&)> onEvent;
    // How long the controller takes over each event, on the manual clock.
    ManualScheduler* scheduler = nullptr;
    Duration handlingTime{0};

    std::vector<CloudProfileEvent> take() { return std::exchange(events, {}); }
};

inline Task<void> handleEvent(std::shared_ptr<ControllerLog> log, CloudProfileEvent event) {
    // The controller runs on the main loop's own turn, as a hop to it would.
    if (const Bytes* state = event.asState()) log->storedState = *state;
    log->events.push_back(event);
    if (log->onEvent) log->onEvent(log->events.back());
    if (log->handlingTime > Duration::zero()) co_await sleepFor(*log->scheduler, log->handlingTime);
}

inline Task<bool> answerMaySend(std::shared_ptr<ControllerLog> log) {
    ++log->maySendQuestions;
    co_return log->maySend;
}

// One installation of the program: its connection to the shared server, its
// transport and what its controller saw.
struct Installation {
    Installation(ManualScheduler& mainScheduler, const std::shared_ptr<MemoryRecordServer>& server, std::string account)
        : scheduler(&mainScheduler), connection(server->connect(std::move(account))) {
        remake();
    }

    // A new transport on the same connection, as the controller makes after a stop.
    void remake() {
        log = std::make_shared<ControllerLog>();
        log->scheduler = scheduler;
        auto held = connection;
        transport = CloudProfileTransport::make(
            *scheduler, [held](const std::string&) -> std::shared_ptr<RecordServer> { return held; },
            "iCloud.app.lorvo", [log = log](CloudProfileEvent event) { return handleEvent(log, std::move(event)); },
            [log = log]() { return answerMaySend(log); });
    }

    // Asks for the account, then starts with the state stored so far.
    void connect(std::optional<Bytes> state = std::nullopt) {
        EXPECT_EQ(complete(*scheduler, transport->account()).size() > 0, true);
        complete(*scheduler, transport->start(std::move(state)));
    }

    Outcome<void> fetch() { return runTask(*scheduler, transport->fetchChanges()); }
    Outcome<void> send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes> fields = {}) {
        return runTask(*scheduler, transport->send(std::move(versions), std::move(fields)));
    }

    ManualScheduler* scheduler;
    std::shared_ptr<MemoryRecordConnection> connection;
    std::shared_ptr<ControllerLog> log;
    std::shared_ptr<CloudProfileTransport> transport;
};

inline Profile profileNamed(std::string name) { return Profile::navigationPreset().duplicated(std::move(name)); }

inline SyncedProfile versionOf(const Profile& profile, std::int64_t position = 0) {
    return SyncedProfile{SyncedProfile::plainSchema, profile.id, UUID::random(), profile, position};
}

// A valid version whose payload is exactly `size` bytes long.
inline SyncedProfile versionOfPayloadSize(std::size_t size) {
    SyncedProfile version = versionOf(profileNamed(""));
    const std::size_t bare = version.encode().size();
    version.profile->name = std::string(size - bare, 'x');
    return version;
}

// The records of the received, saved events, and the texts of failures and waits.
inline std::vector<CloudProfileRecord> receivedRecords(const std::vector<CloudProfileEvent>& events) {
    std::vector<CloudProfileRecord> records;
    for (const CloudProfileEvent& event : events) {
        if (const auto* received = event.asReceived())
            records.insert(records.end(), received->begin(), received->end());
    }
    return records;
}

inline std::vector<std::string> failureTexts(const std::vector<CloudProfileEvent>& events) {
    std::vector<std::string> texts;
    for (const CloudProfileEvent& event : events) {
        if (const auto* text = event.asFailure()) texts.push_back(*text);
    }
    return texts;
}

inline std::vector<CloudProfileEvent::Case> kinds(const std::vector<CloudProfileEvent>& events) {
    std::vector<CloudProfileEvent::Case> cases;
    for (const CloudProfileEvent& event : events) cases.push_back(event.kind());
    return cases;
}

inline std::string accountChangedText() { return ProfileSyncError::accountChanged().what(); }
inline std::string invalidDocumentText() { return ProfileSyncError::invalidDocument().what(); }

} // namespace lorvo::testing
