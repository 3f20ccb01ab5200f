// SPDX-License-Identifier: MIT
#include "app/SingleInstance.h"
#include "platform/linux/InstanceChannel.h"

#include "support/ListeningInstance.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::startInstance;
using testing::TemporaryFolder;

using namespace std::chrono_literals;

// Exercises the socket channel through which a newer instance asks an older one to quit, from
// message text up to real processes. The message and stat tests parse fixed strings. The process
// tests start child processes that listen in a temporary folder, run terminateOtherInstances on
// that folder and then use waitpid to learn how each child ended. Launch time decides which side
// gives way, so the order in which processes start matters.
TEST(InstanceChannel, MessagesCarryTheirRequestType) {
    EXPECT_EQ(InstanceChannel::messageLine(InstanceRequest::quit), "{\"request\":\"quit\"}\n");
    EXPECT_EQ(InstanceChannel::parseMessage("{\"request\":\"quit\"}"), InstanceRequest::quit);
    EXPECT_EQ(InstanceChannel::parseMessage(" { \"extra\": 1, \"request\" : \"quit\" } "), InstanceRequest::quit);
    // Extra keys and spaces are accepted above, but an unknown request, a value that is not a
    // string, an array or cut-off JSON gives nullopt, so none of them is taken for a quit.
    for (const char* line : {"", "quit", "{\"request\":\"open\"}", "{\"request\":1}", "[\"quit\"]", "{\"request\""}) {
        EXPECT_EQ(InstanceChannel::parseMessage(line), std::nullopt) << line;
    }
}

TEST(SocketRunningInstances, ReadsTheStartTimeAfterTheCommandName) {
    // The name may hold spaces and parentheses.
    const std::string stat = "4711 (a) b (c)) S 1 4711 4711 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 987654 "
                             "1000 200 18446744073709551615";
    // Counting has to begin after the last closing parenthesis, where S is field 3 and 987654 is
    // field 22. Counting from the first one would shift everything by two fields and yield 1.
    EXPECT_EQ(SocketRunningInstances::startTimeField(stat), 987654u);
    EXPECT_EQ(SocketRunningInstances::startTimeField("4711 (x) S 1 2"), std::nullopt);
    EXPECT_EQ(SocketRunningInstances::startTimeField("no parenthesis"), std::nullopt);
    const auto own = SocketRunningInstances::launchTimeOf(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(SocketRunningInstances(".").currentLaunchTime(), own);
}

TEST(InstanceChannel, OpensOnlyInAPrivateFolderAndRemovesItsSocket) {
    TemporaryFolder runtime;
    const auto folder = runtime.path() / "app.lorvo" / "instances";
    {
        // Only the runtime folder exists so far, so opening also has to create both levels below
        // it.
        auto channel = InstanceChannel::open(folder);
        ASSERT_TRUE(channel) << channel.error();
        EXPECT_EQ((*channel)->socketPath(), folder / (std::to_string(::getpid()) + ".socket"));
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        // The mask drops the file type bits from st_mode and keeps the permissions, which must be
        // for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::exists((*channel)->socketPath()));
    }
    // Leaving the block destroyed the channel, which takes its socket file along but leaves the
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    ::chmod(folder.c_str(), 0755);
    // The folder is now readable by group and others. Opening must refuse it with an error instead
    // of quietly using it.
    const auto shared = InstanceChannel::open(folder);
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.error().find("private folder"), std::string::npos) << shared.error();
}

// Runs terminateOtherInstances in a newer process of this executable; its
// exit status is the number of instances it found.
int terminateFromNewerProcess(const std::filesystem::path& folder, Duration limit) {
    // Launch times are counted in clock ticks: make sure this one is later.
    std::this_thread::sleep_for(30ms);
    // The child gets its own start time, later than that of an instance started before the call,
    // so it is the newer one. It ends with _exit, so destructors such as that of the caller's
    // TemporaryFolder do not run in the copy.
    const pid_t child = ::fork();
    if (child == 0) {
        SocketRunningInstances instances(folder);
        // Counted before the termination, since the instances may be gone afterwards.
        const auto found = instances.instances().size();
        InstanceWait wait;
        wait.limit = limit;
        terminateOtherInstances(instances, wait);
        ::_exit(static_cast<int>(found));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status lies between 0 and 255, so -1 can't be confused with a count when the child
    // was killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstanceProcesses, AnOlderInstanceQuitsWhenAskedAndItsSocketGoes) {
    TemporaryFolder runtime;
    const auto folder = runtime.path() / "app.lorvo" / "instances";
    const pid_t older = startInstance(folder, true);
    ASSERT_GT(older, 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(terminateFromNewerProcess(folder, 5000ms), 1);
    // The limit is 5 s, so finishing under 4 s means the wait ended early. The older process stays
    // a zombie until the waitpid below, so its end must be noticed although its process id still
    // exists.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "it did not need the whole wait";
    int status = 0;
    ASSERT_EQ(::waitpid(older, &status, 0), older);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it quit by itself";
    EXPECT_FALSE(std::filesystem::exists(folder / (std::to_string(older) + ".socket")));
}

TEST(SingleInstanceProcesses, AnInstanceThatNeverAnswersIsForcedAfterTheWait) {
    TemporaryFolder runtime;
    const auto folder = runtime.path() / "app.lorvo" / "instances";
    const pid_t stuck = startInstance(folder, false);
    ASSERT_GT(stuck, 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(terminateFromNewerProcess(folder, 300ms), 1);
    // The kill may come only once the full 300 ms limit has passed, so an instance that is slow to
    // answer gets all its time.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    int status = 0;
    ASSERT_EQ(::waitpid(stuck, &status, 0), stuck);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(SingleInstanceProcesses, ANewerInstanceIsLeftAloneAndStaleSocketsAreRemoved) {
    TemporaryFolder runtime;
    const auto folder = runtime.path() / "app.lorvo" / "instances";
    ASSERT_TRUE(InstanceChannel::open(folder)); // makes the folder; its socket goes with it

    // A socket nobody listens on, left by a process that is gone.
    const auto stale = folder / "999999999.socket";
    {
        // The socket is bound but never listens. Closing the descriptor does not delete the file
        // that bind created, which leaves exactly what a crashed process would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // A newer instance: this process asks, the child was launched after it.
    const pid_t newer = startInstance(folder, true);
    // Here the test process itself is the asking side, and it is older than the child, so it must
    // send no quit and spend no time waiting.
    SocketRunningInstances instances(folder);
    const auto started = std::chrono::steady_clock::now();
    terminateOtherInstances(instances);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_FALSE(std::filesystem::exists(stale));
    // With WNOHANG, waitpid returns 0 while the child is still running and its process id once it
    // has ended.
    EXPECT_EQ(::waitpid(newer, nullptr, WNOHANG), 0) << "the newer instance still runs";
    ::kill(newer, SIGKILL);
    ::waitpid(newer, nullptr, 0);
}

TEST(InstanceChannel, EachDataFolderHasItsChannelHoweverItsPathIsSpelt) {
    TemporaryFolder runtime;
    TemporaryFolder data;
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.path().c_str());
    std::filesystem::create_directories(data.path() / "share" / "app.lorvo");
    std::filesystem::create_directory_symlink(data.path() / "share", data.path() / "link");
    const auto folder = InstanceChannel::defaultFolder(data.path() / "share" / "app.lorvo");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parent_path(), runtime.path() / "app.lorvo" / "instances");
    // A trailing slash, a detour through the folder "x", which was never created, and a symbolic
    // link must all lead to the same channel. Otherwise two instances on the same data would not
    // find each other.
    for (const auto& same : {data.path() / "share" / "app.lorvo" / "", data.path() / "share" / "x" / ".." / "app.lorvo",
                             data.path() / "link" / "app.lorvo"})
        EXPECT_EQ(InstanceChannel::defaultFolder(same), folder) << same;
    // The second path ends in the same name as the first folder, so the last component alone can't
    // decide the channel.
    for (const auto& other : {data.path() / "share" / "app.lorvo.other", data.path() / "elsewhere" / "app.lorvo"})
        EXPECT_NE(InstanceChannel::defaultFolder(other), folder) << other;

    // A relative path would depend on each process's working directory, so no folder is offered at
    // all.
    const ScopedVariable relative("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(InstanceChannel::defaultFolder(data.path()), std::nullopt);
}

} // namespace
} // namespace lorvo
