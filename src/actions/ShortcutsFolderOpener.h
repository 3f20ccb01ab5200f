// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Workspace.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace lorvo {

// "Open Shortcuts Folder" on this desktop: the user's Shortcuts are the programs of
// one folder, so the folder is opened in the file manager, made first when it
// is missing (only its owner may enter it, as the Shortcuts tool expects).
class ShortcutsFolderOpener {
public:
    // `folder`: the one the Shortcuts tool reads (the entry point asks
    // ShortcutsFolder::defaultFolder()); none: there is no home, and nothing
    // can be opened.
    ShortcutsFolderOpener(std::shared_ptr<Workspace> workspace, std::optional<std::filesystem::path> folder);

    // Makes the folder when it is missing, with every missing parent, each
    // with mode 0700. False when there is no folder or it cannot be made
    // (something else of that name is in the way).
    bool prepare() const;
    // Prepares the folder and asks the workspace to open it; nothing happens
    // when it cannot be made.
    void open() const;

    const std::optional<std::filesystem::path>& folder() const { return folder_; }

private:
    std::shared_ptr<Workspace> workspace_;
    std::optional<std::filesystem::path> folder_;
};

} // namespace lorvo
