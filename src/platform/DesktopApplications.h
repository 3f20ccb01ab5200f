// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopEntry.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// How applications are installed on Linux: desktop files under the
// "applications" folder of each XDG data directory. An application's
// identifier is its desktop-file id: the file's path below that folder without
// ".desktop", each "/" made a "-" (".../applications/kde/konsole.desktop" is
// "kde-konsole").
//
// The folders are writable by the user and by whatever the user installs, so
// the scan is careful: it never follows a link to a folder, never enters a
// hidden folder, goes at most `maximumDepth` folders down and reads no file
// over `maximumFileSize`.

// Where the applications of the session are: $XDG_DATA_HOME/applications
// (default ~/.local/share), then each entry of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share) followed by "applications", most important
// first. Relative entries are left out, as the base directory rules say.
std::vector<std::filesystem::path> applicationFolders();
std::vector<std::filesystem::path> applicationFolders(const char* dataHome, const char* home, const char* dataDirs);

// One desktop file found by a scan.
struct DesktopFile {
    std::string id;
    // Where it was found: a link's own path when it was reached through one.
    std::filesystem::path path;

    friend bool operator==(const DesktopFile&, const DesktopFile&) = default;
};

inline constexpr int maximumDepth = 8;
inline constexpr std::uintmax_t maximumFileSize = 1024 * 1024;

// The desktop-file id of `file` inside the applications folder `folder`;
// none when it is not below it or does not end in ".desktop".
std::optional<std::string> desktopFileID(const std::filesystem::path& folder, const std::filesystem::path& file);

// Every desktop file in the folders, in the folders' order and, within one,
// by name; several files may have the same id. A hidden item (its name starts
// with ".") counts only when it is a link named "*.desktop" whose target is a
// readable file with a visible name; hidden folders are not entered.
std::vector<DesktopFile> scanDesktopFiles(const std::vector<std::filesystem::path>& folders);

// Reads and parses a desktop file of at most `maximumFileSize` bytes.
std::expected<DesktopEntry, std::string> readDesktopFile(const std::filesystem::path& path);

// The installed applications as a launcher shows them: for each id the first
// file in the folders' order (a user's own entry overrides the system's, as
// every desktop's launcher does), read once. An entry with "Hidden=true"
// (any flag value DesktopEntry::isTruthy takes) deletes its id, also for the folders after it. Immutable once built, so
// any thread may read it.
class DesktopApplicationIndex {
public:
    struct Application {
        std::string id;
        std::filesystem::path path;
        DesktopEntry entry;
    };

    static std::shared_ptr<const DesktopApplicationIndex> scan(std::vector<std::filesystem::path> folders);

    // The application of that id; none for an id no entry has, a deleted one,
    // or one that is not an application. The id is only compared, never made
    // into a path.
    const Application* find(std::string_view id) const;
    // Every application, ordered by id.
    const std::vector<Application>& applications() const { return applications_; }
    const std::vector<std::filesystem::path>& folders() const { return folders_; }

    // The id of the application a window belongs to, from its WM_CLASS (or a
    // GTK application id given as the class): the entry whose StartupWMClass
    // is the class or the instance, else the entry whose id is the class or
    // the instance, else the one whose id differs from it in letter case only.
    std::optional<std::string> applicationIDForWindowClass(std::string_view instance, std::string_view className) const;

    // Whether a folder scanned has changed since (or one that was missing now
    // exists): then a new scan may find more.
    bool isOutdated() const;

private:
    struct FolderStamp {
        std::filesystem::path folder;
        bool existed = false;
        std::filesystem::file_time_type modified;
    };

    std::vector<std::filesystem::path> folders_;
    std::vector<Application> applications_;
    std::vector<FolderStamp> stamps_;
};

} // namespace lorvo
