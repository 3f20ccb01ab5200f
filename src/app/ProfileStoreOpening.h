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

namespace lorvo {

// The alert the entry point shows when the profiles cannot be opened, and the
// status the process then exits with. Nothing has been started at that point.
struct ProfileStoreOpeningFailure {
    std::string messageText = "Your profiles could not be opened";
    std::string informativeText;
    // Why the database could not be opened, in SQLite's words, for whoever
    // tells the cases apart ("database is locked", a damaged file, …); empty
    // when no database call failed.
    std::string detail;
    std::string buttonTitle = "Quit";
    int exitStatus = 1;

    // The alert for an error of the folder look-up or of opening the store.
    static ProfileStoreOpeningFailure forError(const std::string& description, std::string detail = {});

    friend bool operator==(const ProfileStoreOpeningFailure&, const ProfileStoreOpeningFailure&) = default;
};

// What opening the default store needs of the host.
struct DefaultProfileStoreSetup {
    // Ends the older instances first (only one process may own the database).
    std::function<void()> terminateOtherInstances;
    // The user's data folder ($XDG_DATA_HOME, else ~/.local/share); none when unknown.
    std::optional<std::filesystem::path> applicationSupport;
    // The store's folder inside it: the application's identifier.
    std::string folderName = "app.lorvo";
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
