// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "platform/posix/FileDescriptor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace lorvo {

// Tells when what some folders hold changes: an item made, removed, renamed
// or written in one of them (not in the folders below), or one of the folders
// itself made or removed; a missing folder is watched for through its nearest
// parent that exists. Changes that arrive together are told once. Sleeps
// until the kernel reports one (inotify). Main thread.
class FolderWatch {
public:
    FolderWatch(Scheduler& scheduler, std::vector<std::filesystem::path> folders, std::function<void()> onChange);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when the kernel gave no watch (then no change is ever told).
    bool isWatching() const;
    // The descriptor the main loop waits on, for tests that drive it themselves.
    int descriptor() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace lorvo
