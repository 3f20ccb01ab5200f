#include "app/ProfileStoreOpening.h"

#include "app/BundleInfo.h"
#include "app/SingleInstance.h"
#include "platform/linux/XDGDirectory.h"
#include "storage/ProfileSyncError.h"

#include <cstdlib>
#include <system_error>

namespace lorvo {

ProfileStoreOpeningFailure ProfileStoreOpeningFailure::forDatabase(const std::string& file, std::string detail) {
    ProfileStoreOpeningFailure failure;
    failure.informativeText = std::string(keptSentence) + " Your profiles are in " + file +
                              ", which is left as it is. To start Lorvo with new profiles, move that file to "
                              "another folder, then open Lorvo again.";
    failure.detailText = std::move(detail);
    return failure;
}

ProfileStoreOpeningFailure ProfileStoreOpeningFailure::forFolder(const std::optional<std::string>& folder,
                                                                 std::string detail) {
    ProfileStoreOpeningFailure failure;
    failure.informativeText = std::string(keptSentence);
    if (folder) failure.informativeText += " It cannot use the folder " + *folder + " for its data.";
    failure.detailText = std::move(detail);
    return failure;
}

std::string homeRelativePath(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home) {
    const std::filesystem::path whole = path.lexically_normal();
    if (home && !home->empty()) {
        const std::filesystem::path base = home->lexically_normal();
        const std::filesystem::path inside = whole.lexically_relative(base);
        if (!inside.empty() && *inside.begin() != ".." && inside != ".")
            return (std::filesystem::path("~") / inside).string();
    }
    return whole.string();
}

namespace {

// What the store's failure says for the alert's detail. The database's own
// failure says only that it could not save: its cause is told apart elsewhere.
std::string detailOf(const std::exception& failure) {
    if (const auto* sync = dynamic_cast<const ProfileSyncError*>(&failure);
        sync && sync->kind() == ProfileSyncError::Case::storageUnavailable)
        return {};
    return failure.what();
}

} // namespace

std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const DefaultProfileStoreSetup& setup, const UserDefaults& defaults) {
    if (setup.terminateOtherInstances) setup.terminateOtherInstances();
    if (!setup.applicationSupport) {
        return std::unexpected(ProfileStoreOpeningFailure::forFolder(
            std::nullopt, "Neither XDG_DATA_HOME nor HOME names the folder for application data."));
    }
    std::error_code error;
    std::filesystem::create_directories(*setup.applicationSupport, error);
    if (error) {
        return std::unexpected(ProfileStoreOpeningFailure::forFolder(
            homeRelativePath(*setup.applicationSupport, setup.home), error.message()));
    }
    const auto file = *setup.applicationSupport / setup.folderName / SQLiteProfileStore::databaseFileName;
    try {
        return std::make_unique<SQLiteProfileStore>(file, defaults, setup.now);
    } catch (const std::exception& failure) {
        return std::unexpected(
            ProfileStoreOpeningFailure::forDatabase(homeRelativePath(file, setup.home), detailOf(failure)));
    }
}

std::expected<std::unique_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const UserDefaults& defaults) {
    DefaultProfileStoreSetup setup;
    setup.terminateOtherInstances = [] { terminateOtherInstances(); };
    setup.applicationSupport = xdgBaseDirectory("XDG_DATA_HOME", ".local/share");
    setup.folderName = BundleInfo::main().identifierOrDefault();
    if (const char* home = std::getenv("HOME"); home && *home) setup.home = std::filesystem::path(home);
    return makeDefaultProfileStore(setup, defaults);
}

} // namespace lorvo
