// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "storage/SyncedProfile.h"
#include "sync/ProfileSyncTransport.h"
#include "sync/RecordServer.h"
#include "sync/RecordSyncEngine.h"
#include "sync/SyncRecord.h"
#include "sync/Task.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvo {

// Opens the private library of the signed-in account in the namespace that a
// container identifier names. It contacts nothing: the server is reached on
// the first call made through what it answers.
using RecordContainer = std::function<std::shared_ptr<RecordServer>(const std::string& containerIdentifier)>;

// The profile library on a record server: one zone "LorvoProfiles" with one
// record of type "LorvoProfile" per profile, named by the profile's UUID in
// upper case, whose one field "payload" holds the JSON of a SyncedProfile of
// at most 899,999 bytes. A record engine moves the records; it fetches by
// itself on the server's notices, but it is handed records only while a
// `send` runs. The transport never deletes a record or the zone: a profile's
// deletion travels as a version without a profile.
class CloudProfileTransport final : public ProfileSyncTransport,
                                    public RecordSyncEngineDelegate,
                                    public std::enable_shared_from_this<CloudProfileTransport> {
    struct Passkey {};

public:
    static inline const std::string zoneName = "LorvoProfiles";
    static inline const std::string recordType = "LorvoProfile";
    static inline const std::string payloadField = "payload";
    // The largest payload sent or accepted.
    static constexpr std::size_t maximumPayloadSize = 899'999;
    // A local profile whose record would be larger: nothing to update, something to shorten.
    static inline const std::string tooLargeText =
        "A profile is too large to sync. Shorten its names or remove some of its mappings, then sync again.";

    static inline const std::string zoneRemovedText =
        "Your profile library on the sync server was removed. Review sync setup before reconnecting.";
    static inline const std::string recordsRemovedText =
        "Profiles on the server were removed outside Lorvo. Sync is paused; your local profiles are safe.";
    static inline const std::string waitingText =
        "Waiting for the sync server. Your changes are saved on this computer.";
    // "The sync server could not save a profile: " + the server's description + this.
    static inline const std::string saveFailedPrefix = "The sync server could not save a profile: ";
    static inline const std::string saveFailedSuffix = " Your changes are kept on this computer.";

    // Nothing is contacted; cannot fail.
    static std::shared_ptr<CloudProfileTransport> make(Scheduler& scheduler, const RecordContainer& container,
                                                       const std::string& containerIdentifier, EventCallback event,
                                                       MaySendCallback maySend);
    CloudProfileTransport(Passkey, Scheduler& scheduler, std::shared_ptr<RecordServer> container, EventCallback event,
                          MaySendCallback maySend);

    // The factory the application controller hands the sync controller when
    // the build names a container.
    static ProfileSyncTransportFactory factory(Scheduler& scheduler, RecordContainer container,
                                               std::string containerIdentifier);

    Task<std::string> account() override;
    Task<void> start(std::optional<Bytes> engineState) override;
    Task<void> fetchChanges() override;
    Task<void> send(std::vector<SyncedProfile> versions, std::map<UUID, Bytes> serverFields) override;
    void stop() override;

    Task<void> handleEvent(RecordSyncEngineEvent event, std::shared_ptr<RecordSyncEngine> engine) override;
    Task<std::optional<RecordZoneChangeBatch>>
    nextRecordZoneChangeBatch(SendChangesContext context, std::shared_ptr<RecordSyncEngine> engine) override;

    // A record of the profile zone as the sync controller keeps it. Throws
    // ProfileSyncError::invalidDocument for a record of another zone or whose
    // name is not a UUID. The payload is neither decoded nor measured here.
    static CloudProfileRecord profileRecord(const SyncRecord& record);

    // The engine's state as the sync controller stores it (compact JSON), and back.
    static Bytes encodeEngineState(const RecordSyncEngineState& state);
    // Throws DecodingError for anything that is not a state this build wrote.
    static RecordSyncEngineState decodeEngineState(const Bytes& data);

    bool isStopped() const { return stopped_; }
    bool isSendingEnabled() const { return sendingEnabled_; }
    const std::optional<std::string>& firstAccount() const { return firstAccount_; }
    const std::shared_ptr<RecordSyncEngine>& engine() const { return engine_; }

private:
    struct Outgoing {
        SyncedProfile version;
        std::optional<Bytes> systemFields;
    };

    static Task<std::string> accountTask(std::shared_ptr<CloudProfileTransport> self);
    static Task<void> startTask(std::shared_ptr<CloudProfileTransport> self, std::optional<Bytes> engineState);
    static Task<void> fetchTask(std::shared_ptr<CloudProfileTransport> self);
    static Task<void> sendTask(std::shared_ptr<CloudProfileTransport> self, std::vector<SyncedProfile> versions,
                               std::map<UUID, Bytes> serverFields);
    static Task<void> handleEventTask(std::shared_ptr<CloudProfileTransport> self, RecordSyncEngineEvent event,
                                      std::shared_ptr<RecordSyncEngine> engine);
    static Task<void> handleSent(std::shared_ptr<CloudProfileTransport> self,
                                 RecordSyncEngineEvent::SentRecordZoneChanges sent,
                                 std::shared_ptr<RecordSyncEngine> engine);
    static Task<std::optional<RecordZoneChangeBatch>> batchTask(std::shared_ptr<CloudProfileTransport> self,
                                                                SendChangesContext context,
                                                                std::shared_ptr<RecordSyncEngine> engine);
    static Task<void> report(std::shared_ptr<CloudProfileTransport> self, CloudProfileEvent event);
    static Task<bool> askMaySend(std::shared_ptr<CloudProfileTransport> self);
    SyncRecordID recordID(const UUID& id) const { return SyncRecordID{zone_, id.uuidString()}; }
    // The record of one outgoing version; throws what ends the batch.
    SyncRecord buildRecord(const UUID& id, const Outgoing& outgoing) const;

    const std::string zone_ = zoneName;
    const bool automaticallySync_ = true;
    Scheduler* scheduler_;
    const std::shared_ptr<RecordServer> container_;
    const EventCallback event_;
    const MaySendCallback maySend_;
    std::shared_ptr<RecordSyncEngine> engine_;
    std::map<UUID, Outgoing> outgoing_;
    bool sendingEnabled_ = false;
    bool stopped_ = false;
    std::optional<std::string> firstAccount_;
    // Ends the transport's own waits (the account, may-send) once it is stopped.
    TaskCancellationSource cancellation_;
};

} // namespace lorvo
