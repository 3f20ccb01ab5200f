// SPDX-License-Identifier: MIT
#pragma once

#include "app/BundleInfo.h"
#include "platform/Log.h"
#include "platform/ObserverList.h"
#include "platform/Subscription.h"
#include "platform/Updater.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace lorvo {

// What the views show of the update checks.
class UpdateStatus {
public:
    enum class Case { available, failed, idle, checking, upToDate };

    UpdateStatus() : value_(Idle{}) {}
    static UpdateStatus available(std::string version) { return UpdateStatus(Available{std::move(version)}); }
    static UpdateStatus failed(std::string description) { return UpdateStatus(Failed{std::move(description)}); }
    static UpdateStatus idle() { return UpdateStatus(Idle{}); }
    static UpdateStatus checking() { return UpdateStatus(Checking{}); }
    static UpdateStatus upToDate() { return UpdateStatus(UpToDate{}); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The update's display version of `available`; null otherwise.
    const std::string* availableVersion() const;
    // The error's description of `failed`; null otherwise.
    const std::string* failureDescription() const;

    friend bool operator==(const UpdateStatus&, const UpdateStatus&) = default;

private:
    struct Available {
        std::string version;
        friend bool operator==(const Available&, const Available&) = default;
    };
    struct Failed {
        std::string description;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Idle {
        friend bool operator==(Idle, Idle) = default;
    };
    struct Checking {
        friend bool operator==(Checking, Checking) = default;
    };
    struct UpToDate {
        friend bool operator==(UpToDate, UpToDate) = default;
    };
    using Value = std::variant<Available, Failed, Idle, Checking, UpToDate>;
    explicit UpdateStatus(Value value) : value_(std::move(value)) {}
    Value value_;
};

// Owns the updater, configures and starts it, hears what it reports and
// publishes a simple status and the time of the last check. Without a
// configured feed there is no updater at all. Main thread.
class UpdateController final : private UpdaterDelegate {
public:
    static constexpr std::string_view logCategory = "updates";
    // The failure of a start whose factory gives no updater (a host without one).
    static constexpr std::string_view noUpdaterText = "This build of Lorvo has no updater for this computer.";

    // `makeUpdater` builds the updater when the bundle's feed is configured.
    UpdateController(std::shared_ptr<Log> log, BundleInfo bundle, UpdaterFactory makeUpdater,
                     std::function<Date()> now);
    ~UpdateController() override;
    UpdateController(const UpdateController&) = delete;
    UpdateController& operator=(const UpdateController&) = delete;

    // Whether a feed entry names an update feed: a text which, trimmed, makes
    // an https URL. Anything else, plain http included, counts as none:
    // updates are only ever read over an authenticated connection.
    static bool isFeedConfigured(const std::optional<std::string>& feed);

    // Once; repeated calls do nothing once the updater runs.
    void start(bool automaticallyChecks);
    // A check the user asked for.
    void checkForUpdates();
    void setAutomaticChecks(bool on);

    const UpdateStatus& status() const { return status_; }
    const std::optional<Date>& lastChecked() const { return lastChecked_; }
    bool hasUpdater() const { return updater_ != nullptr; }
    // The bundle names an update feed (whether or not the updater started).
    bool isConfigured() const { return feedConfigured_; }

    // Called after `status` or `lastChecked` changed.
    std::function<void()> onChange;
    // The same for every view that shows the status, each for as long as it
    // keeps the subscription; after `onChange`.
    Subscription observeChanges(std::function<void()> observer) { return changes_.add(std::move(observer)); }

private:
    void updaterDidFindValidUpdate(const std::string& displayVersion) override;
    void updaterDidNotFindUpdate(const UpdaterError& error) override;
    void updaterDidFinishUpdateCycle(const std::optional<UpdaterError>& error) override;
    void publish(UpdateStatus status, std::optional<Date> lastChecked);

    Logger log_;
    BundleInfo bundle_;
    UpdaterFactory makeUpdater_;
    std::function<Date()> now_;
    bool feedConfigured_;
    UpdateStatus status_;
    std::optional<Date> lastChecked_;
    std::unique_ptr<Updater> updater_;
    ObserverList<> changes_;
};

} // namespace lorvo
