// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/LivenessToken.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "platform/Log.h"
#include "platform/ObserverList.h"
#include "platform/Scheduler.h"
#include "storage/SQLiteProfileStore.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileEvent.h"
#include "sync/ProfileSyncTransport.h"
#include "sync/Task.h"

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The one object that runs profile sync: it stands between the sync
// bookkeeping the profile store keeps and a transport, decides when to sync,
// what to send and what to apply now or hold while the keyboard is busy, and
// publishes one status for the sync page. At most one piece of work (a
// review, a session, a scheduled follow-up) runs at a time; everything a
// stopped piece of work or an abandoned transport still reports is dropped by
// its generation token. Main thread only; every task, timer and callback it
// hands out holds it weakly and does nothing once it is gone.
class ProfileSyncController {
public:
    enum class Status { off, unavailable, checking, reviewing, syncing, current, waiting, attention };

    static constexpr std::string_view logCategory = "sync";
    static constexpr Duration retryInterval = std::chrono::seconds(30);
    // A burst of edits within this time is sent in one session.
    static constexpr Duration followUpDelay = std::chrono::seconds(1);
    // After a session that could not reach the server, while local changes
    // wait to be sent: the first wait before trying again, doubled after each
    // failure while it stays shorter than the 30 s timer.
    static constexpr Duration firstQuickRetry = std::chrono::seconds(1);

    static inline const std::string quarantinedText =
        "Some profiles on the server could not be read. They have been kept unchanged. Update Lorvo, then try "
        "again.";
    // Around the description of the broken name rule, for a received profile
    // kept in the quarantine only for its name.
    static inline const std::string misnamedPrefix =
        "A profile on the sync server was kept out of this computer’s profiles. ";
    static inline const std::string misnamedSuffix = " Rename it on the computer it came from.";
    static inline const std::string combinedText = "Your profiles will be combined with the profiles on the server.";
    // After the count of conflicts, written in digits.
    static inline const std::string conflictCountSuffix =
        " profile(s) have different versions. Both versions will be kept for review.";
    static inline const std::string differentAccountText =
        "You’re connecting a different account on the sync server. The profiles on this computer will be copied to "
        "that account when you connect. Your previous library on the server stays unchanged.";
    static inline const std::string releaseKeysText =
        "Release your layer keys and turn off toggled layers before resolving this profile.";

    // No store or no factory: sync is unavailable. The store's change
    // callback is replaced by one that reaches this controller.
    ProfileSyncController(Scheduler& scheduler, std::shared_ptr<SQLiteProfileStore> store,
                          ProfileSyncTransportFactory factory, std::shared_ptr<Log> log = nullptr);
    ~ProfileSyncController();
    ProfileSyncController(const ProfileSyncController&) = delete;
    ProfileSyncController& operator=(const ProfileSyncController&) = delete;

    // ---- Published (the sync page and the conflict sheet read these)
    Status status() const { return status_; }
    const std::optional<std::string>& message() const { return message_; }
    // The open conflicts, by the text of their ids.
    const std::vector<ProfileSyncConflict>& conflicts() const { return conflicts_; }
    // While a finished review waits: the names the combined library will hold.
    const std::optional<std::vector<std::string>>& preview() const { return preview_; }
    const std::optional<Date>& lastSyncedAt() const { return lastSyncedAt_; }
    bool hasDeferredChanges() const { return hasDeferredChanges_; }
    // Called after the published fields may have changed.
    std::function<void()> onChange;
    // The same, for each view that shows them (the sync page, its sheet),
    // until the subscription is dropped.
    Subscription observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }

    // ---- Read by the sync page
    const std::shared_ptr<SQLiteProfileStore>& store() const { return store_; }
    bool hasFactory() const { return static_cast<bool>(factory_); }
    // A review, session or follow-up is running.
    bool isBusy() const;
    bool isReviewing() const { return reviewing_; }
    bool isConnectionBlocked() const { return connectionBlocked_; }
    bool hasRetryTimer() const { return retryTimer_.isActive(); }
    bool hasTransport() const { return static_cast<bool>(transport_); }

    // Whether remote changes of the selected profile may be applied now (the
    // keyboard is idle). Asked each time it matters. Default: always.
    std::function<bool()> canApply = [] { return true; };

    // The user's choice of server as it stands now, read anew at each call (a
    // file the user edits); none while no server is chosen. Unset: sync needs
    // no such choice. Read when the switch is turned on, when the sync page
    // asks, and at each tick of the timer while sync is blocked.
    std::function<std::optional<std::string>()> readServerSetting;
    // Whether a server is chosen, as last read; true without a setting to read.
    bool isServerChosen() const { return !lastSetting_ || lastSetting_->has_value(); }
    // Reads the setting again (the sync page does so when it is shown, the
    // timer at each tick). When it changed since it was last read, sync starts
    // over with it: a review begins again, and sync that is on (blocked or
    // not) gets a new transport; true then. The first reading only notes it.
    bool serverSettingMayHaveChanged();

    // ---- Lifecycle
    // Installs the 30 s timer once and syncs; a second call does nothing.
    void start();
    // Abandons all work, ends a review and shuts the transport down in the background.
    void stop();
    // Removes the 30 s timer (at quit).
    void cancelRetryTimer();
    // Republishes conflicts, last sync and waiting changes from the stored state and derives the status.
    void refresh();

    // ---- Connecting
    // Begins a review of the server's library on a throwaway copy of the state.
    void connect();
    // Merges the reviewed library into the stored state and starts syncing.
    void confirmReview();
    void cancelReview();
    // Switches sync off for this machine; the bookkeeping stays.
    void turnOff();

    // ---- Sessions
    // Starts a session when sync is on and nothing runs; else only refreshes.
    void syncNow();
    // After every commit of the store: refreshes and schedules a session one
    // second later when local changes can be sent.
    void syncStateChanged();

    // ---- Waiting changes and conflicts
    // Applies held-back changes when the keyboard is idle, then syncs.
    void applyDeferredChanges();
    // Resolves a conflict: keepLocal true keeps this machine's version (or its
    // deletion), false takes the server's.
    void resolve(const ProfileSyncConflict& conflict, bool keepLocal);
    // This machine's stored version of a profile, without machine-local data.
    std::optional<Profile> localProfile(const UUID& id) const;
    bool isSelectedProfile(const UUID& id) const;

private:
    using Weak = std::weak_ptr<ProfileSyncController*>;
    static ProfileSyncController* lock(const Weak& weak);

    std::shared_ptr<ProfileSyncTransport> makeTransport(const UUID& token);
    bool maySend(const UUID& token) const;
    bool isCurrent(const UUID& token) const { return token == generation_; }
    const ProfileSyncState* state() const { return store_ ? &store_->state() : nullptr; }
    bool isEnabled() const { return store_ && store_->state().enabled; }
    bool hasSendableRecords() const;
    std::optional<UUID> heldProfile(const ProfileSyncState& state) const;
    // The apply step of sessions and waiting changes: quarantined records read
    // again, incoming ones applied under the hold rule, committed. Throws.
    void applyIncomingChanges();
    void setStatus(Status status, std::optional<std::string> message);
    void changed();
    // Reads the setting; true when it differs from the one read before.
    bool readSettingAgain();
    // After a failure that passes: local changes that wait are tried again soon.
    void retrySoonWhenChangesWait();
    Date now() const { return scheduler_.wallNow(); }

    static Task<void> sessionTask(Weak weak, UUID token, std::map<UUID, UUID> startingRevisions);
    static Task<void> reviewTask(Weak weak, UUID token, std::shared_ptr<ProfileSyncTransport> transport);
    static Task<void> followUpTask(Weak weak, UUID token, Scheduler* scheduler);
    static Task<void> handleTask(Weak weak, UUID token, CloudProfileEvent event);
    // The account of `transport` (none without one); false when the token went stale meanwhile.
    static Task<std::optional<std::string>> accountOf(std::shared_ptr<ProfileSyncTransport> transport);
    static Task<bool> maySendTask(Weak weak, UUID token);

    // Session steps, each after an await with the token still current.
    struct Outgoing {
        std::vector<SyncedProfile> versions;
        std::map<UUID, Bytes> serverFields;
    };
    void checkSessionAccount(const std::string& account) const;
    Outgoing applyAndCollect();
    void completeSession(const std::map<UUID, UUID>& startingRevisions);
    void sessionFailed(const UUID& token, const std::exception_ptr& error);
    // The review's preview, on a copy of the stored state.
    void finishReview();
    void reviewFailed(const UUID& token, const std::exception_ptr& error);
    // Event steps.
    void checkEventAccount(const std::optional<std::string>& account, bool useReviewAccount) const;
    void handleReceived(const std::vector<CloudProfileRecord>& records);
    void handleSaved(const std::vector<CloudProfileRecord>& records);
    void handleState(const Bytes& engineState);
    void eventFailed(const UUID& token, const std::exception_ptr& error);
    void noteMisnamed(ProfileSyncState::MisnamedRecords misnamed);
    // What the page says while records wait in the quarantine.
    std::string quarantineMessage(const ProfileSyncState& state);

    Scheduler& scheduler_;
    Logger log_;
    Status status_ = Status::off;
    std::optional<std::string> message_;
    // Quarantined records known to be kept out only for their names.
    ProfileSyncState::MisnamedRecords misnamed_;
    std::vector<ProfileSyncConflict> conflicts_;
    std::optional<std::vector<std::string>> preview_;
    std::optional<Date> lastSyncedAt_;
    bool hasDeferredChanges_ = false;
    std::shared_ptr<SQLiteProfileStore> store_;
    ProfileSyncTransportFactory factory_;
    std::shared_ptr<ProfileSyncTransport> transport_;
    TimerHandle retryTimer_;
    TimerHandle quickRetry_;
    Duration nextQuickRetry_ = firstQuickRetry;
    // The setting as last read; none before the first reading.
    std::optional<std::optional<std::string>> lastSetting_;
    std::optional<TaskHandle> work_;
    UUID generation_ = UUID::random();
    bool reviewing_ = false;
    bool connectionBlocked_ = false;
    std::optional<std::string> reviewAccount_;
    std::vector<CloudProfileRecord> reviewRecords_;
    std::optional<Bytes> reviewEngineState_;
    // What every task, timer and callback holds weakly.
    LivenessToken<ProfileSyncController> self_{this};
    ObserverList<> observers_;
};

// The name of a status, as the probe prints it.
std::string_view statusName(ProfileSyncController::Status status);

} // namespace lorvo
