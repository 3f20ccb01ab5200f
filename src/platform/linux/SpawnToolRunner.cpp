#include "platform/linux/SpawnToolRunner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace lorvo {
namespace {

std::string describeError(int code) { return std::error_code(code, std::generic_category()).message(); }

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The spawn attributes and file actions, released in every path.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 128;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 128;
}

} // namespace

std::expected<ToolResult, ToolLaunchError>
SpawnToolRunner::run(const std::string& executablePath, const std::vector<std::string>& arguments, ToolOutput output) {
    if (!executablePath.starts_with('/')) {
        return std::unexpected(ToolLaunchError("The tool path " + executablePath + " is not absolute."));
    }

    // Created close-on-exec, so that children started meanwhile by other
    // threads never hold the write end open.
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (output == ToolOutput::capture) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(ToolLaunchError(describeError(errno)));
        readEnd = FileDescriptor(fds[0]);
        writeEnd = FileDescriptor(fds[1]);
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output == ToolOutput::capture) {
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The child starts with no blocked signals and the default SIGPIPE action,
    // whatever this process has set for itself.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executablePath.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, executablePath.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (spawned != 0) return std::unexpected(ToolLaunchError(describeError(spawned)));
    writeEnd.reset();

    ToolResult result;
    if (output == ToolOutput::capture) {
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.standardOutput.append(buffer, static_cast<std::size_t>(got));
        }
        readEnd.reset();
    }
    result.exitStatus = waitForExit(pid);
    return result;
}

} // namespace lorvo
