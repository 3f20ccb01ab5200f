// SPDX-License-Identifier: MIT
#include "platform/linux/Spawn.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace lorvo {
namespace {

// The spawn attributes and file actions, released in every path.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    // A copy would destroy the same actions and attributes twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

// Takes the code as an argument rather than reading errno, since posix_spawn returns its error.
std::string describeSystemError(int code) { return std::error_code(code, std::generic_category()).message(); }

std::expected<pid_t, ToolLaunchError> spawnChild(const std::string& executablePath,
                                                 const std::vector<std::string>& arguments, int standardOutput,
                                                 SpawnSession session) {
    // A path without a leading slash would be resolved against the working directory.
    if (!executablePath.starts_with('/')) {
        return std::unexpected(ToolLaunchError("The tool path " + executablePath + " is not absolute."));
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (standardOutput >= 0) {
        // The duplicate does not inherit close-on-exec, so a pipe end opened with that flag still
        // reaches the child as its standard output.
        posix_spawn_file_actions_adddup2(&setup.actions, standardOutput, STDOUT_FILENO);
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
    // An ignored signal stays ignored across exec, so SIGPIPE has to be reset by name.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    // The mask and the default set above take effect only with these flags.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (session == SpawnSession::own) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&setup.attributes, flags);

    std::vector<char*> argv;
    // Two more than the arguments, for the path as argv[0] and the closing null: two arguments
    // make four entries.
    argv.reserve(arguments.size() + 2);
    // The pointers borrow the callers' strings, which outlive the spawn call; the cast only
    // satisfies its signature.
    argv.push_back(const_cast<char*>(executablePath.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, executablePath.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (spawned != 0) return std::unexpected(ToolLaunchError(describeSystemError(spawned)));
    return pid;
}

// A child that exits with 3 gives 3; one ended by SIGTERM, signal 15, gives 143.
int exitStatusFromWait(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 128;
}

} // namespace lorvo
