// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo::shortcuts {

// One of the user's Shortcuts: an executable file of the Shortcuts folder,
// named by its file name.
struct Shortcut {
    std::string name;
    UUID id;
    std::filesystem::path path;

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The folder of the user's Shortcuts: every executable file in it (not
// hidden, not a folder; a link counts when it leads to such a file) is one.
// Each keeps the identifier it was first given, recorded in an index file
// beside them (".identifiers", replaced atomically, under a lock so that two
// listings at once agree).
class ShortcutsFolder {
public:
    static constexpr const char* indexName = ".identifiers";

    explicit ShortcutsFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // $XDG_CONFIG_HOME/app.lorvo/shortcuts (~/.config by default); none without a home.
    static std::optional<std::filesystem::path> defaultFolder();

    const std::filesystem::path& folder() const { return folder_; }

    // Every Shortcut, sorted by name, each with its identifier; a Shortcut
    // seen for the first time gets a new one, saved before this returns. A
    // missing folder has none. On failure, what went wrong.
    std::expected<std::vector<Shortcut>, std::string> list() const;
    // The Shortcut of an identifier (letter case aside), if it still is one.
    std::optional<Shortcut> find(std::string_view identifier) const;

private:
    std::filesystem::path folder_;
};

// The tool's command line: "list" (names, one a line), "list
// --show-identifiers" ("Name (UUID)" lines), "run UUID". Returns the exit
// status; for "run" of a known Shortcut it sets `program` to the file to
// replace the tool with and returns 0.
int runShortcutsCommand(const std::vector<std::string_view>& arguments, const ShortcutsFolder& folder,
                        std::string& standardOutput, std::string& standardError,
                        std::optional<std::filesystem::path>& program);

} // namespace lorvo::shortcuts
