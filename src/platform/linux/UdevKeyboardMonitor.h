// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/linux/KeyboardDevices.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct udev;
struct udev_device;
struct udev_monitor;

namespace lorvo {

// The keyboards udev knows (input event devices with ID_INPUT_KEYBOARD), and
// its add and remove notices, read on the main loop through the scheduler's
// descriptor watch. Our own virtual keyboard is never among them.
class UdevKeyboardMonitor final : public KeyboardDevices {
public:
    static constexpr std::string_view logCategory = "input";

    // Without a udev monitor (no netlink socket, as in some containers) the
    // keyboards are still listed, but none is ever reported coming or going.
    UdevKeyboardMonitor(Scheduler& scheduler, std::shared_ptr<Log> log);
    ~UdevKeyboardMonitor() override;
    UdevKeyboardMonitor(const UdevKeyboardMonitor&) = delete;
    UdevKeyboardMonitor& operator=(const UdevKeyboardMonitor&) = delete;

    bool isMonitoring() const { return monitor_ != nullptr; }
    // The monitor's descriptor; -1 without one.
    int fd() const;

    std::vector<KeyboardNode> keyboards() const override;
    TimerHandle observe(Notice attached, Notice removed) override;
    std::optional<std::string> watchFailure() const override { return failure_; }

    // Reads every notice waiting on the monitor; runs when its descriptor is readable.
    void drain();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::optional<std::string> failure_;
    TimerHandle watch_;
    KeyboardObservers observers_;
    // Keyboards listed or reported, by node, with their names: a removal is told only for these.
    std::map<std::string, std::string> known_;
    Logger log_;
    LivenessToken<UdevKeyboardMonitor> self_{this};
};

} // namespace lorvo
