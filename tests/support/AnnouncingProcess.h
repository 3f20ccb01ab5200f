// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lorvo {

// A helper server started for one test (a private X server, a private bus)
// that writes one line, its address, to a descriptor it is told on its
// command line. `arguments` holds "{fd}" where that descriptor's number goes.
// Ended when the object goes; `announced()` is none when it did not start or
// said nothing within ten seconds.
class AnnouncingProcess {
public:
    AnnouncingProcess(const std::string& executable, std::vector<std::string> arguments) {
        int pipeFDs[2];
        if (::pipe(pipeFDs) != 0) return;
        const std::string fd = std::to_string(pipeFDs[1]);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (auto& argument : arguments) {
            if (const auto at = argument.find("{fd}"); at != std::string::npos) argument.replace(at, 4, fd);
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addclose(&actions, pipeFDs[0]);
        const int spawned = ::posix_spawn(&process_, executable.c_str(), &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFDs[1]);
        if (spawned != 0) {
            process_ = -1;
            ::close(pipeFDs[0]);
            return;
        }
        std::string text;
        pollfd entry{pipeFDs[0], POLLIN, 0};
        char c = 0;
        while (::poll(&entry, 1, 10000) > 0 && ::read(pipeFDs[0], &c, 1) == 1 && c != '\n') text += c;
        ::close(pipeFDs[0]);
        if (!text.empty()) announced_ = text;
    }
    ~AnnouncingProcess() {
        if (process_ > 0) {
            ::kill(process_, SIGTERM);
            ::waitpid(process_, nullptr, 0);
        }
    }
    AnnouncingProcess(const AnnouncingProcess&) = delete;
    AnnouncingProcess& operator=(const AnnouncingProcess&) = delete;

    const std::optional<std::string>& announced() const { return announced_; }

private:
    pid_t process_ = -1;
    std::optional<std::string> announced_;
};

} // namespace lorvo
