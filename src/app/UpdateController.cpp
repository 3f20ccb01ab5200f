// SPDX-License-Identifier: MIT
#include "app/UpdateController.h"

#include "base/UnicodeText.h"

namespace lorvo {

const std::string* UpdateStatus::availableVersion() const {
    // The pointer leads into this status's own value, so it must not be kept once the status is
    // assigned anew or destroyed.
    const auto* available = std::get_if<Available>(&value_);
    return available ? &available->version : nullptr;
}

const std::string* UpdateStatus::failureDescription() const {
    const auto* failed = std::get_if<Failed>(&value_);
    return failed ? &failed->description : nullptr;
}

// Members are initialised in the order of their declaration, not of this list. `log_` must be
// declared before `bundle_`, which moves `bundle` away, and `bundle_` before `feedConfigured_`,
// which reads it.
UpdateController::UpdateController(std::shared_ptr<Log> log, BundleInfo bundle, UpdaterFactory makeUpdater,
                                   std::function<Date()> now)
    : log_(std::move(log), std::string(logCategory), bundle.identifierOrDefault()), bundle_(std::move(bundle)),
      makeUpdater_(std::move(makeUpdater)), now_(std::move(now)),
      feedConfigured_(isFeedConfigured(bundle_.updateFeed)) {}

UpdateController::~UpdateController() = default;

bool UpdateController::isFeedConfigured(const std::optional<std::string>& feed) {
    if (!feed) return false;
    const std::string_view address = UnicodeText::trimmingWhitespace(*feed);
    constexpr std::string_view scheme = "https://";
    // The bare scheme of 8 characters is refused here, which also guarantees that `rest` below is
    // not empty when `front` is called.
    if (address.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = address[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    // A host must follow, and nothing in the address may be blank.
    const std::string_view rest = address.substr(scheme.size());
    if (rest.front() == '/') return false;
    for (const char c : address) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as blank.
        if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

void UpdateController::publish(UpdateStatus status, std::optional<Date> lastChecked) {
    // Publishing the same values again is silent. Otherwise both are stored before the callbacks
    // run, so listeners read the new state.
    if (status == status_ && lastChecked == lastChecked_) return;
    status_ = std::move(status);
    lastChecked_ = lastChecked;
    if (onChange) onChange();
    changes_.notify();
}

void UpdateController::start(bool automaticallyChecks) {
    // `updater_` is set only after a successful start, so a failed start can be tried again, while
    // a call after a successful one changes nothing.
    if (updater_) return;
    if (!feedConfigured_ || !makeUpdater_) {
        log_.info("No update feed configured; updater not started");
        return;
    }
    auto updater = makeUpdater_(*this);
    if (!updater) {
        // A host without an updater of its own: the start fails as any other would.
        log_.error("Updater failed to start: %{public}s", std::string(noUpdaterText));
        publish(UpdateStatus::failed(std::string(noUpdaterText)), lastChecked_);
        return;
    }
    updater->setAutomaticallyDownloadsUpdates(false);
    updater->setAutomaticallyChecksForUpdates(automaticallyChecks);
    updater->setSendsSystemProfile(false);
    const auto started = updater->start();
    if (!started) {
        log_.error("Updater failed to start: %{public}s", started.error().description);
        publish(UpdateStatus::failed(started.error().description), lastChecked_);
        return;
    }
    updater_ = std::move(updater);
    publish(status_, updater_->lastUpdateCheckDate());
    if (updater_->automaticallyChecksForUpdates()) {
        // Published before the check begins, so a result that arrives from within the call is not
        // overwritten by "checking".
        publish(UpdateStatus::checking(), lastChecked_);
        updater_->checkForUpdatesInBackground();
    }
}

void UpdateController::checkForUpdates() {
    if (!updater_) return;
    // While a session is in progress the status stays as it is, but the request still goes to the
    // updater.
    if (!updater_->sessionInProgress()) publish(UpdateStatus::checking(), lastChecked_);
    updater_->checkForUpdates();
}

void UpdateController::setAutomaticChecks(bool on) {
    // Before a successful start the value is dropped; `start` takes its own.
    if (updater_) updater_->setAutomaticallyChecksForUpdates(on);
}

void UpdateController::updaterDidFindValidUpdate(const std::string& displayVersion) {
    publish(UpdateStatus::available(displayVersion), now_());
}

void UpdateController::updaterDidNotFindUpdate(const UpdaterError&) { publish(UpdateStatus::upToDate(), now_()); }

void UpdateController::updaterDidFinishUpdateCycle(const std::optional<UpdaterError>& error) {
    // The updater may report while `start` is still running, when `updater_` is not yet set; the
    // date is then none.
    const std::optional<Date> lastCheck = updater_ ? updater_->lastUpdateCheckDate() : std::nullopt;
    if (error && !error->isQuiet()) {
        log_.error("Update failed: %{public}s", error->description);
        publish(UpdateStatus::failed(error->description), lastCheck);
        return;
    }
    // A quiet error ends the cycle like no error. `upToDate` outlives the cycle; any other status,
    // `available` and `checking` among them, returns to idle.
    publish(status_.kind() == UpdateStatus::Case::upToDate ? status_ : UpdateStatus::idle(), lastCheck);
}

} // namespace lorvo
