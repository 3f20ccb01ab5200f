// SPDX-License-Identifier: MIT
// How often the key path's threads wake while nobody types: the input thread,
// its watchdog and the main loop over a pipe keyboard with the Navigation
// preset, its keyboard grabbed, as the application runs them. A few keys are
// typed first (so that the watchdog has seen input), then the process idles
// for the given seconds and the wake-ups of each of its threads are read from
// /proc/self/task/*/schedstat (the times a thread was put on a processor):
//
//   build/release/bench/lorvo_idle_wakeups [on|off] [seconds]
//
// "on": remapping on, the keyboard held; "off": remapping turned off. The
// application itself, with no input access, is measured from outside on its
// own schedstat files.
#include "PipeKernel.h"

#include "platform/linux/EpollLoop.h"
#include "platform/linux/InputThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace {

using namespace lorvo;
using namespace lorvo::bench;
using namespace std::chrono_literals;

struct Task {
    std::string name;
    unsigned long long wakeups = 0;
};

// Every thread of this process by its id.
std::map<std::string, Task> tasks() {
    std::map<std::string, Task> found;
    DIR* folder = ::opendir("/proc/self/task");
    if (!folder) return found;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string id = entry->d_name;
        if (id == "." || id == "..") continue;
        Task task;
        std::ifstream(("/proc/self/task/" + id + "/comm").c_str()) >> task.name;
        unsigned long long running = 0, waiting = 0;
        std::ifstream(("/proc/self/task/" + id + "/schedstat").c_str()) >> running >> waiting >> task.wakeups;
        found[id] = task;
    }
    ::closedir(folder);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    const bool remapping = argc <= 1 || std::string_view(argv[1]) != "off";
    const long seconds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 60;
    if (seconds <= 0) return 2;

    EpollLoop main;
    InputThread input;
    PipeMachine machine(main, &input, 64);
    const auto turnFor = [&](std::chrono::steady_clock::duration length) {
        const auto until = std::chrono::steady_clock::now() + length;
        for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
            main.turn(std::chrono::duration_cast<Duration>(until - now));
    };
    machine.start([&] { main.turn(1ms); });
    input.call([&] { machine.events->startWatchdog(InputWatchdog::defaultTimeout, [&] { return input.busySince(); }); },
               Duration::max());
    machine.keyboard->key(KEY_CAPSLOCK, 1);
    machine.keyboard->key(KEY_H, 1);
    machine.keyboard->key(KEY_H, 0);
    machine.keyboard->key(KEY_CAPSLOCK, 0);
    turnFor(100ms);
    if (!remapping) machine.link->setEnabled(false);
    // What typing and turning remapping off woke passes first.
    turnFor(3s);

    const std::map<std::string, Task> before = tasks();
    turnFor(std::chrono::seconds(seconds));
    const std::map<std::string, Task> after = tasks();

    unsigned long long total = 0;
    for (const auto& [id, task] : after) {
        const auto earlier = before.find(id);
        const unsigned long long woken = task.wakeups - (earlier == before.end() ? 0 : earlier->second.wakeups);
        total += woken;
        std::printf("%-16s %8llu wake-ups %8.2f a second\n", task.name.c_str(), woken,
                    static_cast<double>(woken) / static_cast<double>(seconds));
    }
    std::printf("%-16s %8llu wake-ups %8.2f a second (remapping %s, %ld s)\n", "all", total,
                static_cast<double>(total) / static_cast<double>(seconds), remapping ? "on" : "off", seconds);
    return 0;
}
