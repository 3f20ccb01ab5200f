// SPDX-License-Identifier: MIT
#include "platform/linux/SpawnedProgramLauncher.h"

#include "platform/linux/Spawn.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <system_error>
#include <thread>

namespace lorvo {
namespace {

// Spawns a program in its own session and hands its exit status to a handler. `start` passes the
// child's pid to a detached thread, which blocks in `waitFor` and calls the handler from there. If
// that thread cannot be created, `start` itself waits and calls the handler before returning.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // EINTR only means a signal cut the wait short, so it is repeated; other errors give 128.
        if (errno != EINTR) return 128;
    }
    return exitStatusFromWait(status);
}

} // namespace

std::expected<void, std::string> SpawnedProgramLauncher::start(const std::filesystem::path& program,
                                                               const std::vector<std::string>& arguments,
                                                               ExitHandler onExit) {
    const auto pid = spawnChild(program.string(), arguments, -1, SpawnSession::own);
    if (!pid) return std::unexpected(std::string(pid.error().what()));
    // Shared rather than moved into the lambda, so that the handler is still here for the catch
    // block when std::thread throws.
    auto handler = std::make_shared<ExitHandler>(std::move(onExit));
    const pid_t child = *pid;
    try {
        std::thread([child, handler] {
            const int status = waitFor(child);
            if (*handler) (*handler)(status);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: the child must still be reaped, so wait here.
        const int status = waitFor(child);
        if (*handler) (*handler)(status);
    }
    return {};
}

} // namespace lorvo
