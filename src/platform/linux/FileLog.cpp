// SPDX-License-Identifier: MIT
#include "platform/linux/FileLog.h"

#include "platform/linux/FileIO.h"
#include "platform/linux/XDGDirectory.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

spdlog::level::level_enum fileLevel(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return spdlog::level::debug;
    case LogLevel::info:
    case LogLevel::notice: return spdlog::level::info;
    case LogLevel::error: return spdlog::level::err;
    case LogLevel::fault: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

std::optional<LogLevel> levelNamed(std::string_view name) {
    for (const LogLevel level : {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error, LogLevel::fault}) {
        if (logLevelName(level) == name) return level;
    }
    return std::nullopt;
}

// Entries dated before the first log of this process was opened belong to an
// earlier process that had the same id.
Date processLogStart() {
    static const Date start = Date::fromSystemClock(std::chrono::system_clock::now()).adding(-1.0);
    return start;
}

void appendEscaped(std::string& out, std::string_view message) {
    for (const char c : message) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Reads exactly `digits` decimal digits at `text[at]`.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "2024-03-05T09:05:03.250000Z"
constexpr std::size_t timeLength = 27;

std::optional<Date> parseTime(std::string_view text) {
    if (text.size() != timeLength || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[26] != 'Z') {
        return std::nullopt;
    }
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    const auto micros = digitsAt(text, 20, 6);
    if (!year || !month || !day || !hour || !minute || !second || !micros) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                           std::chrono::day(unsigned(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    const double seconds = double(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second + *micros / 1e6;
    return Date::fromUnixSeconds(seconds);
}

void appendTime(std::string& out, const Date& date) {
    const double unix = date.unixSeconds();
    double whole = std::floor(unix);
    long long micros = std::llround((unix - whole) * 1e6);
    if (micros >= 1000000) {
        whole += 1;
        micros -= 1000000;
    }
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::array<char, 40> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", parts.tm_year + 1900,
                      parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, micros);
    out.append(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

} // namespace

std::optional<std::filesystem::path> FileLog::defaultDirectory() {
    return xdgApplicationDirectory("XDG_STATE_HOME", ".local/state");
}

FileLog::FileLog(const std::optional<std::filesystem::path>& directory) {
    processLogStart();
    if (!directory) return;
    try {
        if (std::filesystem::create_directories(*directory)) {
            std::filesystem::permissions(*directory, std::filesystem::perms::owner_all);
        }
        spdlog::file_event_handlers handlers;
        // Only this user may read what the application logs.
        handlers.before_open = [](const spdlog::filename_t& name) {
            FileDescriptor created(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        };
        handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) { ::fchmod(::fileno(file), 0600); };
        file_ = *directory / fileName;
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file_->string(), maximumFileSize, olderFiles,
                                                                           false, handlers);
        logger_ = std::make_shared<spdlog::logger>("lorvo", std::move(sink));
        logger_->set_pattern("%v");
        logger_->set_level(spdlog::level::trace);
        logger_->flush_on(spdlog::level::trace);
    } catch (const std::exception&) {
        // No file; the recent entries still work.
        logger_.reset();
        file_.reset();
    }
}

FileLog::~FileLog() = default;

std::string FileLog::formatLine(const LogEntry& entry, long processID) {
    std::string line;
    line.reserve(entry.message.size() + entry.subsystem.size() + entry.category.size() + 56);
    appendTime(line, entry.date);
    line.append(" ").append(std::to_string(processID)).append(" ");
    line.append(logLevelName(entry.level)).append(" [").append(entry.subsystem).append(":");
    line.append(entry.category).append("] ");
    appendEscaped(line, entry.message);
    return line;
}

std::optional<FileLog::ParsedLine> FileLog::parseLine(std::string_view line) {
    if (line.size() < timeLength + 1 || line[timeLength] != ' ') return std::nullopt;
    const auto date = parseTime(line.substr(0, timeLength));
    if (!date) return std::nullopt;
    std::string_view rest = line.substr(timeLength + 1);

    long processID = 0;
    const auto [afterID, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), processID);
    if (parsed != std::errc{} || afterID == rest.data() || afterID == rest.data() + rest.size() || *afterID != ' ') {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(afterID - rest.data()) + 1);

    const std::size_t levelEnd = rest.find(" [");
    if (levelEnd == std::string_view::npos) return std::nullopt;
    const auto level = levelNamed(rest.substr(0, levelEnd));
    if (!level) return std::nullopt;
    rest.remove_prefix(levelEnd + 2);

    const std::size_t tagEnd = rest.find("] ");
    if (tagEnd == std::string_view::npos) return std::nullopt;
    const std::string_view tag = rest.substr(0, tagEnd);
    const std::size_t colon = tag.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto message = unescaped(rest.substr(tagEnd + 2));
    if (!message) return std::nullopt;
    return ParsedLine{processID, LogEntry{*date, std::string(tag.substr(0, colon)), std::string(tag.substr(colon + 1)),
                                          *level, std::move(*message)}};
}

void FileLog::write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) {
    LogEntry entry{Date::fromSystemClock(std::chrono::system_clock::now()), std::string(subsystem),
                   std::string(category), level, std::move(message)};
    if (logger_) {
        const std::string line = formatLine(entry, static_cast<long>(::getpid()));
        try {
            logger_->log(fileLevel(level), spdlog::string_view_t(line.data(), line.size()));
        } catch (const std::exception&) {
            // A full disk must not take the application down.
        }
    }
    recent_.append(std::move(entry));
}

std::optional<std::vector<LogEntry>> FileLog::entries(Date since) const {
    if (!file_) return recent_.since(since);
    const long self = static_cast<long>(::getpid());
    const Date from = std::max(since, processLogStart());
    std::vector<LogEntry> out;
    // The oldest file first; the current one last.
    for (std::size_t index = olderFiles + 1; index-- > 0;) {
        const auto name = spdlog::sinks::rotating_file_sink_mt::calc_filename(file_->string(), index);
        auto text = readFile(name);
        if (!text) {
            // An older file may not exist yet; the current one must be readable.
            if (index == 0) return std::nullopt;
            continue;
        }
        std::string_view rest = *text;
        // A last line without its line feed is still being written.
        for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end + 1);
            auto parsed = parseLine(line);
            if (parsed && parsed->processID == self && parsed->entry.date >= from) {
                out.push_back(std::move(parsed->entry));
            }
        }
    }
    return out;
}

} // namespace lorvo
