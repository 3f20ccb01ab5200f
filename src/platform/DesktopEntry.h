// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The "Desktop Entry" group of a desktop file, the format in which
// applications are installed on Linux.
// Everything in it is data written by whoever installed the file: names and
// icons are shown as plain text, and the command line is taken apart here
// into an argument vector, never handed to a shell.
class DesktopEntry {
public:
    // Reads the text of a desktop file. Text that is not UTF-8, a line that is
    // neither a comment, a group header nor a key=value pair, or a file whose
    // first group is not "Desktop Entry", is malformed.
    static std::expected<DesktopEntry, std::string> parse(std::string_view text);

    // The value of a key as written (a later duplicate wins); none when absent.
    std::optional<std::string_view> raw(std::string_view key) const;
    // The value as a string, its escapes (\s \n \t \r \\) undone.
    std::optional<std::string> string(std::string_view key) const;
    // A localestring: the value for `locale` (a POSIX locale name such as
    // "de_CH.UTF-8@euro", matched as lang_COUNTRY@MODIFIER, lang_COUNTRY,
    // lang@MODIFIER, lang), else the unlocalised value.
    std::optional<std::string> localized(std::string_view key, std::string_view locale) const;
    // A list of strings separated by ";".
    std::vector<std::string> list(std::string_view key) const;
    // "Type=Application".
    bool isApplication() const;
    // Whether a flag is set: a value whose lower-case form is "1", "true" or
    // "yes" ("YES" and "True" too, " yes" and "on" not); absent is false.
    static bool isTruthy(std::optional<std::string_view> value);
    bool flag(std::string_view key) const { return isTruthy(raw(key)); }

    // The command of "Exec=" as an argument vector, its quoting undone and its
    // field codes (%f, %u, %i, …) removed; none when there is no command or
    // its quoting or field codes are malformed.
    std::optional<std::vector<std::string>> command() const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The executable file a desktop entry names: an absolute path as it is, a
// bare name looked up in the folders of `searchPath` (a PATH value); none when
// there is no executable regular file there, or for a relative path.
std::optional<std::filesystem::path> findProgram(std::string_view program, std::string_view searchPath);

} // namespace lorvo
