#pragma once

#include "platform/Log.h"

#include <filesystem>
#include <memory>

namespace spdlog {
class logger;
}

namespace lorvo {

// The log of the Linux application: every message goes to "lorvo.log" in the
// state folder (rotated at 1 MiB, three files kept) and to the recent entries
// that the application reads back. When the file cannot be opened the log
// still keeps its recent entries.
class FileLog final : public Log {
public:
    static constexpr const char* fileName = "lorvo.log";

    // $XDG_STATE_HOME/app.lorvo, or ~/.local/state/app.lorvo; none when
    // neither variable gives an absolute path.
    static std::optional<std::filesystem::path> defaultDirectory();

    explicit FileLog(const std::optional<std::filesystem::path>& directory);
    ~FileLog() override;

    bool writesToFile() const { return logger_ != nullptr; }

    void write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) override;
    std::optional<std::vector<LogEntry>> entries(Date since) const override;

private:
    std::shared_ptr<spdlog::logger> logger_;
    RecentLogEntries recent_;
};

} // namespace lorvo
