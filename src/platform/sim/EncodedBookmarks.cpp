// SPDX-License-Identifier: MIT
#include "platform/sim/EncodedBookmarks.h"

#include <string_view>

namespace lorvo {
namespace {

// Turns a path into bytes behind this marker and back, so "/tmp/a" is stored as "bookmark:/tmp/a".
// create refuses relative paths, while encode takes any path as it is.
constexpr std::string_view marker = "bookmark:";

} // namespace

Bytes EncodedBookmarks::encode(const std::filesystem::path& item) {
    const std::string text = std::string(marker) + item.string();
    return Bytes(text.begin(), text.end());
}

std::expected<Bytes, std::string> EncodedBookmarks::create(const std::filesystem::path& item) const {
    if (!item.is_absolute()) return std::unexpected("The path " + item.string() + " is not absolute.");
    return encode(item);
}

std::expected<ResolvedBookmark, std::string> EncodedBookmarks::resolve(const Bytes& bookmark) const {
    const std::string_view text(reinterpret_cast<const char*>(bookmark.data()), bookmark.size());
    // The marker with nothing behind it is refused too, as it would give an empty path.
    if (!text.starts_with(marker) || text.size() == marker.size()) {
        return std::unexpected(std::string("The bookmark data is not valid."));
    }
    // The path copies its text, so the result does not depend on the bookmark's bytes.
    return ResolvedBookmark{std::filesystem::path(text.substr(marker.size())), false};
}

} // namespace lorvo
