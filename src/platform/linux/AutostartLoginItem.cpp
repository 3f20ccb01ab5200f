// SPDX-License-Identifier: MIT
#include "platform/linux/AutostartLoginItem.h"

#include "platform/linux/FileIO.h"

#include <cerrno>
#include <unistd.h>

namespace lorvo {
namespace {

// Represents the login item as one desktop entry file: registering writes it whole, unregistering
// deletes it, and the status is parsed from it at each call. Nothing read from the file is cached,
// so an edit made by the desktop or the user shows in the next status. The file's path depends on
// the config folder alone, so an entry can be removed even when the executable is unknown.
constexpr std::string_view reservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// Escapes of every string value of a desktop entry.
std::string escapedValue(std::string_view text) {
    // Each character is looked at once, so the backslashes added here are not escaped again.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The result is a view into `text`. A trailing carriage return goes too, so a line "Hidden=true"
// with a CRLF ending still hides the entry.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Whether the entry's main group exists and does not hide it.
bool isActiveEntry(std::string_view text) {
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack its newline; then all that is left is consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Each group header decides anew, so a Hidden key in another group, such as an
            // action's, has no effect.
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // One such line settles the answer whatever follows. Case counts: "True" does not hide the
        // entry.
        if (trimmed(line.substr(0, equals)) == "Hidden" && trimmed(line.substr(equals + 1)) == "true") return false;
    }
    return sawMainGroup;
}

} // namespace

AutostartLoginItem::AutostartLoginItem(std::optional<std::filesystem::path> configHome,
                                       std::optional<std::filesystem::path> executable, std::string displayName)
    : configHome_(std::move(configHome)), executable_(std::move(executable)), displayName_(std::move(displayName)) {}

std::optional<std::filesystem::path> AutostartLoginItem::entryFile() const {
    if (!configHome_) return std::nullopt;
    return *configHome_ / "autostart" / entryFileName;
}

// Applies the layers in the reverse of the order in which a desktop undoes them: quoting, then "%"
// doubling, then string escapes. For /opt/a$b the quoting gives "/opt/a\$b" with its quotes, and
// the last step doubles the backslash: "/opt/a\\$b".
std::string AutostartLoginItem::execValue(std::string_view program) {
    std::string argument;
    if (program.find_first_of(reservedInExec) == std::string_view::npos) {
        argument = program;
    } else {
        argument = "\"";
        for (const char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    std::string doubled;
    for (const char c : argument) {
        doubled += c;
        // A single "%" would start a field code such as %f. It needs no quotes, so /opt/100%/app
        // becomes /opt/100%%/app.
        if (c == '%') doubled += '%';
    }
    return escapedValue(doubled);
}

std::string AutostartLoginItem::entryText(const std::filesystem::path& executable, std::string_view displayName) {
    return "[Desktop Entry]\nType=Application\nName=" + escapedValue(displayName) +
           "\nExec=" + execValue(executable.string()) + "\nTerminal=false\n";
}

LoginItemStatus AutostartLoginItem::status() const {
    const auto file = entryFile();
    if (!executable_ || !file) return LoginItemStatus::notFound;
    const auto text = readFile(*file);
    // Any failure to read counts as not registered, not only a missing file.
    if (!text) return LoginItemStatus::notRegistered;
    return isActiveEntry(*text) ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

std::expected<void, std::string> AutostartLoginItem::registerItem() {
    const auto file = entryFile();
    if (!executable_ || !file) return std::unexpected(std::string("The application’s executable was not found."));
    std::error_code error;
    // Folders that already exist are no error, so registering again just rewrites the entry.
    std::filesystem::create_directories(file->parent_path(), error);
    if (error) return std::unexpected(error.message());
    if (const auto written = writeFileAtomically(*file, entryText(*executable_, displayName_), 0644); !written) {
        return std::unexpected(systemErrorText(written.error()));
    }
    return {};
}

std::expected<void, std::string> AutostartLoginItem::unregisterItem() {
    const auto file = entryFile();
    // Without a config folder there is no entry, so the removal has already succeeded.
    if (!file) return {};
    // No folder, or a file in its place: there is no entry to remove.
    if (::unlink(file->c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        return std::unexpected(systemErrorText(errno));
    }
    return {};
}

} // namespace lorvo
