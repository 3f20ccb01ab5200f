// SPDX-License-Identifier: MIT
#include "actions/ShortcutsFolderOpener.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace lorvo {

namespace fs = std::filesystem;

ShortcutsFolderOpener::ShortcutsFolderOpener(std::shared_ptr<Workspace> workspace, std::optional<fs::path> folder)
    : workspace_(std::move(workspace)), folder_(std::move(folder)) {}

bool ShortcutsFolderOpener::prepare() const {
    if (!folder_ || !folder_->is_absolute()) return false;
    std::error_code error;
    if (fs::is_directory(*folder_, error)) return true;
    // The missing folders, innermost first.
    std::vector<fs::path> missing;
    for (fs::path path = folder_->lexically_normal(); !path.empty() && path != path.root_path();
         path = path.parent_path()) {
        if (fs::exists(fs::symlink_status(path, error))) break;
        missing.push_back(path);
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
        // Made with its final mode at once: never open to others, not even for a moment.
        if (::mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(*folder_, error);
}

void ShortcutsFolderOpener::open() const {
    if (!workspace_ || !prepare()) return;
    workspace_->openFile(*folder_, [](bool) {});
}

} // namespace lorvo
