#include "platform/linux/FileLog.h"

#include "platform/linux/XDGDirectory.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>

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

} // namespace

std::optional<std::filesystem::path> FileLog::defaultDirectory() {
    return xdgApplicationDirectory("XDG_STATE_HOME", ".local/state");
}

FileLog::FileLog(const std::optional<std::filesystem::path>& directory) {
    if (!directory) return;
    try {
        std::filesystem::create_directories(*directory);
        auto sink =
            std::make_shared<spdlog::sinks::rotating_file_sink_mt>((*directory / fileName).string(), 1024 * 1024, 3);
        logger_ = std::make_shared<spdlog::logger>("lorvo", std::move(sink));
        logger_->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
        logger_->set_level(spdlog::level::trace);
        logger_->flush_on(spdlog::level::trace);
    } catch (const std::exception&) {
        // No file; the recent entries still work.
        logger_.reset();
    }
}

FileLog::~FileLog() = default;

void FileLog::write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) {
    if (logger_) {
        std::string line;
        line.reserve(message.size() + subsystem.size() + category.size() + 16);
        line.append(logLevelName(level)).append(" [").append(subsystem).append(":").append(category).append("] ");
        line.append(message);
        try {
            logger_->log(fileLevel(level), spdlog::string_view_t(line.data(), line.size()));
        } catch (const std::exception&) {
            // A full disk must not take the application down.
        }
    }
    recent_.append(LogEntry{Date::fromSystemClock(std::chrono::system_clock::now()), std::string(subsystem),
                            std::string(category), level, std::move(message)});
}

std::optional<std::vector<LogEntry>> FileLog::entries(Date since) const { return recent_.since(since); }

} // namespace lorvo
