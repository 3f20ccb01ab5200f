// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"

#include <atomic>
#include <functional>

namespace lorvo {

// A log that keeps its entries in memory, for tests and preview mode. Dates
// come from the clock it is given (the system clock by default).
class InMemoryLog final : public Log {
public:
    explicit InMemoryLog(std::function<Date()> clock = {});

    void write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) override;
    std::optional<std::vector<LogEntry>> entries(Date since) const override;

    // Every entry kept so far, in order.
    std::vector<LogEntry> all() const;
    // Makes reading the log back fail (or work again).
    void setReadable(bool readable) { readable_ = readable; }

private:
    std::function<Date()> clock_;
    RecentLogEntries entries_{10000};
    std::atomic<bool> readable_ = true;
};

} // namespace lorvo
