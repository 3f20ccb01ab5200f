// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <utility>

namespace lorvo {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false when closing reported an error (a late write error).
    bool close();

private:
    int fd_ = -1;
};

// Writes all `size` bytes, retrying after interruptions; false on an error (errno set).
bool writeAll(int fd, const void* data, std::size_t size);

} // namespace lorvo
