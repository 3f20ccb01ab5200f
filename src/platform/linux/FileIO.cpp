// SPDX-License-Identifier: MIT
#include "platform/linux/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {

std::string systemErrorText(int number) { return std::strerror(number); }

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(count));
    }
}

std::expected<std::string, int> readFile(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::unexpected(errno);
    std::string text;
    if (!readAll(fd.get(), text)) return std::unexpected(errno);
    return text;
}

std::expected<void, int> writeFileAtomically(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    const std::filesystem::path directory = file.parent_path();
    std::string temporary = (directory / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) return std::unexpected(errno);
    const bool replaced = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), text) && ::fsync(fd.get()) == 0 &&
                          fd.close() && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!replaced) {
        const int number = errno;
        fd.close();
        ::unlink(temporary.c_str());
        return std::unexpected(number);
    }
    // Make the rename itself durable.
    if (FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
        ::fsync(folder.get());
    }
    return {};
}

} // namespace lorvo
