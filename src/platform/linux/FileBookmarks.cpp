// SPDX-License-Identifier: MIT
#include "platform/linux/FileBookmarks.h"

#include "platform/linux/Spawn.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace lorvo {
namespace {

// "LORVOBM1", the device and the inode as 64-bit little-endian numbers, then the path's bytes.
constexpr std::string_view magic = "LORVOBM1";
constexpr std::size_t headerSize = 8 + 8 + 8;

void appendNumber(Bytes& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t readNumber(const Bytes& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

std::string invalid() { return "The bookmark data is not valid."; }

} // namespace

std::expected<Bytes, std::string> FileBookmarks::create(const std::filesystem::path& item) const {
    if (!item.is_absolute()) return std::unexpected("The path " + item.string() + " is not absolute.");
    const std::filesystem::path path = item.lexically_normal();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(path.string() + ": " + describeSystemError(errno));
    Bytes bytes(magic.begin(), magic.end());
    appendNumber(bytes, static_cast<std::uint64_t>(info.st_dev));
    appendNumber(bytes, static_cast<std::uint64_t>(info.st_ino));
    const std::string text = path.string();
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

std::expected<ResolvedBookmark, std::string> FileBookmarks::resolve(const Bytes& bookmark) const {
    if (bookmark.size() <= headerSize || std::memcmp(bookmark.data(), magic.data(), magic.size()) != 0) {
        return std::unexpected(invalid());
    }
    const std::string text(reinterpret_cast<const char*>(bookmark.data()) + headerSize, bookmark.size() - headerSize);
    // A path with a NUL byte, or a relative one, was never made here.
    if (text.find('\0') != std::string::npos || !text.starts_with('/')) return std::unexpected(invalid());
    const std::filesystem::path path(text);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(path.string() + ": " + describeSystemError(errno));
    const bool same = static_cast<std::uint64_t>(info.st_dev) == readNumber(bookmark, 8) &&
                      static_cast<std::uint64_t>(info.st_ino) == readNumber(bookmark, 16);
    return ResolvedBookmark{path, !same};
}

} // namespace lorvo
