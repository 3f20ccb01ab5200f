// SPDX-License-Identifier: MIT
#include "shell/InstallationProfileStore.h"

#include "platform/linux/InstanceChannel.h"
#include "support/ListeningInstance.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lorvo {
namespace {

using testing::startInstance;
using testing::TemporaryFolder;

using namespace std::chrono_literals;

// A newer instance ends the older ones of its own data folder, and those of an
// earlier version (which listened in the folder above, for every data folder);
// an instance on another data folder runs on.
TEST(SingleInstanceProcesses, ANewerInstanceEndsTheOlderOnesOfItsDataFolder) {
    TemporaryFolder runtime;
    TemporaryFolder data;
    // Keeps the test away from the user's real runtime folder. It is set before the first fork, so
    // the child processes inherit it.
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.path().c_str());
    const auto mine = data.path() / "mine" / "app.lorvo";
    const auto channel = *InstanceChannel::defaultFolder(mine);
    // The earlier version is played by an instance in the parent of the channel folder.
    const struct {
        const char* name;
        std::filesystem::path folder;
        bool ended;
    } instances[] = {
        {"same data folder", channel, true},
        {"earlier version", channel.parent_path(), true},
        {"other data folder", *InstanceChannel::defaultFolder(data.path() / "other" / "app.lorvo"), false},
    };
    std::vector<pid_t> started;
    for (const auto& instance : instances) {
        started.push_back(startInstance(instance.folder, true));
        ASSERT_GT(started.back(), 0) << instance.name;
    }
    std::this_thread::sleep_for(30ms);
    // The newer instance is a process of its own. It leaves through _exit, so the temporary
    // folders' destructors do not run in the child and delete them under the parent.
    const pid_t newer = ::fork();
    if (newer == 0) {
        terminateOtherInstances(mine);
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(newer, nullptr, 0), newer);
    for (std::size_t n = 0; n < started.size(); ++n) {
        int status = 0;
        // WNOHANG gives 0 for an instance that still runs and its pid for one that has ended; a
        // blocking wait would hang on the survivor.
        const pid_t ended = ::waitpid(started[n], &status, WNOHANG);
        EXPECT_EQ(ended == started[n], instances[n].ended) << instances[n].name;
        if (ended == started[n]) {
            // A process killed by a signal fails WIFEXITED, so this tells quitting on request from
            // being killed.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << instances[n].name << ": it quit when asked";
        } else {
            ::kill(started[n], SIGKILL);
            ::waitpid(started[n], nullptr, 0);
        }
    }
}

} // namespace
} // namespace lorvo
