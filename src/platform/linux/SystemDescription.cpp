// SPDX-License-Identifier: MIT
#include "platform/linux/SystemDescription.h"

#include "platform/linux/FileIO.h"

#include <sys/utsname.h>

namespace lorvo::SystemDescription {
namespace {

// Builds short texts about the machine from uname, an os-release file and a firmware file.
// `operatingSystemVersion` walks the os-release lines and gives what follows PRETTY_NAME= to
// `osReleaseValue`, which trims it with `trimmedLine` and undoes its quoting; `machineModel` only
// trims. Failures are not reported as errors: the part that could not be read is left empty.
std::string_view trimmedLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

} // namespace

std::string osReleaseValue(std::string_view assigned) {
    assigned = trimmedLine(assigned);
    if (assigned.empty()) return {};
    const char quote = assigned.front();
    if (quote != '"' && quote != '\'') return std::string(assigned);
    std::string out;
    for (std::size_t i = 1; i < assigned.size(); ++i) {
        const char c = assigned[i];
        // The first unescaped quote ends the value and what follows it is dropped; without a
        // closing quote the value runs to the end.
        if (c == quote) break;
        // Inside double quotes a backslash keeps the next character as it is.
        if (quote == '"' && c == '\\' && i + 1 < assigned.size()) {
            // Taking the next character here keeps an escaped quote from ending the value: "a\"b"
            // gives a"b.
            out += assigned[++i];
            continue;
        }
        out += c;
    }
    return out;
}

std::string kernelRelease() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    return names.release;
}

std::string operatingSystemVersion(const std::filesystem::path& osRelease, std::string_view kernel) {
    std::string distribution;
    if (const auto text = readFile(osRelease)) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            // The last line may lack a newline; npos + 1 would wrap to 0, nothing would be removed
            // and the loop would never end.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (line.starts_with("PRETTY_NAME=")) {
                // 12 is the length of "PRETTY_NAME="; an empty value lets the search go on to a
                // later line.
                distribution = osReleaseValue(line.substr(12));
                if (!distribution.empty()) break;
            }
        }
    }
    const std::string release = kernel.empty() ? std::string() : "kernel " + std::string(kernel);
    if (distribution.empty()) return release.empty() ? "unknown" : release;
    return release.empty() ? distribution : distribution + ", " + release;
}

std::string machineModel(const std::filesystem::path& productName) {
    const auto text = readFile(productName);
    if (!text) return {};
    return std::string(trimmedLine(*text));
}

} // namespace lorvo::SystemDescription
