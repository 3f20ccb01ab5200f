// SPDX-License-Identifier: MIT
#include "platform/linux/FolderLock.h"

#include "platform/linux/FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace lorvo {

std::expected<FolderLock, FolderLock::Failure> FolderLock::take(const std::filesystem::path& folder) {
    // Closed on exec: a program Lorvo starts never inherits the lock.
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor) return std::unexpected(Failure{false, systemErrorText(errno)});
    int result = 0;
    do {
        result = ::flock(descriptor.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return std::unexpected(Failure{errno == EWOULDBLOCK, systemErrorText(errno)});
    return FolderLock(folder, std::move(descriptor));
}

} // namespace lorvo
