// SPDX-License-Identifier: MIT
#include "platform/Log.h"

#include <algorithm>
#include <cstdlib>

namespace lorvo {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::notice: return "notice";
    case LogLevel::error: return "error";
    case LogLevel::fault: return "fault";
    }
    return "info";
}

namespace LogFormatting {

void placeholdersDoNotMatchArguments() { std::abort(); }

namespace {

// Hands `part` each piece of the composed text in order, the fixed text a
// character at a time; stops at the first piece it refuses (false).
template <class Part>
bool walkComposition(std::string_view format, std::initializer_list<std::string_view> arguments, Part&& part) {
    static constexpr std::string_view redacted = "<private>";
    const auto* next = arguments.begin();
    const auto take = [&](bool shown) {
        if (next == arguments.end()) return true;
        const std::string_view argument = shown ? *next : redacted;
        ++next;
        return part(argument);
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            if (!part(format.substr(i, 1))) return false;
            continue;
        }
        const PlaceholderScan scan = scanPlaceholder(format.substr(i + 1));
        bool accepted = true;
        switch (scan.kind) {
        case Placeholder::percent:
        case Placeholder::invalid: accepted = part("%"); break;
        case Placeholder::shown: accepted = take(true); break;
        case Placeholder::redacted: accepted = take(false); break;
        }
        if (!accepted) return false;
        i += scan.length;
    }
    return true;
}

} // namespace

std::string compose(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(format.size());
    walkComposition(format, arguments, [&out](std::string_view part) {
        out += part;
        return true;
    });
    return out;
}

bool composes(std::string_view line, std::string_view format, std::initializer_list<std::string_view> arguments) {
    const bool prefix = walkComposition(format, arguments, [&line](std::string_view part) {
        if (!line.starts_with(part)) return false;
        line.remove_prefix(part.size());
        return true;
    });
    return prefix && line.empty();
}

} // namespace LogFormatting

void Logger::write(LogLevel level, std::string_view format, std::initializer_list<std::string_view> arguments) const {
    if (!log_) return;
    log_->write(subsystem_, category_, level, LogFormatting::compose(format, arguments));
}

void RecentLogEntries::append(LogEntry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<LogEntry> RecentLogEntries::since(Date date) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> out;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out),
                 [&](const LogEntry& entry) { return entry.date >= date; });
    return out;
}

} // namespace lorvo
