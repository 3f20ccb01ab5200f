// SPDX-License-Identifier: MIT
#include "platform/sim/InMemoryLog.h"

#include <chrono>
#include <limits>

namespace lorvo {

// Stamps each message with the clock's time as it is written and keeps it in entries_, which both
// readers query by date. An empty clock is replaced here, so write can call it unchecked.
InMemoryLog::InMemoryLog(std::function<Date()> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return Date::fromSystemClock(std::chrono::system_clock::now()); };
}

void InMemoryLog::write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) {
    entries_.append(LogEntry{clock_(), std::string(subsystem), std::string(category), level, std::move(message)});
}

std::optional<std::vector<LogEntry>> InMemoryLog::entries(Date since) const {
    if (!readable_) return std::nullopt;
    return entries_.since(since);
}

std::vector<LogEntry> InMemoryLog::all() const {
    // No finite date lies before minus infinity. readable_ is not consulted.
    return entries_.since(Date{-std::numeric_limits<double>::infinity()});
}

} // namespace lorvo
