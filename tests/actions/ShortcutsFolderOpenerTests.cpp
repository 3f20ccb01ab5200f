// SPDX-License-Identifier: MIT
#include "actions/ShortcutsFolderOpener.h"
#include "platform/sim/RecordingWorkspace.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingWorkspace::Request::Kind;

// Checks that opening the shortcuts folder makes what is missing, then asks the workspace to open
// it, and does neither when no usable folder results. Each test points openers at a scratch folder
// and reads the outcome from the request list of a RecordingWorkspace. Folders and modes are real,
// so modeOf asks the file system for them.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(ShortcutsFolderOpener, MakesTheMissingFoldersForTheOwnerOnlyThenOpensIt) {
    testing::TemporaryFolder scratch;
    auto workspace = std::make_shared<RecordingWorkspace>();
    const fs::path folder = scratch.path() / "config/app.lorvo/shortcuts";
    const ShortcutsFolderOpener opener(workspace, folder);
    // Whatever the process's mask allows, nobody but the owner gets in.
    const mode_t mask = ::umask(0);
    // With the mask at 0 the system removes no permission bits, so the 0700 below can only come
    // from the mode that was asked for.
    opener.open();
    ::umask(mask);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
    EXPECT_EQ(workspace->requests, (std::vector<RecordingWorkspace::Request>{{Kind::openFile, folder.string()}}));

    // An existing folder keeps its mode.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    opener.open();
    EXPECT_EQ(modeOf(folder), 0750u);
    EXPECT_EQ(workspace->requests.size(), 2u);
}

TEST(ShortcutsFolderOpener, OpensNothingWhenTheFolderCannotBe) {
    testing::TemporaryFolder scratch;
    auto workspace = std::make_shared<RecordingWorkspace>();
    const fs::path file = scratch.write("shortcuts", "not a folder");
    ShortcutsFolderOpener(workspace, file).open();
    // The parent of this path is a regular file, so no folder can be made there.
    ShortcutsFolderOpener(workspace, scratch.path() / "shortcuts/inside").open();
    ShortcutsFolderOpener(workspace, std::nullopt).open();
    ShortcutsFolderOpener(workspace, fs::path("relative/shortcuts")).open();
    EXPECT_TRUE(workspace->requests.empty());
    // A refused relative path must leave nothing behind in the working directory either.
    EXPECT_FALSE(fs::exists("relative"));
}

} // namespace
} // namespace lorvo
