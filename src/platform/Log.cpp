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

std::string compose(std::string_view format, std::initializer_list<std::string_view> arguments) {
    static constexpr std::string_view redacted = "<private>";
    std::string out;
    out.reserve(format.size());
    const auto* next = arguments.begin();
    auto take = [&](bool shown) {
        if (next == arguments.end()) return;
        out += shown ? *next : redacted;
        ++next;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        const PlaceholderScan scan = scanPlaceholder(format.substr(i + 1));
        switch (scan.kind) {
        case Placeholder::percent: out += '%'; break;
        case Placeholder::shown: take(true); break;
        case Placeholder::redacted: take(false); break;
        case Placeholder::invalid: out += '%'; break;
        }
        i += scan.length;
    }
    return out;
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
