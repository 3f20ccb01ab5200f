// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// An error of the updater or its feed.
struct UpdaterError {
    // The updater's own domain for its errors.
    static constexpr std::string_view updaterDomain = "app.lorvo.updater";
    // Codes of the updater's own domain that end a cycle without anything
    // worth reporting: no update was found, and the user dismissed the update.
    static constexpr long noUpdateCode = 1001;
    static constexpr long dismissedCode = 4007;

    std::string domain;
    long code = 0;
    std::string description;

    bool isQuiet() const { return domain == updaterDomain && (code == noUpdateCode || code == dismissedCode); }

    friend bool operator==(const UpdaterError&, const UpdaterError&) = default;
};

// What the updater reports, always on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // A newer version was found; its display version.
    virtual void updaterDidFindValidUpdate(const std::string& displayVersion) = 0;
    virtual void updaterDidNotFindUpdate(const UpdaterError& error) = 0;
    // An update cycle ended, with the error that ended it if any.
    virtual void updaterDidFinishUpdateCycle(const std::optional<UpdaterError>& error) = 0;
};

// A software updater that reads an update feed and presents what it finds in
// its own windows. Main thread.
class Updater {
public:
    virtual ~Updater() = default;

    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setSendsSystemProfile(bool on) = 0;

    virtual std::expected<void, UpdaterError> start() = 0;
    // A quiet check that shows something only when an update is found.
    virtual void checkForUpdatesInBackground() = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
    virtual bool sessionInProgress() const = 0;
    virtual std::optional<Date> lastUpdateCheckDate() const = 0;
};

// Makes the updater for the application, reporting to `delegate`, which outlives it.
using UpdaterFactory = std::function<std::unique_ptr<Updater>(UpdaterDelegate& delegate)>;

} // namespace lorvo
