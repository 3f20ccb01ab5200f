// SPDX-License-Identifier: MIT
#include "platform/linux/FolderLock.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::TemporaryFolder;

// One holder at a time, in this process or another; released when the holder goes, however it goes.
TEST(FolderLock, OneHolderAtATimeUntilItGoes) {
    TemporaryFolder folder;
    {
        auto first = FolderLock::take(folder.path());
        ASSERT_TRUE(first) << first.error().text;
        EXPECT_EQ(first->folder(), folder.path());
        // The same process asks again and must be refused, which a lock owned by the process as a
        // whole would not do.
        const auto second = FolderLock::take(folder.path());
        ASSERT_FALSE(second);
        EXPECT_TRUE(second.error().held);
        // Moved, it is still held.
        FolderLock kept = std::move(*first);
        EXPECT_FALSE(FolderLock::take(folder.path()));
    }
    EXPECT_TRUE(FolderLock::take(folder.path())) << "released with its holder";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing written";

    // Held by another process until that process is killed.
    int ready[2];
    // Carries one byte from the child, so that the parent tries the folder only after the child
    // has tried to take it.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        auto held = FolderLock::take(folder.path());
        // The child reports its result as a character and leaves the expectations to the parent,
        // then pauses with the lock still in scope.
        const char answer = held ? '1' : '0';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, '1');
    const auto whileHeld = FolderLock::take(folder.path());
    ASSERT_FALSE(whileHeld);
    EXPECT_TRUE(whileHeld.error().held);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL lets no destructor run and the child has been reaped, so the lock has to end with
    // the process itself.
    EXPECT_TRUE(FolderLock::take(folder.path()));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, AFolderThatIsNotThereIsAFailureNotAHolder) {
    TemporaryFolder folder;
    // The first path does not exist; the second is made a regular file inside the loop, so it
    // exists but is no folder.
    for (const auto& path : {folder.path() / "missing", folder.path() / "file"}) {
        if (path.filename() == "file") std::ofstream(path) << "x";
        const auto lock = FolderLock::take(path);
        ASSERT_FALSE(lock) << path;
        // held is what tells a caller that somebody else has the folder; here it must be false,
        // with a text giving the cause.
        EXPECT_FALSE(lock.error().held) << path;
        EXPECT_FALSE(lock.error().text.empty()) << path;
    }
}

} // namespace
} // namespace lorvo
