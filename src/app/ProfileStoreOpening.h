#pragma once

#include "platform/UserDefaults.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/SQLiteProfileStore.h"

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

    friend bool operator==(const ProfileStoreOpeningFailure&, const ProfileStoreOpeningFailure&) = default;
};

// `path` as its owner reads it: inside the home folder with "~" in its place.
std::string homeRelativePath(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home);

// What opening the default store needs of the host.
struct DefaultProfileStoreSetup {
    // Ends the older instances first (only one process may own the database).
    std::function<void()> terminateOtherInstances;
    // The user's data folder ($XDG_DATA_HOME, else ~/.local/share); none when unknown.
    std::optional<std::filesystem::path> applicationSupport;
    // The store's folder inside it: the application's identifier.
    std::string folderName = "app.lorvo";
    // The user's home ($HOME), which the alert's paths are shown against.
    std::optional<std::filesystem::path> home;
    HistoryClock now = &SQLiteProfileStore::systemNow;
};

// Ends the older instances, then opens "<data folder>/<identifier>/profiles.sqlite"
// (the store creates the folder and the file). Any error of the folder
// look-up or of the store comes back as the alert; the database file is then
// left as it was. `defaults` serve the one-time migration of the older
// defaults keys.
std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const DefaultProfileStoreSetup& setup, const UserDefaults& defaults);

// The application's: the instances of this user's channel, $XDG_DATA_HOME (or
// ~/.local/share), the folder named by the bundle's identifier.
std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const UserDefaults& defaults);

} // namespace lorvo
