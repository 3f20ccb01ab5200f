// SPDX-License-Identifier: MIT
#include "platform/linux/SpawnedChildProcess.h"

#include "platform/linux/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lorvo {
namespace {

// How much is read at a time before the deadline and the child are looked at
// again; also what the pipe may still yield once the child has exited: enough
// for anything it wrote before it ended, without chasing a process that goes
// on writing into an inherited pipe.
constexpr std::size_t readBatch = 1024 * 1024;

// Through the system calls themselves: this C library declares its wrappers
// without C linkage.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
void sendSignal(int pidfd, int number) { ::syscall(SYS_pidfd_send_signal, pidfd, number, nullptr, 0); }

int pollTimeout(std::optional<ChildProcess::Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = *deadline - ChildProcess::Clock::now();
    if (left <= ChildProcess::Clock::duration::zero()) return 0;
    // Rounded up, so that the wait never ends just before the deadline.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(milliseconds, 24LL * 3600 * 1000));
}

} // namespace

SpawnedChildProcess::SpawnedChildProcess(std::size_t outputLimit) : outputLimit_(outputLimit) {}

SpawnedChildProcess::~SpawnedChildProcess() {
    if (pid_ > 0 && !exited_) {
        signal(SIGKILL);
        reap();
    }
    const int pidfd = pidfd_.exchange(-1);
    if (pidfd >= 0) ::close(pidfd);
}

std::expected<void, ToolLaunchError> SpawnedChildProcess::launch(const std::string& executablePath,
                                                                 const std::vector<std::string>& arguments,
                                                                 ToolOutput output) {
    if (pid_ > 0) return std::unexpected(ToolLaunchError("The process has already been launched."));

    // Close-on-exec, so that children started meanwhile by other threads
    // never hold the write end open.
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (output == ToolOutput::capture) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(ToolLaunchError(describeSystemError(errno)));
        readEnd = FileDescriptor(fds[0]);
        writeEnd = FileDescriptor(fds[1]);
        // Only the reading end: the tool writes to a blocking pipe as usual.
        ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    }

    const auto pid = spawnChild(executablePath, arguments, writeEnd ? writeEnd.get() : -1);
    if (!pid) return std::unexpected(pid.error());
    writeEnd.close();
    pid_ = *pid;

    const int pidfd = openPidfd(pid_);
    if (pidfd < 0) {
        const int error = errno;
        ::kill(pid_, SIGKILL);
        reap();
        return std::unexpected(ToolLaunchError(describeSystemError(error)));
    }
    pidfd_.store(pidfd);
    pipe_ = std::move(readEnd);
    return {};
}

void SpawnedChildProcess::terminate() { signal(SIGTERM); }

void SpawnedChildProcess::kill() { signal(SIGKILL); }

void SpawnedChildProcess::signal(int number) {
    const int pidfd = pidfd_.load();
    // A child that has ended and been reaped answers ESRCH: nothing else is hit.
    if (pidfd >= 0) sendSignal(pidfd, number);
}

bool SpawnedChildProcess::readAvailable(std::size_t budget) {
    char buffer[16384];
    while (budget > 0) {
        const ssize_t got = ::read(pipe_.get(), buffer, std::min(sizeof buffer, budget));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0) return false;
        const auto length = static_cast<std::size_t>(got);
        budget -= length;
        const std::size_t room = outputLimit_ - std::min(outputLimit_, output_.size());
        if (length > room) truncated_ = true;
        output_.append(buffer, std::min(length, room));
    }
    return true;
}

void SpawnedChildProcess::reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            status = 0;
            exitStatus_ = 128;
            exited_ = true;
            return;
        }
    }
    exitStatus_ = exitStatusFromWait(status);
    exited_ = true;
}

bool SpawnedChildProcess::waitForExit(std::optional<Clock::time_point> deadline) {
    if (pid_ <= 0 || exited_) return exited_;
    for (;;) {
        pollfd fds[2] = {{pidfd_.load(), POLLIN, 0}, {pipe_.get(), POLLIN, 0}};
        const nfds_t count = pipe_ ? 2 : 1;
        const int ready = ::poll(fds, count, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            // Polling itself failed: give up the output and wait plainly.
            pipe_.close();
            reap();
            return true;
        }
        if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!readAvailable(readBatch)) pipe_.close();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            reap();
            if (pipe_) readAvailable(readBatch);
            pipe_.close();
            return true;
        }
        if (deadline && Clock::now() >= *deadline) return false;
    }
}

} // namespace lorvo
