// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// When a process was launched, on a clock that orders launches (a later
// launch has a greater value).
using LaunchTime = std::uint64_t;

// Another running instance of this application, found through the instances'
// channel and checked to be this user's and this executable's.
class RunningInstance {
public:
    virtual ~RunningInstance() = default;

    virtual std::optional<LaunchTime> launchTime() const = 0;
    // Sends the polite quit request.
    virtual void requestQuit() = 0;
    // Whether the process still runs.
    virtual bool isRunning() const = 0;
    // Sends the forced terminate request; harmless when the process has already ended.
    virtual void forceTerminate() = 0;
};

// The running instances of this application of this user.
class RunningInstances {
public:
    virtual ~RunningInstances() = default;

    // This process's launch time; none when it cannot be known.
    virtual std::optional<LaunchTime> currentLaunchTime() const = 0;
    // Every instance found, this process included when it is listed, in the
    // order they were found.
    virtual std::vector<std::unique_ptr<RunningInstance>> instances() = 0;
};

} // namespace lorvo
