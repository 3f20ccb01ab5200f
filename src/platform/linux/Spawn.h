// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ToolRunner.h"
#include "platform/posix/FileDescriptor.h"

#include <expected>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lorvo {

// The system's text for an errno value.
std::string describeSystemError(int code);

// Starts a child process with posix_spawn: the executable from its absolute
// path (never looked up, never through a shell), the argument vector, this
// process's environment, no blocked signals and the default SIGPIPE action;
// standard input and standard error on /dev/null and standard output on
// `standardOutput`, or /dev/null when it is -1; in this process's session, or
// in a new one of its own. The caller waits for the child.
enum class SpawnSession { inherited, own };
std::expected<pid_t, ToolLaunchError> spawnChild(const std::string& executablePath,
                                                 const std::vector<std::string>& arguments, int standardOutput = -1,
                                                 SpawnSession session = SpawnSession::inherited);

// The exit status of a child as waitpid reported it: its own code, or 128 plus
// the number of the signal that ended it.
int exitStatusFromWait(int waitStatus);

} // namespace lorvo
