// SPDX-License-Identifier: MIT
#pragma once

#include "app/AccessibilityManager.h"
#include "app/ActionFeedbackController.h"
#include "app/ApplicationController.h"
#include "app/CapsLockMapping.h"
#include "app/LaunchAtLoginManager.h"
#include "app/LorvoProblem.h"
#include "app/MacActionRunner.h"
#include "app/ProfileSync.h"
#include "app/RemappingStatus.h"
#include "app/SystemEventObserver.h"
#include "base/LivenessToken.h"
#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/MonitorLink.h"
#include "engine/TrackpadContacts.h"
#include "platform/Accessibility.h"
#include "platform/EventSystem.h"
#include "platform/FrontmostApplicationSource.h"
#include "platform/HIDSystem.h"
#include "platform/Log.h"
#include "platform/LoginItem.h"
#include "platform/LoopThread.h"
#include "platform/Scheduler.h"
#include "platform/ToolRunner.h"
#include "storage/AppPreferences.h"
#include "storage/ProfileSelectionSource.h"
#include "storage/ProfileStore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// The one object that owns and connects the running services: the profile
// store and its selection, the keyboard monitor with the Caps Lock mapping,
// the permission poller, the login item, the system events, the Mac action
// runner with its feedback, and sync. It keeps remapping running while the
// user wants it and the system allows it: it retries the tap while input
// access is missing, follows the enable switch, and keeps the Caps Lock
// mapping in place exactly while the profile needs it. Main thread only; every
// callback and timer it hands out does nothing once it is gone.
class LorvoController final : public ApplicationController {
public:
    static constexpr std::string_view logCategory = "controller";
    static constexpr Duration permissionCheckDelay = std::chrono::seconds(2);
    static constexpr Duration retryInterval = std::chrono::seconds(1);

    // What the controller is built over. Everything is given; the absent
    // optional parts take their defaults.
    struct Services {
        Scheduler* scheduler = nullptr;
        std::shared_ptr<Log> log;
        std::shared_ptr<AppPreferences> preferences;
        std::shared_ptr<ProfileStore> profileStore;
        // Default: the store's selected profile.
        std::unique_ptr<ProfileSelectionSource> profileSelection;
        // Default: sync unavailable.
        std::unique_ptr<ProfileSync> sync;
        std::shared_ptr<Accessibility> accessibility;
        std::shared_ptr<LoginItem> loginItem;
        // Where the keyboard monitor lives: the input thread whose loop the
        // event system and the trackpad belong to. Default: the main thread.
        LoopThread* inputThread = nullptr;
        EventSystem* events = nullptr;
        TrackpadContacts* trackpad = nullptr;
        std::shared_ptr<ToolRunner> tools;
        std::shared_ptr<HIDSystem> hidSystem;
        // Default: through the controller's remapper.
        std::unique_ptr<CapsLockMapping> capsLockMapping;
        SystemEventObserver::Sources systemEvents;
        // The application in front, for the monitor's per-application overrides.
        std::shared_ptr<FrontmostApplicationSource> frontmost;
        MacActionRunner::Dependencies actions;
        ActionFeedbackController::PanelFactory feedbackPanels;
        // Secure event input keeps key events from the tap. Default: never (Linux has no such state).
        std::function<bool()> secureInputEnabled;
    };

    // Builds every service; starts nothing (no tap, no timer, no observer).
    explicit LorvoController(Services services);
    ~LorvoController() override;
    LorvoController(const LorvoController&) = delete;
    LorvoController& operator=(const LorvoController&) = delete;

    // Wires every service and starts them; once.
    void start();
    // Tears everything down; once, at quit. Returns after the Caps Lock
    // mapping has been reverted.
    void stop();

    // ApplicationController
    ProfileStore& profileStore() override { return *profileStore_; }
    AppPreferences& preferences() override { return *preferences_; }
    Scheduler& scheduler() override { return scheduler_; }
    bool monitorHasTap() const override { return monitor_->isRunning(); }
    bool isAccessibilityTrusted() const override;
    bool isRemappingActive() const override;
    std::optional<LorvoProblem> problem() const override;
    LoginItemStatus launchAtLoginStatus() const override { return launchAtLogin_.status(); }

    // What the status queries decide on, read now.
    RemappingFacts facts() const;

    MonitorLink& monitor() { return *monitor_; }
    const MonitorLink& monitor() const { return *monitor_; }
    ProfileSync& sync() { return *sync_; }
    LaunchAtLoginManager& launchAtLogin() { return launchAtLogin_; }
    AccessibilityManager& accessibility() { return accessibility_; }
    MacActionRunner& actionRunner() { return actionRunner_; }
    ActionFeedbackController& actionFeedback() { return actionFeedback_; }
    ProfileSelectionSource& profileSelection() { return *profileSelection_; }

    // The supervision's state, read by tests and the status line.
    bool isTapRetryRunning() const { return retryTimer_.isActive(); }
    bool isRemapRetryRunning() const { return remapRetryTimer_.isActive(); }
    std::int64_t remapGeneration() const { return remapGeneration_; }
    bool capsLockRemapReady() const { return capsLockRemapReady_; }
    std::optional<MonotonicTime> capsLockFailingSince() const { return capsLockFailingSince_; }
    std::size_t pendingPermissionChecks() const;
    // The keyboard type the tap reported last (1 through 32767), none after a keyboard change.
    std::optional<std::uint32_t> observedKeyboardType() const { return observedKeyboardType_; }

    // Status may have changed. Others may call it to ask for a refresh.
    std::function<void()> onStateChanged;
    // Input access is still missing 2 s after a failed start.
    std::function<void()> onPermissionMissing;
    // The tap retry started the tap after access was granted.
    std::function<void()> onPermissionGranted;
    std::function<void(const std::vector<LayerActivity>&)> onActiveLayersChanged;
    // The tap saw another keyboard type: the keyboard shape is to be detected again.
    std::function<void(std::uint32_t keyboardType)> onKeyboardTypeChanged;
    // Keyboards were attached or removed: the observed type is stale.
    std::function<void()> onKeyboardSetChanged;
    // The session became inactive or active again: input is let go or taken back.
    std::function<void(bool active)> onSessionActiveChanged;

    // The handlers the start installs, callable directly.
    void startMonitor();
    void preferencesChanged();
    void accessibilityChanged(bool trusted);
    void tapInvalidated();
    void updateCapsLockRemap();
    void capsLockReleased();
    void storeChanged(const ProfileStoreChange& change);
    void selectionChanged(const EffectiveProfile& profile);
    void updateFrontmostApplication();
    void keyboardTypeChanged(std::uint32_t keyboardType);

private:
    bool enabled() const { return preferences_->isEnabled(); }
    bool profileNeedsCapsLock() const;
    void announce() const;
    void schedulePermissionCheck();
    void scheduleRetry(TimerHandle& timer, void (LorvoController::*action)());
    void retryTap();
    void retryCapsLockRemap();
    // Makes pending completions stale, stops the tap at once and reverts.
    void stopForMissingAccess();
    void removeCapsLockRemap();
    void capsLockRemapInstalled(bool succeeded, std::int64_t generation);
    void capsLockRemapReverted(bool succeeded, std::int64_t generation);
    // Runs `work` on a later main-loop turn, unless the controller is gone.
    template <class Work> void later(Work work);

    Scheduler& scheduler_;
    std::shared_ptr<Log> logSink_;
    Logger log_;
    std::shared_ptr<AppPreferences> preferences_;
    std::shared_ptr<ProfileStore> profileStore_;
    std::unique_ptr<ProfileSync> sync_;
    AccessibilityManager accessibility_;
    std::shared_ptr<Accessibility> trust_;
    LaunchAtLoginManager launchAtLogin_;
    CapsLockRemapper remapper_;
    std::unique_ptr<CapsLockMapping> capsLockMapping_;
    SystemEventObserver systemEvents_;
    std::unique_ptr<ProfileSelectionSource> profileSelection_;
    std::shared_ptr<FrontmostApplicationSource> frontmost_;
    Subscription applicationObserver_;
    std::optional<UUID> profileObserver_;
    MacActionRunner actionRunner_;
    ActionFeedbackController actionFeedback_;
    std::unique_ptr<MonitorLink> monitor_;
    std::function<bool()> secureInputEnabled_;
    TimerHandle retryTimer_;
    TimerHandle remapRetryTimer_;
    struct PermissionCheck {
        TimerHandle timer;
        std::shared_ptr<bool> fired = std::make_shared<bool>(false);
    };
    std::vector<PermissionCheck> permissionChecks_;
    std::int64_t remapGeneration_ = 0;
    bool capsLockRemapReady_ = true;
    std::optional<MonotonicTime> capsLockFailingSince_;
    // Installs asked for whose completion has not come back yet.
    int installsInFlight_ = 0;
    std::optional<std::uint32_t> observedKeyboardType_;
    bool stopped_ = false;
    // What every callback and timer holds weakly.
    LivenessToken<LorvoController> self_{this};
};

} // namespace lorvo
