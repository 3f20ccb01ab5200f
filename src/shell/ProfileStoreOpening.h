// SPDX-License-Identifier: MIT
#pragma once

#include "app/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/SQLiteProfileStore.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The alert the entry point shows when the profiles cannot be opened, and the
// status the process then exits with. Nothing has been started at that point.
struct ProfileStoreOpeningFailure {
    static constexpr std::string_view keptSentence =
        "Lorvo has kept your existing data and will not start keyboard remapping.";

    std::string messageText = "Your profiles could not be opened";
    std::string informativeText;
    // Why, in the words of what failed, for whoever helps; empty when unknown.
    std::string detailText;
    std::string buttonTitle = "Quit";
    int exitStatus = 1;

    // The database `file` (as the user knows it: "~/.local/share/app.lorvo/profiles.sqlite")
    // could not be opened: the alert names it, says it is left as it is and
    // how to start with new profiles.
    static ProfileStoreOpeningFailure forDatabase(const std::string& file, std::string detail);
    // The data folder is unknown or cannot be made; `folder` when it is known.
    static ProfileStoreOpeningFailure forFolder(const std::optional<std::string>& folder, std::string detail);
    // Another process holds the store's `folder`.
    static ProfileStoreOpeningFailure inUse(const std::string& folder);

    friend bool operator==(const ProfileStoreOpeningFailure&, const ProfileStoreOpeningFailure&) = default;
};

// `path` as its owner reads it: inside the home folder with "~" in its place.
std::string homeRelativePath(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home);

// What opening the default store needs of the host (the shell's
// InstallationProfileStore fills it in for this installation).
struct DefaultProfileStoreSetup {
    // Ends the older instances that work on the store's folder first (only one
    // process may own the database).
    std::function<void(const std::filesystem::path& storeFolder)> terminateOtherInstances;
    // The user's data folder ($XDG_DATA_HOME, else ~/.local/share); none when unknown.
    std::optional<std::filesystem::path> applicationSupport;
    // The store's folder inside it: the application's identifier.
    std::string folderName = "app.lorvo";
    // The user's home ($HOME), which the alert's paths are shown against.
    std::optional<std::filesystem::path> home;
    HistoryClock now = &SQLiteProfileStore::systemNow;
    // How long the store's folder lock is waited for while someone else holds
    // it: an instance that was just ended lets it go as its process ends.
    InstanceWait lockWait{std::chrono::milliseconds(50), std::chrono::milliseconds(2000), {}, {}};
};

// Ends the older instances, then opens "<data folder>/<identifier>/profiles.sqlite"
// (the store creates the file). The store's folder is made private to the
// user (0700, its files 0600) and locked for the life of the store: a
// second process, whatever its path, cannot open the same library while this
// store lives. Any error of the folder look-up, of the lock or of the store
// comes back as the alert; the database file is then left as it was. `defaults`
// serve the one-time migration of the older defaults keys.
std::expected<std::shared_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const DefaultProfileStoreSetup& setup, const UserDefaults& defaults);

} // namespace lorvo
