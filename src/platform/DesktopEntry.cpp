// SPDX-License-Identifier: MIT
#include "platform/DesktopEntry.h"

#include "base/UTF8.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

// Turns the text of a desktop file into a map of keys and raw values, then interprets those values
// on request. parse checks the whole text but stores only the main group, with escapes left in
// place. The readers build on raw: string undoes the escapes, localized tries key names with a
// locale suffix, list splits before unescaping, and command unescapes before it undoes the
// quoting. Values stay raw because those orders differ. findProgram is separate from the map and
// resolves a program name against the file system.
constexpr std::string_view mainGroup = "Desktop Entry";

// Returns a view into the same text and copies nothing. A "\r" is not removed here, which is why
// parse drops it first.
std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "Name" or "Name[de_CH@euro]".
bool isKey(std::string_view key) {
    const std::size_t open = key.find('[');
    const std::string_view name = key.substr(0, open);
    if (name.empty()) return false;
    for (const char c : name) {
        if (!isKeyCharacter(c)) return false;
    }
    if (open == std::string_view::npos) return true;
    // The brackets must hold at least one character. "Name[de]" has size 8 and open 4, so the
    // locale is 8 - 4 - 2 = 2 characters from position 5; "Name[]" leaves only 2 from the bracket
    // on and is refused.
    if (!key.ends_with(']') || key.size() - open < 3) return false;
    const std::string_view locale = key.substr(open + 1, key.size() - open - 2);
    return locale.find_first_of("[] =") == std::string_view::npos;
}

// The string type's escapes.
std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Steps over the escaped character, so a doubled backslash followed by "n" gives a
        // backslash and an "n", not a line break.
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            // Left for the next reader (";" in lists, quoting in "Exec=").
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// Locale names to try, most specific first, for a POSIX locale.
std::vector<std::string> localeCandidates(std::string_view locale) {
    std::string_view modifier;
    // The modifier is cut first, since dropping everything from the "." on would take it along.
    // "de_CH.UTF-8@euro" leaves "@euro", "_CH" and "de"; the separators stay so that the parts can
    // simply be joined.
    if (const std::size_t at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    if (const std::size_t dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    std::string_view language = locale;
    std::string_view country;
    if (const std::size_t underscore = locale.find('_'); underscore != std::string_view::npos) {
        language = locale.substr(0, underscore);
        country = locale.substr(underscore);
    }
    std::vector<std::string> candidates;
    // With no candidates, localized goes straight to the key without a suffix.
    if (language.empty() || language == "C" || language == "POSIX") return candidates;
    if (!country.empty() && !modifier.empty())
        candidates.push_back(std::string(language) + std::string(country) + std::string(modifier));
    if (!country.empty()) candidates.push_back(std::string(language) + std::string(country));
    if (!modifier.empty()) candidates.push_back(std::string(language) + std::string(modifier));
    candidates.emplace_back(language);
    return candidates;
}

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info;
    // The type check matters because X_OK is also granted on folders that may be searched. stat
    // follows links, so a link to a program counts.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::expected<DesktopEntry, std::string> DesktopEntry::parse(std::string_view text) {
    if (!UTF8::isValid(text)) return std::unexpected(std::string("The desktop entry is not UTF-8."));
    DesktopEntry entry;
    bool sawGroup = false;
    bool inMainGroup = false;
    std::size_t start = 0;
    std::size_t lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before any "continue", or a blank line would be read forever. A last line
        // without a newline puts start past the size, which ends the loop.
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = trimSpaces(line);
        if (content.empty() || content.front() == '#') continue;
        // Blank and comment lines are counted too, so the message gives the line number an editor
        // shows.
        const auto malformed = [&] {
            return std::unexpected("Line " + std::to_string(lineNumber) + " of the desktop entry is malformed.");
        };
        if (content.front() == '[') {
            if (!content.ends_with(']') || content.size() < 3) return malformed();
            const std::string_view name = content.substr(1, content.size() - 2);
            if (name.find_first_of("[]") != std::string_view::npos) return malformed();
            // Just the first header is held to this name; other groups may follow it.
            if (!sawGroup && name != mainGroup) {
                return std::unexpected(std::string("The desktop entry does not start with its Desktop Entry group."));
            }
            sawGroup = true;
            // Keys of other groups, say "Name" under "[Desktop Action New]", must not replace the
            // application's own. Once values are stored, a repeated main group is not entered
            // either.
            inMainGroup = name == mainGroup && !inMainGroup && entry.values_.empty();
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them: "Exec=env A=b app"
        // gives the key "Exec" and the value "env A=b app".
        const std::size_t equals = content.find('=');
        if (!sawGroup || equals == std::string_view::npos) return malformed();
        const std::string_view key = trimSpaces(content.substr(0, equals));
        // Tested before the group is considered, so a bad key rejects the file even in a group
        // that is not stored.
        if (!isKey(key)) return malformed();
        if (inMainGroup)
            entry.values_.insert_or_assign(std::string(key), std::string(trimSpaces(content.substr(equals + 1))));
    }
    if (!sawGroup) return std::unexpected(std::string("The desktop entry has no Desktop Entry group."));
    return entry;
}

// The view points into the map, so it is good only while this entry lives unchanged.
std::optional<std::string_view> DesktopEntry::raw(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::optional<std::string> DesktopEntry::string(std::string_view key) const {
    const auto value = raw(key);
    if (!value) return std::nullopt;
    return unescape(*value);
}

std::optional<std::string> DesktopEntry::localized(std::string_view key, std::string_view locale) const {
    for (const std::string& candidate : localeCandidates(locale)) {
        // A localised value that is present but empty still counts as found and ends the search.
        if (auto value = string(std::string(key) + "[" + candidate + "]")) return value;
    }
    return string(key);
}

std::vector<std::string> DesktopEntry::list(std::string_view key) const {
    std::vector<std::string> items;
    const auto value = raw(key);
    if (!value) return items;
    std::string item;
    // Splitting comes before unescaping, while an escaped ";" can still be told from a separator:
    // "a\;b;c;" gives "a;b" and "c".
    for (std::size_t i = 0; i < value->size(); ++i) {
        const char c = (*value)[i];
        if (c == '\\' && i + 1 < value->size() && (*value)[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (c == ';') {
            items.push_back(unescape(item));
            item.clear();
        } else {
            item += c;
        }
    }
    // Text after the last ";" is an item only when there is some, so a closing ";" adds nothing.
    // An empty item in the middle, as in "a;;b", is kept.
    if (!item.empty()) items.push_back(unescape(item));
    return items;
}

bool DesktopEntry::isApplication() const { return raw("Type") == "Application"; }

bool DesktopEntry::isTruthy(std::optional<std::string_view> value) {
    // The longest accepted value has 4 characters, so longer ones are refused before being copied.
    if (!value || value->size() > 4) return false;
    std::string lower(*value);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "1" || lower == "true" || lower == "yes";
}

std::optional<std::vector<std::string>> DesktopEntry::command() const {
    // Two layers are undone in turn: a quoted "\\$x" in the file becomes "\$x" through string,
    // then $x in the quoted branch below.
    const auto exec = string("Exec");
    if (!exec) return std::nullopt;
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false; // something, even "", has been written for it
    bool quoted = false;     // inside double quotes
    bool onlyCodes = false;  // it held field codes and nothing else so far
    const auto endArgument = [&] {
        // Decides whether an argument exists at all: "app %U" gives just "app", an explicit ""
        // stays as an empty argument, and "--file=%f" leaves "--file=". Repeated spaces add
        // nothing.
        if (inArgument && !(onlyCodes && argument.empty())) arguments.push_back(argument);
        argument.clear();
        inArgument = false;
        onlyCodes = false;
    };
    const std::string& text = *exec;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // The closing quote does not end the argument: "a b"c is the single argument a bc.
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == text.size()) return std::nullopt;
                const char next = text[++i];
                // Inside quotes a backslash may precede only these four characters; before another
                // one the whole command is refused.
                if (next != '"' && next != '`' && next != '$' && next != '\\') return std::nullopt;
                argument += next;
            } else {
                argument += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            endArgument();
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
            onlyCodes = false;
        } else if (c == '%') {
            if (i + 1 == text.size()) return std::nullopt;
            const char code = text[++i];
            if (code == '%') {
                argument += '%';
                onlyCodes = false;
            } else if (std::string_view("fFuUdDnNickvm").find(code) != std::string_view::npos) {
                // Set only when a code begins the argument, since one that follows text must not
                // cause that text to count as absent.
                if (!inArgument) onlyCodes = true;
            } else {
                return std::nullopt;
            }
            inArgument = true;
        } else {
            argument += c;
            inArgument = true;
            onlyCodes = false;
        }
    }
    if (quoted) return std::nullopt;
    endArgument();
    // A command made only of field codes, or one starting with "", names no program.
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    return arguments;
}

std::optional<std::filesystem::path> findProgram(std::string_view program, std::string_view searchPath) {
    if (program.empty()) return std::nullopt;
    if (program.front() == '/') {
        if (isExecutableFile(std::filesystem::path(program))) return std::filesystem::path(program);
        return std::nullopt;
    }
    if (program.find('/') != std::string_view::npos) return std::nullopt;
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string_view folder = searchPath.substr(start, end - start);
        // Only absolute folders: an empty or relative entry would search wherever we happen to be.
        if (folder.starts_with('/')) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / program;
            // The first hit in the order of the folders wins. A folder of that name, or a file
            // without execute permission, is passed over and the search goes on.
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace lorvo
