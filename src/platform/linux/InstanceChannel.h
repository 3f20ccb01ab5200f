// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RunningInstances.h"
#include "platform/Scheduler.h"
#include "platform/linux/FileIO.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// What one instance asks of another over the channel. Each message is one
// line of JSON, {"request":"quit"}; a line with another request is ignored, so
// later requests can be added without a new channel.
enum class InstanceRequest { quit };

// The instances of the application of one user that work on one data folder
// find each other through one private folder of Unix sockets,
// "$XDG_RUNTIME_DIR/app.lorvo/instances/<data folder's key>", in which each
// instance listens on "<process id>.socket". A peer is known by the socket's
// credentials (never by its process name): the same user, and a Lorvo
// executable (one of the same file name, wherever it lies: the build tree's
// and the installed one are the same application).
class InstanceChannel {
public:
    // The folder under $XDG_RUNTIME_DIR of the instances that work on the
    // data folder `storeFolder` (however its path is spelt); none without a
    // runtime folder.
    static std::optional<std::filesystem::path> defaultFolder(const std::filesystem::path& storeFolder);

    // Creates the folder (0700, and any missing folder above it) if needed and
    // this instance's listening socket in it. The error text when either fails.
    static std::expected<std::unique_ptr<InstanceChannel>, std::string> open(const std::filesystem::path& folder);
    // Stops listening and removes the socket.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Serves the channel on the main loop: each request of a peer of the same
    // user runs `onRequest` on the main thread. Requests sent before this call
    // wait in the socket's queue.
    void listen(Scheduler& scheduler, std::function<void(InstanceRequest)> onRequest);

    const std::filesystem::path& socketPath() const { return path_; }

    // The message line of a request, and back (none for a line that asks nothing known).
    static std::string messageLine(InstanceRequest request);
    static std::optional<InstanceRequest> parseMessage(std::string_view line);

private:
    struct Connection;
    struct Listener;

    InstanceChannel(std::filesystem::path path, FileDescriptor socket);

    std::filesystem::path path_;
    std::shared_ptr<Listener> listener_;
};

// The other instances listening in a channel folder. Each one found is held
// by a process descriptor (pidfd) taken once its identity was checked, so the
// forced request can never reach a process that took over its id later.
// Sockets whose process is gone are removed; sockets of another user, of a
// program that is not Lorvo, or whose process cannot be reached are passed over.
class SocketRunningInstances final : public RunningInstances {
public:
    explicit SocketRunningInstances(std::filesystem::path folder);

    std::optional<LaunchTime> currentLaunchTime() const override;
    std::vector<std::unique_ptr<RunningInstance>> instances() override;

    // A process's launch time: its start time in clock ticks since boot; none
    // when it cannot be read.
    static std::optional<LaunchTime> launchTimeOf(long processID);
    // The start-time field of a /proc/<pid>/stat text.
    static std::optional<LaunchTime> startTimeField(std::string_view statText);

private:
    std::filesystem::path folder_;
};

} // namespace lorvo
