// SPDX-License-Identifier: MIT
#include "platform/linux/ChosenFiles.h"

#include "base/UUID.h"
#include "platform/posix/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

// Reads a whole file into memory under a size limit, and replaces a file by renaming a finished
// temporary one over it. Both work on open descriptors and return at the first failing step with
// the system's error text; only an exceeded limit has a case of its own. Neither keeps state
// between calls.
FileAccessError systemError(int number) { return {FileAccessError::Case::failed, std::strerror(number)}; }

} // namespace

std::expected<Bytes, FileAccessError> readChosenFile(const std::filesystem::path& file, std::uint64_t maximumBytes) {
    // Not blocking: opening a pipe would otherwise wait for a writer.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::unexpected(systemError(errno));
    struct stat status {};
    // Asks the descriptor, not the path, so type and size belong to the very file that is read
    // below.
    if (::fstat(fd.get(), &status) != 0) return std::unexpected(systemError(errno));
    if (S_ISDIR(status.st_mode)) return std::unexpected(systemError(EISDIR));
    if (!S_ISREG(status.st_mode)) return std::unexpected(systemError(EINVAL));
    if (static_cast<std::uint64_t>(status.st_size) > maximumBytes) {
        return std::unexpected(FileAccessError{FileAccessError::Case::tooLarge, {}});
    }
    Bytes bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // The size from `fstat` is only a first guess; the end is where `read` returns 0. With a limit
    // of 10000, a file of 3000 bytes fills its buffer, which grows to 6000 so that the next read
    // can find the end. A file that reports size 0 starts with 4096.
    for (;;) {
        // One byte of room beyond the limit tells a file that grew past it.
        if (filled == bytes.size()) {
            // A full buffer of this size holds limit + 1 bytes, so the file is too large even if
            // it ends here.
            if (bytes.size() > maximumBytes)
                return std::unexpected(FileAccessError{FileAccessError::Case::tooLarge, {}});
            bytes.resize(std::min<std::uint64_t>(std::max<std::size_t>(bytes.size() * 2, 4096), maximumBytes + 1));
        }
        const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(systemError(errno));
        }
        filled += static_cast<std::size_t>(count);
    }
    // Cuts off the unused room, also when the file shrank after `fstat`.
    bytes.resize(filled);
    return bytes;
}

std::expected<void, FileAccessError> replaceChosenFile(const std::filesystem::path& file, const Bytes& bytes) {
    const std::filesystem::path directory = file.parent_path().empty() ? "." : file.parent_path();
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return std::unexpected(systemError(EISDIR));

    // Created like any new file, so the user's mask applies; the name is
    // fresh each time, so nothing already there is opened.
    std::filesystem::path temporary;
    FileDescriptor fd(-1);
    for (int attempt = 0; !fd && attempt < 8; ++attempt) {
        temporary = directory / ("." + file.filename().string() + "." + UUID::random().uuidString() + ".tmp");
        fd = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        // Only a name that is already taken is worth another try with a new one.
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) return std::unexpected(systemError(errno));

    // The order matters: `&&` stops at the first failure, and the data must be on disk before the
    // rename, or a crash could leave the new name with missing contents. `fchmod` is not subject
    // to the user's mask, so the old permissions carry over exactly.
    const bool replaced = (!exists || ::fchmod(fd.get(), existing.st_mode & 07777) == 0) &&
                          writeAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0 && fd.close() &&
                          ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!replaced) {
        // Saved first, because closing and unlinking may overwrite `errno`.
        const int number = errno;
        fd.close();
        ::unlink(temporary.c_str());
        return std::unexpected(systemError(number));
    }
    // Make the rename itself durable.
    if (FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
        ::fsync(folder.get());
    }
    // Success even if the folder could not be flushed, as the new contents are already in place.
    return {};
}

} // namespace lorvo
