// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"

#include <filesystem>
#include <memory>

namespace spdlog {
class logger;
}

namespace lorvo {

// The log of the Linux application: every message goes to "lorvo.log" in the
// state folder (rotated at 1 MiB, three older files kept; folder 0700, files
// 0600) and to the recent entries that the application reads back when there
// is no file.
//
// A line of the file reads
//   2024-03-05T09:05:03.250000Z 4711 error [app.lorvo:remap] the message
// with the time in UTC, the process id, the level, the subsystem and category,
// and the message with "\" written as "\\" and line breaks as "\n" and "\r",
// so that one entry is one line. Reading back takes this process's lines of
// the files, oldest first, and skips every line that does not read.
class FileLog final : public Log {
public:
    static constexpr const char* fileName = "lorvo.log";
    static constexpr std::size_t maximumFileSize = 1024 * 1024;
    static constexpr std::size_t olderFiles = 3;

    // $XDG_STATE_HOME/app.lorvo, or ~/.local/state/app.lorvo; none when
    // neither variable gives an absolute path.
    static std::optional<std::filesystem::path> defaultDirectory();

    explicit FileLog(const std::optional<std::filesystem::path>& directory);
    ~FileLog() override;

    bool writesToFile() const { return logger_ != nullptr; }

    void write(std::string_view subsystem, std::string_view category, LogLevel level, std::string message) override;
    std::optional<std::vector<LogEntry>> entries(Date since) const override;

    // One line of the file as `write` makes it (without its line feed), and back.
    static std::string formatLine(const LogEntry& entry, long processID);
    struct ParsedLine {
        long processID;
        LogEntry entry;
    };
    static std::optional<ParsedLine> parseLine(std::string_view line);

private:
    std::optional<std::filesystem::path> file_;
    std::shared_ptr<spdlog::logger> logger_;
    RecentLogEntries recent_;
};

} // namespace lorvo
