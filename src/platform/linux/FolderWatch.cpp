// SPDX-License-Identifier: MIT
#include "platform/linux/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <system_error>

namespace lorvo {
namespace {

constexpr std::uint32_t contentChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Enough to see a missing folder appear.
constexpr std::uint32_t arrivals = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

struct FolderWatch::State {
    std::vector<std::filesystem::path> folders;
    std::function<void()> onChange;
    FileDescriptor inotify;
    std::vector<int> watches;
    TimerHandle readable;

    // Watches each folder, or the nearest parent of a missing one, afresh.
    void arm() {
        for (const int watch : watches) ::inotify_rm_watch(inotify.get(), watch);
        watches.clear();
        std::map<std::filesystem::path, std::uint32_t> masks;
        for (const auto& folder : folders) {
            if (isFolder(folder)) {
                masks[folder] |= contentChanges;
                continue;
            }
            std::filesystem::path parent = folder.parent_path();
            while (!parent.empty() && parent != parent.parent_path() && !isFolder(parent))
                parent = parent.parent_path();
            if (!parent.empty() && isFolder(parent)) masks[parent] |= arrivals;
        }
        for (const auto& [path, mask] : masks) {
            const int watch = ::inotify_add_watch(inotify.get(), path.c_str(), mask | IN_ONLYDIR);
            if (watch >= 0) watches.push_back(watch);
        }
    }

    // Reads what the kernel queued; true when a change was there (not only
    // the notes of watches that `arm` removed).
    bool drain() {
        alignas(inotify_event) std::array<char, 4096> buffer;
        bool changed = false;
        for (;;) {
            const ssize_t length = ::read(inotify.get(), buffer.data(), buffer.size());
            if (length < 0 && errno == EINTR) continue;
            if (length <= 0) return changed;
            for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (!(event->mask & IN_IGNORED)) changed = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
};

FolderWatch::FolderWatch(Scheduler& scheduler, std::vector<std::filesystem::path> folders,
                         std::function<void()> onChange)
    : state_(std::make_shared<State>()) {
    state_->folders = std::move(folders);
    state_->onChange = std::move(onChange);
    state_->inotify = FileDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!state_->inotify) return;
    state_->arm();
    state_->readable = scheduler.watchReadable(state_->inotify.get(), [weak = std::weak_ptr<State>(state_)] {
        const auto state = weak.lock();
        if (!state || !state->drain()) return;
        // A folder made or removed moves what is watched.
        state->arm();
        if (state->onChange) state->onChange();
    });
}

FolderWatch::~FolderWatch() { state_->readable.cancel(); }

bool FolderWatch::isWatching() const { return !state_->watches.empty(); }

int FolderWatch::descriptor() const { return state_->inotify.get(); }

} // namespace lorvo
