// SPDX-License-Identifier: MIT
#include "app/LorvoController.h"

#include "storage/ManualProfileSelectionSource.h"

#include <algorithm>
#include <stdexcept>

namespace lorvo {

namespace {

// Connects the keyboard monitor, the profile selection, the preferences, the permission watch, the
// Caps Lock mapping and sync, and keeps them consistent with each other. Events arrive through
// callbacks wired in start(); each handler updates the monitor or the mapping and then usually
// announces the new state. Callbacks hold a weak reference to the controller, or go through
// later(), so they do nothing once it has ended. Requests for the mapping carry a generation
// number, by which their late answers are told from current ones. stop() undoes the wiring, stops
// the monitor and reverts the mapping.
Scheduler& required(Scheduler* scheduler) {
    if (!scheduler) throw std::invalid_argument("The controller needs the main loop");
    return *scheduler;
}

template <class T> T& required(T* value, const char* what) {
    if (!value) throw std::invalid_argument(what);
    return *value;
}

} // namespace

// Runs the work on a later turn of the main loop, and drops it when the controller has ended by
// then. The weak reference leads to a pointer to the controller, hence the double dereference.
template <class Work> void LorvoController::later(Work work) {
    scheduler_.post([weak = self_.weak(), work = std::move(work)]() mutable {
        if (auto self = weak.lock()) work(**self);
    });
}

// Missing sync, mapping or selection services get defaults: unavailable sync, a mapping over the
// controller's own remapper, and manual selection over the profile store. The scheduler, the
// preferences, the event system and the trackpad have no default, and their absence throws
// std::invalid_argument.
LorvoController::LorvoController(Services services)
    : scheduler_(required(services.scheduler)), logSink_(services.log), log_(services.log, std::string(logCategory)),
      preferences_(std::move(services.preferences)), profileStore_(std::move(services.profileStore)),
      sync_(services.sync ? std::move(services.sync) : std::make_unique<UnavailableProfileSync>()),
      accessibility_(scheduler_, services.accessibility), trust_(services.accessibility),
      launchAtLogin_(std::move(services.loginItem), services.log),
      remapper_(scheduler_, std::move(services.tools), std::move(services.hidSystem), services.log),
      capsLockMapping_(services.capsLockMapping ? std::move(services.capsLockMapping)
                                                : std::make_unique<RemapperCapsLockMapping>(remapper_)),
      systemEvents_(scheduler_, services.log, std::move(services.systemEvents)),
      profileSelection_(services.profileSelection
                            ? std::move(services.profileSelection)
                            : std::make_unique<ManualProfileSelectionSource>(
                                  profileStore_ ? profileStore_ : throw std::invalid_argument("No profile store"))),
      frontmost_(std::move(services.frontmost)), actionRunner_(scheduler_, std::move(services.actions)),
      actionFeedback_(scheduler_, std::move(services.feedbackPanels)),
      secureInputEnabled_(std::move(services.secureInputEnabled)) {
    if (!preferences_) throw std::invalid_argument("The controller needs the preferences");
    // The monitor is given the profile and the enabled state of this moment; later changes reach
    // it through setProfile and setEnabled.
    monitor_ = std::make_unique<MonitorLink>(scheduler_, services.inputThread,
                                             required(services.events, "The controller needs the event system"),
                                             required(services.trackpad, "The controller needs the trackpad"),
                                             remapper_, logSink_, profileSelection_->current().profile, enabled());
}

// Cuts the ways back into the controller. The orderly shutdown, with the mapping reverted, is done
// in stop().
LorvoController::~LorvoController() {
    // Nothing the services still hold may reach a controller that is going.
    self_.end();
    retryTimer_.cancel();
    remapRetryTimer_.cancel();
    permissionChecks_.clear();
    if (monitor_) {
        monitor_->onStopped = nullptr;
        monitor_->onCapsLockReleased = nullptr;
    }
    if (profileObserver_) profileStore_->removeObserver(*profileObserver_);
}

void LorvoController::start() {
    const std::weak_ptr<LorvoController*> weak = self_;
    // Sync may apply changes only while the monitor is idle. What it holds back meanwhile is
    // applied from the onIdle callback below.
    sync_->canApply = [weak] {
        auto self = weak.lock();
        return self && (*self)->monitor_->isIdle();
    };
    monitor_->onIdle = [this] { later([](LorvoController& self) { self.sync_->applyDeferredChanges(); }); };
    monitor_->onCapsLockReleased = [this] { later([](LorvoController& self) { self.capsLockReleased(); }); };
    monitor_->onStopped = [this] { later([](LorvoController& self) { self.announce(); }); };
    sync_->start();
    profileObserver_ = profileStore_->addObserver([weak](const ProfileStoreChange& change) {
        if (auto self = weak.lock()) (*self)->storeChanged(change);
    });
    actionRunner_.onFailure = [weak](const std::string& message) {
        if (auto self = weak.lock()) (*self)->actionFeedback_.show(message);
    };
    monitor_->onAction = [this](const MacAction& action) {
        // The check runs on the later turn, so an action reported just before remapping went off
        // is dropped as well.
        later([action](LorvoController& self) {
            // Keys that were not remapped must not start anything.
            if (self.isRemappingActive()) self.actionRunner_.run(action);
        });
    };
    if (frontmost_) {
        applicationObserver_ = frontmost_->observe([weak] {
            if (auto self = weak.lock()) (*self)->updateFrontmostApplication();
        });
    }
    // The observer is in place before this first reading, so a switch between the two is not
    // missed.
    updateFrontmostApplication();
    preferences_->onChange = [weak] {
        if (auto self = weak.lock()) (*self)->preferencesChanged();
    };
    profileSelection_->onChange = [weak](const EffectiveProfile& profile) {
        if (auto self = weak.lock()) (*self)->selectionChanged(profile);
    };
    accessibility_.onChange = [weak](bool trusted) {
        if (auto self = weak.lock()) (*self)->accessibilityChanged(trusted);
    };
    accessibility_.startPolling();
    systemEvents_.onFocusChanged = [weak] {
        if (auto self = weak.lock()) (*self)->monitor_->handleFocusChange();
    };
    systemEvents_.onShouldResetState = [weak] {
        if (auto self = weak.lock()) (*self)->monitor_->resynchronize();
    };
    systemEvents_.onShouldReapplyRemap = [weak] {
        if (auto self = weak.lock()) {
            (*self)->monitor_->resetGestures();
            (*self)->updateCapsLockRemap();
        }
    };
    systemEvents_.onKeyboardSetChanged = [weak] {
        if (auto self = weak.lock()) {
            (*self)->observedKeyboardType_.reset();
            if ((*self)->onKeyboardSetChanged) (*self)->onKeyboardSetChanged();
        }
    };
    systemEvents_.onSessionActiveChanged = [weak](bool active) {
        if (auto self = weak.lock())
            if ((*self)->onSessionActiveChanged) (*self)->onSessionActiveChanged(active);
    };
    systemEvents_.observeWorkspace();
    systemEvents_.observeScreenLock();
    systemEvents_.observeKeyboards();
    monitor_->onKeyboardTypeChanged = [this](std::uint32_t type) {
        later([type](LorvoController& self) { self.keyboardTypeChanged(type); });
    };
    monitor_->onActiveLayersChanged = [weak](const std::vector<LayerActivity>& layers) {
        if (auto self = weak.lock())
            if ((*self)->onActiveLayersChanged) (*self)->onActiveLayersChanged(layers);
    };
    monitor_->onTapInvalidated = [weak] {
        if (auto self = weak.lock()) (*self)->tapInvalidated();
    };
    // Started only after onChange is set, so a profile reported during the start already reaches
    // the monitor.
    profileSelection_->start();
    // While remapping is disabled no tap, permission check or retry is started;
    // preferencesChanged() takes over when that changes.
    if (enabled()) startMonitor();
    announce();
}

void LorvoController::stop() {
    if (stopped_) return;
    // Set before anything else, because the completions of installs and reverts still under way
    // look at it and then leave the state alone.
    stopped_ = true;
    sync_->cancelRetryTimer();
    sync_->stop();
    if (profileObserver_) {
        profileStore_->removeObserver(*profileObserver_);
        profileObserver_.reset();
    }
    applicationObserver_.cancel();
    actionRunner_.cancelAll();
    retryTimer_.cancel();
    remapRetryTimer_.cancel();
    // A permission check still waiting would speak for a controller that has stopped.
    permissionChecks_.clear();
    profileSelection_->stop();
    profileSelection_->onChange = nullptr;
    ++remapGeneration_;
    // Cleared before the monitor stops, so that its own stop does not lead to an announcement or a
    // mapping update.
    monitor_->onStopped = nullptr;
    monitor_->onCapsLockReleased = nullptr;
    monitor_->stop(false, true);
    // Asked for synchronously and without waiting for a held key, unlike the reverts made while
    // the controller is in service.
    capsLockMapping_->revert(true, false, [](bool) {});
    accessibility_.stopPolling();
}

// Status

RemappingFacts LorvoController::facts() const {
    RemappingFacts facts;
    facts.enabled = enabled();
    facts.hasTap = monitor_->isRunning();
    // A running tap counts as proof of the permission; the service is asked only without one.
    facts.processTrusted = facts.hasTap || (trust_ && trust_->isProcessTrusted());
    // Secure input is looked up only while there is a tap.
    facts.secureInput = facts.hasTap && secureInputEnabled_ && secureInputEnabled_();
    facts.profileNeedsCapsLock = profileNeedsCapsLock();
    facts.capsLockReady = capsLockRemapReady_;
    // With the first failure at 10 s and the clock now at 13 s, this gives 3 s. It stays unset
    // when no failing period is open.
    if (capsLockFailingSince_) facts.capsLockFailingFor = scheduler_.now() - *capsLockFailingSince_;
    return facts;
}

bool LorvoController::isAccessibilityTrusted() const {
    return monitor_->isRunning() || (trust_ && trust_->isProcessTrusted());
}

bool LorvoController::isRemappingActive() const {
    // A profile that uses Caps Lock is active only once its mapping is in place; for other
    // profiles a running, enabled monitor is enough.
    return monitor_->isRunning() && enabled() && (!profileNeedsCapsLock() || capsLockRemapReady_);
}

std::optional<LorvoProblem> LorvoController::problem() const { return RemappingStatus::problem(facts()); }

bool LorvoController::profileNeedsCapsLock() const {
    return profileSelection_->current().profile.requiresCapsLockRemap();
}

void LorvoController::announce() const {
    if (onStateChanged) onStateChanged();
}

std::size_t LorvoController::pendingPermissionChecks() const {
    // A check counts while its timer is active and its callback has not run; the flag covers a
    // handle that still reads as active afterwards.
    return static_cast<std::size_t>(
        std::count_if(permissionChecks_.begin(), permissionChecks_.end(),
                      [](const PermissionCheck& check) { return check.timer.isActive() && !*check.fired; }));
}

// Routing

void LorvoController::storeChanged(const ProfileStoreChange& change) {
    // A change of the selected profile itself arrives through the selection.
    if (change.previous.manualProfile() == change.current.manualProfile()) announce();
}

void LorvoController::selectionChanged(const EffectiveProfile& profile) {
    monitor_->setProfile(profile.profile);
    // The update reads the need for Caps Lock from the selection, not from `profile`, so the
    // selection must already hold the new profile when it calls here.
    updateCapsLockRemap();
    announce();
}

void LorvoController::updateFrontmostApplication() {
    std::optional<std::string> application;
    if (frontmost_) application = frontmost_->frontmostApplication();
    // An empty identifier is treated as no application at all.
    if (application && application->empty()) application.reset();
    monitor_->setApplication(application);
    announce();
}

void LorvoController::keyboardTypeChanged(std::uint32_t keyboardType) {
    // Types from 1 to 32767 pass; 0 and 32768 are ignored and leave the last observed type as it
    // was.
    if (keyboardType < 1 || keyboardType > 32767) return;
    if (observedKeyboardType_ == keyboardType) return;
    observedKeyboardType_ = keyboardType;
    if (onKeyboardTypeChanged) onKeyboardTypeChanged(keyboardType);
}

// Supervision of the tap and the permission

void LorvoController::startMonitor() {
    if (enabled()) {
        monitor_->setEnabled(true);
        if (monitor_->start()) {
            // Needs the running monitor: without it the update would take the branch that removes
            // the mapping.
            updateCapsLockRemap();
            return;
        }
    }
    // Without a tap two things follow: a single delayed check that may report the missing
    // permission, and a repeating attempt to start the tap.
    schedulePermissionCheck();
    scheduleRetry(retryTimer_, &LorvoController::retryTap);
}

// The check judges the state at the time it fires, so access granted or remapping disabled during
// the delay leaves onPermissionMissing uncalled.
void LorvoController::schedulePermissionCheck() {
    // Finished checks are dropped here, so the list holds only pending ones.
    std::erase_if(permissionChecks_, [](const PermissionCheck& check) { return *check.fired; });
    const std::weak_ptr<LorvoController*> weak = self_;
    PermissionCheck check;
    // The callback has its own hold on the flag, so it can mark the check as finished without
    // searching the list the check was moved into.
    check.timer = scheduler_.schedule(permissionCheckDelay, [weak, fired = check.fired] {
        *fired = true;
        auto self = weak.lock();
        if (!self) return;
        LorvoController& controller = **self;
        if (controller.enabled() && !controller.isAccessibilityTrusted() && controller.onPermissionMissing)
            controller.onPermissionMissing();
    });
    permissionChecks_.push_back(std::move(check));
}

void LorvoController::scheduleRetry(TimerHandle& timer, void (LorvoController::*action)()) {
    // A retry already under way is kept, so repeated failures do not push its next tick back.
    if (timer.isActive()) return;
    const std::weak_ptr<LorvoController*> weak = self_;
    timer = scheduler_.scheduleRepeating(retryInterval, [weak, action] {
        if (auto self = weak.lock()) ((**self).*action)();
    });
}

void LorvoController::retryTap() {
    if (!enabled()) return;
    monitor_->setEnabled(true);
    // Nothing is cancelled on failure, so the repeating timer tries again at its next tick.
    if (!monitor_->start()) return;
    updateCapsLockRemap();
    log_.info("Input access granted; keyboards taken without a relaunch");
    // Cancelled only after success; this ends the very timer that usually made the call.
    retryTimer_.cancel();
    if (onPermissionGranted) onPermissionGranted();
    announce();
}

void LorvoController::preferencesChanged() {
    monitor_->setEnabled(enabled());
    if (enabled()) {
        monitor_->setEnabled(true);
        if (monitor_->start()) {
            updateCapsLockRemap();
            // The tap is running, so a retry left from an earlier failure has nothing more to do.
            retryTimer_.cancel();
        } else {
            scheduleRetry(retryTimer_, &LorvoController::retryTap);
        }
    } else {
        // Both retries end before the monitor stops, so neither tries to bring back what is being
        // switched off.
        retryTimer_.cancel();
        remapRetryTimer_.cancel();
        actionRunner_.cancelAll();
        // An install still under way now carries an old number, so its success cannot mark the
        // mapping as ready again.
        ++remapGeneration_;
        capsLockRemapReady_ = false;
        monitor_->stop(true, false);
        // With remapping disabled this takes the removing branch, which reverts the mapping or
        // leaves that to the release of a held key.
        updateCapsLockRemap();
    }
    announce();
}

// Takes remapping down as disabling does, but keeps looking for access: the retry takes the
// keyboards again once a start succeeds, and the delayed check may report the missing permission.
void LorvoController::stopForMissingAccess() {
    actionRunner_.cancelAll();
    ++remapGeneration_;
    capsLockRemapReady_ = false;
    monitor_->stop(false, true);
    updateCapsLockRemap();
    schedulePermissionCheck();
    scheduleRetry(retryTimer_, &LorvoController::retryTap);
}

void LorvoController::accessibilityChanged(bool trusted) {
    // Only a loss with the tap still running is handled here. Access that returns is picked up by
    // the tap's retry.
    if (trusted || !monitor_->isRunning()) return;
    log_.info("Input access revoked");
    stopForMissingAccess();
    announce();
}

void LorvoController::tapInvalidated() {
    // A missing trust service counts as missing access. When the process is still trusted, the
    // loss of the tap is only announced.
    if (!(trust_ && trust_->isProcessTrusted())) stopForMissingAccess();
    announce();
}

// Supervision of the Caps Lock mapping

void LorvoController::updateCapsLockRemap() {
    // Each request supersedes the ones before it. If install 5 is still running when a profile
    // change raises the number to 6, the answer to 5 no longer decides whether the mapping is
    // ready.
    const std::int64_t generation = ++remapGeneration_;
    if (enabled() && monitor_->isRunning()) {
        if (profileNeedsCapsLock()) {
            // Until the install answers, remapping counts as inactive, so actions from a profile
            // that needs Caps Lock are not started.
            capsLockRemapReady_ = false;
            // Counted so that the retry can tell that an answer is still to come and not send
            // another request.
            ++installsInFlight_;
            const std::weak_ptr<LorvoController*> weak = self_;
            capsLockMapping_->install([weak, generation](bool succeeded) {
                if (auto self = weak.lock()) (*self)->capsLockRemapInstalled(succeeded, generation);
            });
            return;
        }
        // A profile without Caps Lock has nothing to wait for, so it is ready at once, whatever
        // becomes of the revert below.
        capsLockRemapReady_ = true;
        capsLockFailingSince_.reset();
    } else {
        capsLockRemapReady_ = false;
        capsLockFailingSince_.reset();
    }
    // Any retry of an install ends here, since the mapping is no longer wanted; a failed revert
    // starts the timer anew.
    remapRetryTimer_.cancel();
    removeCapsLockRemap();
    announce();
}

void LorvoController::retryCapsLockRemap() {
    // An install that is slower than the retry interval would otherwise be
    // superseded by every tick and never count, while requests pile up behind
    // it. Its own completion decides whether another attempt is needed.
    if (installsInFlight_ > 0) return;
    updateCapsLockRemap();
}

void LorvoController::removeCapsLockRemap() {
    // The key still arrives as F18 while held; the release runs the update again.
    if (monitor_->isF18Held()) return;
    // The number is read, not raised: the revert belongs to the request that updateCapsLockRemap()
    // has just numbered.
    const std::int64_t generation = remapGeneration_;
    const std::weak_ptr<LorvoController*> weak = self_;
    // The revert may be put off for a held key only while the monitor runs.
    capsLockMapping_->revert(false, monitor_->isRunning(), [weak, generation](bool succeeded) {
        if (auto self = weak.lock()) (*self)->capsLockRemapReverted(succeeded, generation);
    });
}

void LorvoController::capsLockRemapInstalled(bool succeeded, std::int64_t generation) {
    // Counted down ahead of the early returns, for a superseded install too. A count left above
    // zero would make retryCapsLockRemap() return at every tick.
    if (installsInFlight_ > 0) --installsInFlight_;
    // After the stop the mapping has been reverted behind this install.
    if (stopped_) return;
    // The mapping is in place whatever the request's age.
    if (succeeded) monitor_->capsLockRemapInstalled();
    // An outdated answer, or one that comes when the mapping is no longer wanted, must change
    // neither the readiness nor the retry; the newer request settles both.
    if (generation != remapGeneration_ || !enabled() || !monitor_->isRunning() || !profileNeedsCapsLock()) return;
    capsLockRemapReady_ = succeeded;
    if (succeeded) {
        capsLockFailingSince_.reset();
        remapRetryTimer_.cancel();
        log_.info("Caps Lock mapping is ready");
    } else {
        // Once a failing period: the retry comes back every second.
        if (!capsLockFailingSince_) {
            log_.error("Caps Lock mapping is unavailable; retrying");
            // Later failures keep this first time, so the reported duration grows instead of
            // starting over with each retry.
            capsLockFailingSince_ = scheduler_.now();
        }
        scheduleRetry(remapRetryTimer_, &LorvoController::retryCapsLockRemap);
    }
    announce();
}

void LorvoController::capsLockRemapReverted(bool succeeded, std::int64_t generation) {
    if (stopped_) return;
    // The monitor hears of the removal whatever the request's age, but only the current request
    // may end the retry.
    if (succeeded) {
        monitor_->capsLockRemapRemoved();
        if (generation == remapGeneration_) remapRetryTimer_.cancel();
    } else if (generation == remapGeneration_) {
        scheduleRetry(remapRetryTimer_, &LorvoController::retryCapsLockRemap);
    }
}

void LorvoController::capsLockReleased() {
    // Makes up for a removal that was skipped because F18 was held. If the mapping is wanted again
    // by now, the release changes nothing.
    if (!enabled() || !profileNeedsCapsLock()) updateCapsLockRemap();
}

} // namespace lorvo
