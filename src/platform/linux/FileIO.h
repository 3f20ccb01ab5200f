#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>

namespace lorvo {

// An open file descriptor, closed when dropped.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now; false when closing reported an error (a late write error).
    bool close();

private:
    int fd_;
};

// The error text of an errno value.
std::string systemErrorText(int number);

// Reads everything `fd` gives up to its end; false on a read error (errno set).
bool readAll(int fd, std::string& out);
// Writes all of `text`; false on a write error (errno set).
bool writeAll(int fd, const std::string& text);

// The whole file, or the errno value of the failure.
std::expected<std::string, int> readFile(const std::filesystem::path& file);

// Replaces `file` with `text` so that a reader sees the old or the new
// contents, never a part: written to a new file in the same folder with
// `mode`, flushed, and renamed over the old one. The folder must exist. The
// errno value of the failing step.
std::expected<void, int> writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                                             mode_t mode = 0600);

} // namespace lorvo
