// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lorvo {

// The subsystem every component of the application logs under.
inline constexpr std::string_view lorvoLogSubsystem = "app.lorvo";

enum class LogLevel { debug, info, notice, error, fault };

std::string_view logLevelName(LogLevel level);

// One message as the log keeps it: composed, with private parts redacted.
struct LogEntry {
    Date date;
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::info;
    std::string message;

    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// The process's log. Messages are written by any thread; the log keeps its own
// recent entries so that the application can read them back (problem reports).
class Log {
public:
    virtual ~Log() = default;

    virtual void write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) = 0;
    // This process's entries dated at or after `since`, in the order they were
    // logged; none when the log cannot be read.
    virtual std::optional<std::vector<LogEntry>> entries(Date since) const = 0;
};

namespace LogFormatting {
// What follows a "%" in a fixed text: "%{public}s" is shown, "%{private}s" and
// "%s" are redacted, "%%" is a percent sign; anything else is invalid.
enum class Placeholder { percent, shown, redacted, invalid };
struct PlaceholderScan {
    Placeholder kind;
    std::size_t length; // characters after the "%"
};
constexpr PlaceholderScan scanPlaceholder(std::string_view afterPercent) {
    if (afterPercent.starts_with("%")) return {Placeholder::percent, 1};
    if (afterPercent.starts_with("s")) return {Placeholder::redacted, 1};
    if (afterPercent.starts_with("{public}s")) return {Placeholder::shown, 9};
    if (afterPercent.starts_with("{private}s")) return {Placeholder::redacted, 10};
    return {Placeholder::invalid, 0};
}

// The number of arguments a fixed text takes, or -1 when it is invalid.
constexpr int placeholderCount(std::string_view format) {
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        const PlaceholderScan scan = scanPlaceholder(format.substr(i + 1));
        if (scan.kind == Placeholder::invalid) return -1;
        if (scan.kind != Placeholder::percent) ++count;
        i += scan.length;
    }
    return count;
}

// Not constexpr on purpose: reaching it while a LogFormat is checked stops the build.
void placeholdersDoNotMatchArguments();

// The fixed text with its placeholders filled in; private parts read "<private>".
std::string compose(std::string_view format, std::initializer_list<std::string_view> arguments);
// Whether compose would give `line`, found without building it.
bool composes(std::string_view line, std::string_view format, std::initializer_list<std::string_view> arguments);
} // namespace LogFormatting

// A fixed message text, checked when the program is built: it must be a
// constant whose placeholders match the arguments given with it.
template <class... Args> struct LogFormat {
    template <std::size_t N> consteval LogFormat(const char (&literal)[N]) : text(literal, N - 1) {
        if (LogFormatting::placeholderCount(text) != static_cast<int>(sizeof...(Args))) {
            LogFormatting::placeholdersDoNotMatchArguments();
        }
    }
    std::string_view text;
};

template <class T>
concept LogArgument = std::convertible_to<const T&, std::string_view>;

// Writes to a log under one subsystem and category ("remap", "tap", …).
class Logger {
public:
    Logger(std::shared_ptr<Log> log, std::string category, std::string subsystem = std::string(lorvoLogSubsystem))
        : log_(std::move(log)), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <LogArgument... Args>
    void debug(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) const {
        write(LogLevel::debug, format.text, {std::string_view(args)...});
    }
    template <LogArgument... Args>
    void info(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) const {
        write(LogLevel::info, format.text, {std::string_view(args)...});
    }
    template <LogArgument... Args>
    void notice(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) const {
        write(LogLevel::notice, format.text, {std::string_view(args)...});
    }
    template <LogArgument... Args>
    void error(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) const {
        write(LogLevel::error, format.text, {std::string_view(args)...});
    }
    template <LogArgument... Args>
    void fault(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) const {
        write(LogLevel::fault, format.text, {std::string_view(args)...});
    }

private:
    void write(LogLevel level, std::string_view format, std::initializer_list<std::string_view> arguments) const;

    std::shared_ptr<Log> log_;
    std::string subsystem_;
    std::string category_;
};

// The failures of work that is tried again and again (every second while it
// fails): each line is written once, and again only after the work has
// succeeded. The work may be one of several things tried on their own (a
// device, a file), named by a subject: a success forgets that subject's lines.
// A line is built only when it is written. Any thread.
class RetryLog {
public:
    explicit RetryLog(Logger logger) : logger_(std::move(logger)) {}

    template <LogArgument... Args> void error(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {
        errorAbout({}, format, args...);
    }
    template <LogArgument... Args>
    void errorAbout(std::string_view subject, LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {
        const std::initializer_list<std::string_view> arguments{std::string_view(args)...};
        {
            const std::lock_guard lock(mutex_);
            if (std::any_of(written_.begin(), written_.end(), [&](const Written& written) {
                    // A subject is named once, whatever its failure says; lines without
                    // one are told again when their text changes.
                    return written.subject == subject &&
                           (!subject.empty() || LogFormatting::composes(written.line, format.text, arguments));
                }))
                return;
            written_.push_back({std::string(subject), LogFormatting::compose(format.text, arguments)});
        }
        logger_.error(format, args...);
    }
    // The work succeeded: a failure from now on is told again.
    void succeeded() {
        const std::lock_guard lock(mutex_);
        written_.clear();
    }
    // The work on `subject` succeeded (or the subject is gone).
    void succeeded(std::string_view subject) {
        const std::lock_guard lock(mutex_);
        std::erase_if(written_, [&](const Written& written) { return written.subject == subject; });
    }

private:
    struct Written {
        std::string subject;
        std::string line;
    };
    Logger logger_;
    std::mutex mutex_;
    std::vector<Written> written_;
};

// The bounded, thread-safe list of recent entries that every Log keeps.
class RecentLogEntries {
public:
    explicit RecentLogEntries(std::size_t capacity = 2000) : capacity_(capacity) {}

    void append(LogEntry entry);
    std::vector<LogEntry> since(Date date) const;

private:
    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::deque<LogEntry> entries_;
};

} // namespace lorvo
