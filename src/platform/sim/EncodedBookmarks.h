// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Bookmarks.h"

namespace lorvo {

// Bookmarks that are the item's path behind a marker; nothing is checked on
// the disk. Any thread.
class EncodedBookmarks final : public Bookmarks {
public:
    static Bytes encode(const std::filesystem::path& item);

    std::expected<Bytes, std::string> create(const std::filesystem::path& item) const override;
    std::expected<ResolvedBookmark, std::string> resolve(const Bytes& bookmark) const override;
};

} // namespace lorvo
