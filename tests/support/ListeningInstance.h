// SPDX-License-Identifier: MIT
#pragma once

#include "platform/linux/InstanceChannel.h"
#include "platform/sim/ManualScheduler.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace lorvo::testing {

// Serves `channel` on `scheduler` until `done`, watching its descriptors with poll().
inline void serve(ManualScheduler& scheduler, const bool& done) {
    while (!done) {
        std::vector<pollfd> fds;
        for (int fd = 0; fd < 256; ++fd) {
            if (scheduler.readableWatchers(fd) > 0) fds.push_back(pollfd{fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        for (const pollfd& entry : fds) {
            if (entry.revents != 0) scheduler.signalReadable(entry.fd);
        }
    }
}

// A child process of this same executable that listens in `folder`; it quits
// when asked unless it is told to ignore requests. Returns its process id once
// its socket is there.
inline pid_t startInstance(const std::filesystem::path& folder, bool answers) {
    const pid_t child = ::fork();
    if (child == 0) {
        ManualScheduler scheduler;
        auto channel = InstanceChannel::open(folder);
        if (!channel) ::_exit(3);
        bool done = false;
        (*channel)->listen(scheduler, [&](InstanceRequest request) {
            if (request == InstanceRequest::quit && answers) done = true;
        });
        serve(scheduler, done);
        channel->reset();
        ::_exit(0);
    }
    const auto socket = folder / (std::to_string(child) + ".socket");
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return child;
}

} // namespace lorvo::testing
