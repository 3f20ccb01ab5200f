// SPDX-License-Identifier: MIT
#include "platform/posix/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace lorvo {

// Closes descriptors and writes whole buffers; fd_ is cleared even when ::close fails, so a later
// close() or the destructor cannot hit a number the system has handed out again.
bool FileDescriptor::close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t count = ::write(fd, bytes + written, size - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may be partial: 10 bytes taken of 25 leave 15 for the next round, from offset
        // 10.
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace lorvo
