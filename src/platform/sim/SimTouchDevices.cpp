// SPDX-License-Identifier: MIT
#include "platform/sim/SimTouchDevices.h"

#include <algorithm>

namespace lorvo {
namespace {

// Simulates multitouch devices and the registry that announces them, all in memory. Plugging in or
// unplugging changes the device table, then queues the device's service on the iterators of the
// matching kind. A handler is called once and not again until its client has drained the iterator
// through iteratorNext. Frames take another path: deliverFrame calls what was registered through
// the framework's functions, provided the device is attached and started. The lock covers the
// device table, while iterators, ports and live objects are used without it and belong on one
// thread.
Json usagePair(int page, int usage) { return Json{{"DeviceUsagePage", page}, {"DeviceUsage", usage}}; }

} // namespace

SimTouchDevices::DeviceDescription SimTouchDevices::trackpad(std::uint64_t registryID) {
    // The values follow DeviceDescription's field order; the closing 0 is the start status, so
    // starting this device succeeds.
    return {Json::array({usagePair(1, 2), usagePair(13, 5)}), registryID, true, 0};
}

SimTouchDevices::DeviceDescription SimTouchDevices::mouse(std::uint64_t registryID) {
    // Only the second pair differs from the trackpad's, usage 4 instead of 5, so a client must
    // read the pairs to tell them apart.
    return {Json::array({usagePair(1, 2), usagePair(13, 4)}), registryID, true, 0};
}

// The new object is live at once. Services draw from the same counter, so their numbers never
// clash with iterators, but become live only when iteratorNext returns them.
IOObject SimTouchDevices::newObject() {
    const IOObject object = nextObject_++;
    liveObjects_.insert(object);
    return object;
}

TouchDeviceRef SimTouchDevices::plugIn(const DeviceDescription& description) {
    TouchDeviceRef device = 0;
    IOObject service = 0;
    {
        // The lock ends before notify, because a handler may ask for registry properties, which
        // locks again, and std::mutex is not recursive.
        std::lock_guard guard(lock_);
        device = nextDevice_;
        // The first device is 0x1000, the second 0x1010; references are not reused after
        // unplugging.
        nextDevice_ += 0x10;
        service = nextObject_++;
        Device entry;
        entry.description = description;
        entry.service = service;
        devices_[device] = std::move(entry);
    }
    notify(DeviceNotification::firstMatch, service);
    return device;
}

void SimTouchDevices::unplug(TouchDeviceRef device) {
    IOObject service = 0;
    {
        std::lock_guard guard(lock_);
        auto found = devices_.find(device);
        // A second unplug stops here, so each device is announced as terminated at most once.
        if (found == devices_.end() || !found->second.attached) return;
        // The entry stays in the table, so the service of a departed device can still be looked up
        // and its leftover callbacks counted.
        found->second.attached = false;
        found->second.started = false;
        service = found->second.service;
    }
    notify(DeviceNotification::terminate, service);
}

void SimTouchDevices::notify(DeviceNotification kind, IOObject service) {
    std::vector<std::pair<DeviceNotificationHandler, std::pair<void*, IOObject>>> calls;
    for (auto& [id, iterator] : iterators_) {
        if (iterator.kind != kind) continue;
        // Queued even when unarmed: two devices plugged in before the client drains give one
        // handler call and two pending services.
        iterator.pending.push_back(service);
        if (!iterator.armed) continue;
        iterator.armed = false;
        calls.push_back({iterator.handler, {iterator.info, id}});
    }
    // Handlers run after the loop, since one may release an iterator and so erase it from the map
    // being walked.
    for (const auto& [handler, target] : calls) handler(target.first, target.second);
}

void SimTouchDevices::deliverFrame(TouchDeviceRef device, std::int32_t contactCount) {
    std::lock_guard guard(lock_);
    auto found = devices_.find(device);
    if (found == devices_.end() || !found->second.attached || !found->second.started) return;
    // Callbacks run under the lock, so unregistering from another thread waits for them; a
    // callback must not itself call anything that takes the lock. Each call gets its own frame
    // number: two callbacks see 1 and 2 for the first frame.
    for (const auto& [callback, info] : found->second.callbacks)
        callback(info, device, nullptr, contactCount, 0, ++frameNumber_);
}

int SimTouchDevices::registrations(TouchDeviceRef device) const {
    std::lock_guard guard(lock_);
    auto found = devices_.find(device);
    return found == devices_.end() ? 0 : static_cast<int>(found->second.callbacks.size());
}

bool SimTouchDevices::isStarted(TouchDeviceRef device) const {
    std::lock_guard guard(lock_);
    auto found = devices_.find(device);
    return found != devices_.end() && found->second.started;
}

int SimTouchDevices::startCalls(TouchDeviceRef device) const {
    std::lock_guard guard(lock_);
    auto found = devices_.find(device);
    return found == devices_.end() ? 0 : found->second.startCalls;
}

std::size_t SimTouchDevices::notificationPorts() const { return ports_.size(); }

// The path is ignored. The functions capture this object, so they must not outlive it.
std::optional<MultitouchFramework> SimTouchDevices::loadMultitouchFramework(std::string_view) {
    if (frameworkMissing_) return std::nullopt;
    const auto present = [&](const char* name) { return !missingFunctions_.contains(name); };
    MultitouchFramework framework;
    if (present("createList")) {
        framework.createList = [this]() -> std::optional<std::vector<TouchDeviceRef>> {
            std::lock_guard guard(lock_);
            std::vector<TouchDeviceRef> list;
            // The map is ordered by reference, so devices are listed in the order they were
            // plugged in.
            for (const auto& [ref, device] : devices_)
                if (device.attached) list.push_back(ref);
            return list;
        };
    }
    if (present("registerContactFrameCallback")) {
        framework.registerContactFrameCallback = [this](TouchDeviceRef ref, ContactFrameCallback callback, void* info) {
            std::lock_guard guard(lock_);
            if (auto found = devices_.find(ref); found != devices_.end())
                found->second.callbacks.emplace_back(callback, info);
        };
    }
    if (present("unregisterContactFrameCallback")) {
        framework.unregisterContactFrameCallback = [this](TouchDeviceRef ref, ContactFrameCallback callback,
                                                          void* info) {
            std::lock_guard guard(lock_);
            auto found = devices_.find(ref);
            if (found == devices_.end()) return;
            auto& callbacks = found->second.callbacks;
            // Removes one matching pair, so a callback registered twice must be unregistered
            // twice.
            auto entry = std::find(callbacks.begin(), callbacks.end(), std::make_pair(callback, info));
            if (entry != callbacks.end()) callbacks.erase(entry);
        };
    }
    if (present("startDevice")) {
        framework.startDevice = [this](TouchDeviceRef ref, std::int32_t) -> std::int32_t {
            std::lock_guard guard(lock_);
            auto found = devices_.find(ref);
            if (found == devices_.end() || !found->second.attached) return -1;
            // Counted before the status is looked at, so failed starts count too; a start on an
            // unplugged device does not.
            ++found->second.startCalls;
            if (found->second.description.startStatus == 0) found->second.started = true;
            return found->second.description.startStatus;
        };
    }
    if (present("stopDevice")) {
        framework.stopDevice = [this](TouchDeviceRef ref) -> std::int32_t {
            std::lock_guard guard(lock_);
            if (auto found = devices_.find(ref); found != devices_.end()) found->second.started = false;
            return 0;
        };
    }
    if (present("getService")) {
        framework.getService = [this](TouchDeviceRef ref) -> IOObject {
            std::lock_guard guard(lock_);
            auto found = devices_.find(ref);
            return found != devices_.end() && found->second.description.hasService ? found->second.service : 0;
        };
    }
    return framework;
}

IONotificationPortRef SimTouchDevices::createNotificationPort() {
    const IONotificationPortRef port = nextPort_++;
    ports_.insert(port);
    return port;
}

// Iterators outlive their port and still need releasing, but can no longer be armed.
void SimTouchDevices::destroyNotificationPort(IONotificationPortRef port) {
    ports_.erase(port);
    for (auto& [id, iterator] : iterators_)
        if (iterator.port == port) iterator.armed = false;
}

std::optional<IOObject> SimTouchDevices::addMatchingNotification(IONotificationPortRef port, DeviceNotification kind,
                                                                 std::string_view serviceClassName,
                                                                 DeviceNotificationHandler handler, void* info) {
    if (notificationsFail_ || !ports_.contains(port) || !handler) return std::nullopt;
    // Starts unarmed: the caller must drain the iterator once, even if it is empty, before the
    // handler can be called.
    Iterator iterator{port, kind, handler, info, {}, false};
    if (kind == DeviceNotification::firstMatch && serviceClassName == serviceClass) {
        std::lock_guard guard(lock_);
        for (const auto& [ref, device] : devices_)
            if (device.attached) iterator.pending.push_back(device.service);
    }
    const IOObject id = newObject();
    iterators_[id] = std::move(iterator);
    return id;
}

IOObject SimTouchDevices::iteratorNext(IOObject iteratorID) {
    auto found = iterators_.find(iteratorID);
    if (found == iterators_.end()) return 0;
    auto& iterator = found->second;
    if (iterator.pending.empty()) {
        // Finding the end of the queue is what arms the iterator, so a client has to read until it
        // gets 0.
        iterator.armed = ports_.contains(iterator.port);
        return 0;
    }
    const IOObject object = iterator.pending.front();
    iterator.pending.erase(iterator.pending.begin());
    // The caller now owns one reference. The multiset counts a service once for each time it is
    // handed out.
    liveObjects_.insert(object);
    return object;
}

void SimTouchDevices::release(IOObject object) {
    auto found = liveObjects_.find(object);
    // Erasing by position drops one reference; erasing by value would drop them all.
    if (found != liveObjects_.end()) liveObjects_.erase(found);
    if (!liveObjects_.contains(object)) iterators_.erase(object);
}

// The caller must hold the lock, also while it uses the returned pointer.
const SimTouchDevices::Device* SimTouchDevices::deviceForService(IOObject service) const {
    for (const auto& [ref, device] : devices_)
        if (device.service == service) return &device;
    return nullptr;
}

std::optional<Json> SimTouchDevices::registryProperty(IOObject service, std::string_view key) const {
    std::lock_guard guard(lock_);
    const Device* device = deviceForService(service);
    if (!device || key != "DeviceUsagePairs" || device->description.usagePairs.is_null()) return std::nullopt;
    return device->description.usagePairs;
}

std::optional<std::uint64_t> SimTouchDevices::registryEntryID(IOObject service) const {
    std::lock_guard guard(lock_);
    const Device* device = deviceForService(service);
    if (!device) return std::nullopt;
    return device->description.registryID;
}

} // namespace lorvo
