// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

// A keyboard's event device.
struct KeyboardNode {
    std::string devnode; // "/dev/input/event3"
    std::string name;    // the device's own name, for the log

    friend bool operator==(const KeyboardNode&, const KeyboardNode&) = default;
};

// The keyboards attached to the machine (our own virtual keyboard left out),
// and notice of keyboards coming and going. Main thread only.
class KeyboardDevices {
public:
    using Notice = std::function<void(const KeyboardNode&)>;

    virtual ~KeyboardDevices() = default;

    // The keyboards attached now.
    virtual std::vector<KeyboardNode> keyboards() const = 0;
    // Calls `attached` and `removed` on the main thread for every keyboard that
    // comes or goes from now on, until the handle is dropped. Several observers
    // may watch at once; each is told in the order they began to watch.
    virtual TimerHandle observe(Notice attached, Notice removed) = 0;
    // Why keyboards coming and going cannot be told (the system's error
    // text); none while they can.
    virtual std::optional<std::string> watchFailure() const { return std::nullopt; }
};

} // namespace lorvo

namespace lorvo {

// The observers of a KeyboardDevices, for its implementations.
class KeyboardObservers {
public:
    TimerHandle add(KeyboardDevices::Notice attached, KeyboardDevices::Notice removed);
    void attached(const KeyboardNode& node);
    void removed(const KeyboardNode& node);

private:
    struct Observer {
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<KeyboardDevices::Notice> attached;
        std::shared_ptr<KeyboardDevices::Notice> removed;
    };
    template <class Member> void notify(Member member, const KeyboardNode& node);

    std::vector<Observer> observers_;
};

} // namespace lorvo
