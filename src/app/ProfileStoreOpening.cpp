/*
 * Prepares the data folder and opens the profile database in it, giving back either the store or
 * the text of an alert. The overload that takes only the defaults fills a setup from the real host
 * and passes it to the other one, which ends older instances before it touches the disk.
 * Exceptions derived from std::exception that the store's constructor throws become return values
 * here, so the caller has one failure path.
 */
#include "app/ProfileStoreOpening.h"

#include "app/BundleInfo.h"
#include "app/SingleInstance.h"
#include "platform/linux/XDGDirectory.h"
#include "storage/ProfileSyncError.h"

#include <system_error>
#include <utility>

namespace lorvo {

ProfileStoreOpeningFailure ProfileStoreOpeningFailure::forError(const std::string& description, std::string detail) {
    ProfileStoreOpeningFailure failure;
    // The title, the button and exit status 1 keep their defaults.
    failure.informativeText = "Lorvo has kept your existing data and will not start keyboard remapping. " + description;
    failure.detail = std::move(detail);
    return failure;
}

std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const DefaultProfileStoreSetup& setup, const UserDefaults& defaults) {
    if (setup.terminateOtherInstances) setup.terminateOtherInstances();
    if (!setup.applicationSupport) {
        return std::unexpected(ProfileStoreOpeningFailure::forError(
            "Neither XDG_DATA_HOME nor HOME names the folder for application data."));
    }
    std::error_code error;
    std::filesystem::create_directories(*setup.applicationSupport, error);
    if (error) return std::unexpected(ProfileStoreOpeningFailure::forError(error.message()));
    const auto file = *setup.applicationSupport / setup.folderName / SQLiteProfileStore::databaseFileName;
    try {
        return std::make_unique<SQLiteProfileStore>(file, defaults, setup.now);
    } catch (const ProfileSyncError& failure) {
        // This handler has SQLite's own message to pass on as `detail`; the general one below
        // leaves `detail` empty.
        return std::unexpected(ProfileStoreOpeningFailure::forError(failure.what(), failure.sqliteMessage()));
    } catch (const std::exception& failure) {
        return std::unexpected(ProfileStoreOpeningFailure::forError(failure.what()));
    }
}

std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const UserDefaults& defaults) {
    DefaultProfileStoreSetup setup;
    setup.terminateOtherInstances = [] { terminateOtherInstances(); };
    setup.applicationSupport = xdgBaseDirectory("XDG_DATA_HOME", ".local/share");
    setup.folderName = BundleInfo::main().identifierOrDefault();
    return makeDefaultProfileStore(setup, defaults);
}

} // namespace lorvo
