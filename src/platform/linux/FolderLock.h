// SPDX-License-Identifier: MIT
#pragma once

#include "platform/posix/FileDescriptor.h"

#include <expected>
#include <filesystem>
#include <string>

namespace lorvo {

// An exclusive lock on a folder for as long as the object lives: while it is
// held, a second lock on the same folder is refused, in another process as in
// this one. It is an advisory lock on the folder itself (flock), so taking it
// writes nothing, and the system drops it when the process ends, however it
// ends. Only those that take it are kept out.
class FolderLock {
public:
    struct Failure {
        // Someone holds the lock (rather than the folder being unusable).
        bool held = false;
        std::string text;
    };

    // Takes the lock on the existing folder `folder` without waiting.
    static std::expected<FolderLock, Failure> take(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }

private:
    FolderLock(std::filesystem::path folder, FileDescriptor descriptor)
        : folder_(std::move(folder)), descriptor_(std::move(descriptor)) {}

    std::filesystem::path folder_;
    FileDescriptor descriptor_;
};

} // namespace lorvo
