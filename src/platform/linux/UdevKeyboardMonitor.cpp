// SPDX-License-Identifier: MIT
#include "platform/linux/UdevKeyboardMonitor.h"

#include "platform/linux/InputKernel.h"

#include <libudev.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace lorvo {
namespace {

// Lists keyboards through udev and tells observers when one is added or removed. The constructor
// opens the monitor, has the scheduler call `drain` when its descriptor is readable, and fills
// `known_` from `keyboards`. `drain` compares each notice with `known_`, so that an addition is
// told once and a removal only for a known node. Both the listing and the notices decide through
// `keyboardOf` what counts as a keyboard. When the monitor cannot be set up, `failure_` holds the
// reason.
const char* text(const char* value) { return value ? value : ""; }

// The keyboard behind an input event device; none for anything else.
std::optional<KeyboardNode> keyboardOf(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    // The input subsystem also holds entries such as input3, which has no device node, and mouse0;
    // only the eventN nodes count.
    if (!devnode || !sysname || std::strncmp(sysname, "event", 5) != 0) return std::nullopt;
    if (std::string_view(text(udev_device_get_property_value(device, "ID_INPUT_KEYBOARD"))) != "1") return std::nullopt;
    KeyboardNode node{devnode, ""};
    // The name is an attribute of the parent input device, not of the event node. The parent
    // belongs to `device` and must not be unreferenced here.
    if (udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr))
        node.name = text(udev_device_get_sysattr_value(input, "name"));
    if (node.name == InputKernel::virtualKeyboardName) return std::nullopt;
    return node;
}

} // namespace

UdevKeyboardMonitor::UdevKeyboardMonitor(Scheduler& scheduler, std::shared_ptr<Log> log)
    : udev_(udev_new()), log_(std::move(log), std::string(logCategory)) {
    if (!udev_) {
        failure_ = std::strerror(errno);
        log_.error("Could not open udev: %{public}s", *failure_);
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_) {
        failure_ = std::strerror(errno);
    } else {
        // Both answer a negative error number when they fail.
        int rc = udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr);
        if (rc >= 0) rc = udev_monitor_enable_receiving(monitor_);
        if (rc < 0) {
            failure_ = std::strerror(-rc);
            udev_monitor_unref(monitor_);
            // A null `monitor_` marks both kinds of failure for the check below, and for `fd` and
            // `drain` later.
            monitor_ = nullptr;
        }
    }
    if (!monitor_) {
        log_.error("Could not watch keyboards coming and going: %{public}s", *failure_);
    } else {
        // The callback holds only a weak reference, so it does nothing once that has expired.
        std::weak_ptr<UdevKeyboardMonitor*> weak = self_;
        watch_ = scheduler.watchReadable(udev_monitor_get_fd(monitor_), [weak] {
            if (const auto alive = weak.lock()) (*alive)->drain();
        });
    }
    // Listed after receiving was enabled, so a keyboard plugged in meanwhile is not missed: it is
    // in this list, in a waiting notice, or in both.
    for (const KeyboardNode& node : keyboards()) known_.emplace(node.devnode, node.name);
}

UdevKeyboardMonitor::~UdevKeyboardMonitor() {
    // The watch goes first, because releasing the monitor closes the descriptor being watched.
    watch_.cancel();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

int UdevKeyboardMonitor::fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

std::vector<KeyboardNode> UdevKeyboardMonitor::keyboards() const {
    std::vector<KeyboardNode> nodes;
    if (!udev_) return nodes;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return nodes;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_property(enumerate, "ID_INPUT_KEYBOARD", "1");
    if (udev_enumerate_scan_devices(enumerate) == 0) {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
            // A device unplugged since the scan can no longer be opened and is skipped.
            if (!device) continue;
            if (auto node = keyboardOf(device)) nodes.push_back(std::move(*node));
            udev_device_unref(device);
        }
    }
    udev_enumerate_unref(enumerate);
    return nodes;
}

TimerHandle UdevKeyboardMonitor::observe(Notice attached, Notice removed) {
    return observers_.add(std::move(attached), std::move(removed));
}

void UdevKeyboardMonitor::drain() {
    if (!monitor_) return;
    // The monitor's socket does not block: it answers nothing once it is empty.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        // The action's text belongs to `device`, so it is used only before the unref at the end of
        // the loop.
        const std::string_view action = text(udev_device_get_action(device));
        std::optional<KeyboardNode> node;
        if (action == "add") {
            node = keyboardOf(device);
            // `second` is false for a node already known, so a keyboard that was both listed and
            // announced is not told again.
            if (node && known_.emplace(node->devnode, node->name).second) observers_.attached(*node);
        } else if (action == "remove") {
            // The device is gone from sysfs by now, so its name cannot be read:
            // it is known by the node it was reported with, and told with the name it had.
            const char* devnode = udev_device_get_devnode(device);
            // A node not in `known_`, such as a mouse's, ends up here too and is ignored.
            if (const auto found = devnode ? known_.find(devnode) : known_.end(); found != known_.end()) {
                // Copied because the erase destroys the entry's strings; the observers then run
                // with `known_` already up to date.
                const KeyboardNode gone{found->first, found->second};
                known_.erase(found);
                observers_.removed(gone);
            }
        }
        udev_device_unref(device);
    }
}

} // namespace lorvo
