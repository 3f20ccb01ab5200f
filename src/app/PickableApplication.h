// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// An installed application the user can pick for an application action: a
// desktop entry that a launcher of this desktop would show. Its identifier is
// the entry's desktop-file id; its location the desktop file as it was found
// (a link's own path when it was reached through one).
struct PickableApplication {
    // What reading an entry depends on besides the file itself.
    struct Environment {
        // The applications folders, most important first.
        std::vector<std::filesystem::path> folders;
        // The desktops of the session ($XDG_CURRENT_DESKTOP), for OnlyShowIn and NotShowIn.
        std::vector<std::string> currentDesktops;
        // The POSIX locale the names are shown in (such as "de_CH.UTF-8").
        std::string locale;
        // Where "TryExec" programs are looked for ($PATH).
        std::string searchPath;

        // The session's own, from the environment variables.
        static Environment current();
    };

    std::string id;
    std::string name;
    std::filesystem::path url;

    friend bool operator==(const PickableApplication&, const PickableApplication&) = default;

    // Lorvo itself is never offered; compared exactly, letter case included.
    static constexpr std::string_view ownIdentifiers[] = {"app.lorvo", "app.lorvo.dev"};

    // Reads the desktop file at `url` into a record, or refuses it: not an
    // application, Lorvo's own, hidden from menus (NoDisplay) or deleted
    // (Hidden), not shown in this desktop, a "TryExec" program that is missing,
    // or no command that can be run, or a file outside the applications
    // folders. The identifier is the file's id below the first of the folders
    // that holds it. Any thread.
    static std::optional<PickableApplication> make(const std::filesystem::path& url, const Environment& environment);
    // The same over an entry already read, under a known identifier.
    static std::optional<PickableApplication> make(std::string id, const std::filesystem::path& url,
                                                   const DesktopEntry& entry, const Environment& environment);

    // Whether a flag of a desktop entry is set: "1", "true" or "yes" in any
    // letter case; anything else, absent included, is not.
    static bool isTruthy(std::optional<std::string_view> value) { return DesktopEntry::isTruthy(value); }

    // Every installed application, sorted by name: for each identifier the
    // entry of the first folder that has it decides (the user's own entry
    // hides or replaces the system's, as a launcher shows it). Blocks on the
    // disk: a background thread's.
    static std::vector<PickableApplication> scanInstalledApplications(const Environment& environment);
    // The records `make` accepts, in the given order.
    static std::vector<PickableApplication> records(const std::vector<std::filesystem::path>& urls,
                                                    const Environment& environment);
    // The installed list with the running records merged in (a running one
    // replaces the installed one of its identifier), sorted by name.
    static std::vector<PickableApplication> merged(const std::vector<PickableApplication>& installed,
                                                   const std::vector<PickableApplication>& running);
    // Stably, in the order a file manager shows names: letter case ignored,
    // runs of digits by their value.
    static void sortedByName(std::vector<PickableApplication>& applications);
};

} // namespace lorvo
