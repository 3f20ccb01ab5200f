// SPDX-License-Identifier: MIT
#include "shell/ProfileStoreOpening.h"

#include "platform/linux/FolderLock.h"
#include "storage/ProfileSyncError.h"

#include <system_error>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// The store and the lock on its folder, which outlives it by a moment: the
// database is closed before the folder is free for another process.
struct LockedStore {
    LockedStore(FolderLock held, const fs::path& file, const UserDefaults& defaults, HistoryClock now)
        : lock(std::move(held)), store(file, defaults, std::move(now)) {}
    FolderLock lock;
    SQLiteProfileStore store;
};

// Only the user reads the folder and its files: group and others lose their
// rights on the folder and on every file in it (the database and the files
// SQLite keeps beside it). Links are left alone.
void keepPrivate(const fs::path& folder) {
    std::error_code error;
    const auto others = fs::perms::group_all | fs::perms::others_all;
    fs::permissions(folder, others, fs::perm_options::remove, error);
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::permissions(entry->path(), others, fs::perm_options::remove, ignored);
    }
}

// The lock on the store's folder, waited for a while when someone holds it.
std::expected<FolderLock, FolderLock::Failure> lockFolder(const fs::path& folder, const InstanceWait& wait) {
    const MonotonicTime deadline = wait.currentTime() + wait.limit;
    for (;;) {
        auto lock = FolderLock::take(folder);
        if (lock || !lock.error().held || wait.currentTime() >= deadline) return lock;
        wait.pause();
    }
}

// What the store's failure says for the alert's detail. The database's own
// failure says only that it could not save: its cause is SQLite's message
// ("database is locked", a damaged file, …), which tells the cases apart.
std::string detailOf(const std::exception& failure) {
    if (const auto* sync = dynamic_cast<const ProfileSyncError*>(&failure);
        sync && sync->kind() == ProfileSyncError::Case::storageUnavailable)
        return sync->sqliteMessage();
    return failure.what();
}

} // namespace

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

ProfileStoreOpeningFailure ProfileStoreOpeningFailure::inUse(const std::string& folder) {
    ProfileStoreOpeningFailure failure;
    failure.informativeText =
        std::string(keptSentence) + " Another copy of Lorvo is already using the profiles in " + folder + ".";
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

std::expected<std::shared_ptr<SQLiteProfileStore>, ProfileStoreOpeningFailure>
makeDefaultProfileStore(const DefaultProfileStoreSetup& setup, const UserDefaults& defaults) {
    if (!setup.applicationSupport) {
        return std::unexpected(ProfileStoreOpeningFailure::forFolder(
            std::nullopt, "Neither XDG_DATA_HOME nor HOME names the folder for application data."));
    }
    const fs::path folder = *setup.applicationSupport / setup.folderName;
    if (setup.terminateOtherInstances) setup.terminateOtherInstances(folder);
    std::error_code error;
    fs::create_directories(*setup.applicationSupport, error);
    if (error) {
        return std::unexpected(ProfileStoreOpeningFailure::forFolder(
            homeRelativePath(*setup.applicationSupport, setup.home), error.message()));
    }
    // A new folder is private from the start; an existing one is made private
    // once this process holds it.
    if (fs::create_directory(folder, error))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) {
        return std::unexpected(
            ProfileStoreOpeningFailure::forFolder(homeRelativePath(folder, setup.home), error.message()));
    }

    auto lock = lockFolder(folder, setup.lockWait);
    if (!lock) {
        if (!lock.error().held) {
            return std::unexpected(
                ProfileStoreOpeningFailure::forFolder(homeRelativePath(folder, setup.home), lock.error().text));
        }
        return std::unexpected(ProfileStoreOpeningFailure::inUse(homeRelativePath(folder, setup.home)));
    }
    keepPrivate(folder);
    const auto file = folder / SQLiteProfileStore::databaseFileName;
    try {
        auto held = std::make_shared<LockedStore>(std::move(*lock), file, defaults, setup.now);
        // The files SQLite has just made.
        keepPrivate(folder);
        return std::shared_ptr<SQLiteProfileStore>(held, &held->store);
    } catch (const std::exception& failure) {
        return std::unexpected(
            ProfileStoreOpeningFailure::forDatabase(homeRelativePath(file, setup.home), detailOf(failure)));
    }
}

} // namespace lorvo
