// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"

#include <expected>
#include <filesystem>
#include <string>

namespace lorvo {

struct ResolvedBookmark {
    std::filesystem::path path;
    // The item the bookmark was made for has been replaced at that path.
    bool isStale = false;

    friend bool operator==(const ResolvedBookmark&, const ResolvedBookmark&) = default;
};

// Bookmark data that finds a file or folder again. Both calls may block on the
// file system, so they run on background threads; errors are the platform's
// descriptions.
class Bookmarks {
public:
    virtual ~Bookmarks() = default;

    // Bookmark data for the file or folder at an absolute path.
    virtual std::expected<Bytes, std::string> create(const std::filesystem::path& item) const = 0;
    // The item's path, without asking the user and without mounting anything.
    virtual std::expected<ResolvedBookmark, std::string> resolve(const Bytes& bookmark) const = 0;
};

} // namespace lorvo
