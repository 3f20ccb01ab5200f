// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TouchDevices.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lorvo {

// Simulated multitouch devices: trackpads (and other multitouch devices) that
// can be plugged in and out and deliver contact frames, behind a registry that
// notifies their arrival and departure.
class SimTouchDevices final : public TouchDevices {
public:
    static constexpr std::string_view serviceClass = "AppleMultitouchDevice";

    // NOLINTNEXTLINE(bugprone-exception-escape): clang-tidy 14 follows Json's moves into throws they never reach
    struct DeviceDescription {
        // The "DeviceUsagePairs" registry property; absent when null.
        Json usagePairs;
        std::optional<std::uint64_t> registryID;
        bool hasService = true;
        // What starting the device answers (0: started).
        std::int32_t startStatus = 0;
    };
    static DeviceDescription trackpad(std::uint64_t registryID);
    // A multitouch mouse: digitizer page, but not a touch pad.
    static DeviceDescription mouse(std::uint64_t registryID);

    // The framework is missing (or lacks the named functions, e.g. "startDevice").
    void setFrameworkMissing(bool missing) { frameworkMissing_ = missing; }
    void setMissingFunctions(std::set<std::string> names) { missingFunctions_ = std::move(names); }
    void setNotificationsFail(bool fail) { notificationsFail_ = fail; }

    // Attached devices are listed by the framework and matched by the registry.
    TouchDeviceRef plugIn(const DeviceDescription& description);
    void unplug(TouchDeviceRef device);
    // One contact frame with `contactCount` fingers; any thread.
    void deliverFrame(TouchDeviceRef device, std::int32_t contactCount);

    // How many frame callbacks are registered on the device; whether it is started.
    int registrations(TouchDeviceRef device) const;
    bool isStarted(TouchDeviceRef device) const;
    // How often each device was started and how many notification ports exist.
    int startCalls(TouchDeviceRef device) const;
    std::size_t notificationPorts() const;
    // Registry objects handed out and not released.
    std::size_t liveObjects() const { return liveObjects_.size(); }

    // TouchDevices
    std::optional<MultitouchFramework> loadMultitouchFramework(std::string_view path) override;
    IONotificationPortRef createNotificationPort() override;
    void destroyNotificationPort(IONotificationPortRef port) override;
    std::optional<IOObject> addMatchingNotification(IONotificationPortRef port, DeviceNotification kind,
                                                    std::string_view serviceClass, DeviceNotificationHandler handler,
                                                    void* info) override;
    IOObject iteratorNext(IOObject iterator) override;
    void release(IOObject object) override;
    std::optional<Json> registryProperty(IOObject service, std::string_view key) const override;
    std::optional<std::uint64_t> registryEntryID(IOObject service) const override;

private:
    // NOLINTNEXTLINE(bugprone-exception-escape): clang-tidy 14 follows Json's moves into throws they never reach
    struct Device {
        DeviceDescription description;
        IOObject service = 0;
        bool attached = true;
        bool started = false;
        int startCalls = 0;
        std::vector<std::pair<ContactFrameCallback, void*>> callbacks;
    };
    struct Iterator {
        IONotificationPortRef port = 0;
        DeviceNotification kind = DeviceNotification::firstMatch;
        DeviceNotificationHandler handler = nullptr;
        void* info = nullptr;
        std::vector<IOObject> pending;
        bool armed = false;
    };

    IOObject newObject();
    void notify(DeviceNotification kind, IOObject service);
    const Device* deviceForService(IOObject service) const;

    mutable std::mutex lock_; // the devices' callbacks, which the frame thread reads
    std::map<TouchDeviceRef, Device> devices_;
    TouchDeviceRef nextDevice_ = 0x1000;
    std::map<IOObject, Iterator> iterators_;
    std::set<IONotificationPortRef> ports_;
    IONotificationPortRef nextPort_ = 1;
    IOObject nextObject_ = 100;
    std::multiset<IOObject> liveObjects_;
    std::int32_t frameNumber_ = 0;
    bool frameworkMissing_ = false;
    bool notificationsFail_ = false;
    std::set<std::string> missingFunctions_;
};

} // namespace lorvo
