// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Bookmarks.h"

namespace lorvo {

// Bookmarks made on this machine: the item's absolute path with the device
// and inode it had, checked when resolved. An item replaced at its path
// resolves as stale; a bookmark that is not one of ours, or one made for an
// item that is gone, does not resolve. Any thread.
class FileBookmarks final : public Bookmarks {
public:
    std::expected<Bytes, std::string> create(const std::filesystem::path& item) const override;
    std::expected<ResolvedBookmark, std::string> resolve(const Bytes& bookmark) const override;
};

} // namespace lorvo
