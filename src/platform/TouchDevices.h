// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace lorvo {

// A multitouch device as the multitouch framework hands it out.
using TouchDeviceRef = std::uintptr_t;
// A registry object (service or notification iterator); 0 is none.
using IOObject = std::uint32_t;
// A device notification port; 0 is none.
using IONotificationPortRef = std::uint64_t;

// Called on the framework's own thread for every contact frame of a device
// whose callback is registered and which is started. `info` is what the
// callback was registered with; `contacts` is the framework's contact array.
using ContactFrameCallback = void (*)(void* info, TouchDeviceRef device, const void* contacts,
                                      std::int32_t contactCount, double timestamp, std::int32_t frame);

// The functions of the multitouch framework, looked up when it is loaded;
// each one is empty when the library lacks it.
struct MultitouchFramework {
    // The multitouch devices attached now; nothing when the list cannot be made.
    std::function<std::optional<std::vector<TouchDeviceRef>>()> createList;
    std::function<void(TouchDeviceRef, ContactFrameCallback, void* info)> registerContactFrameCallback;
    std::function<void(TouchDeviceRef, ContactFrameCallback, void* info)> unregisterContactFrameCallback;
    // 0 is success.
    std::function<std::int32_t(TouchDeviceRef, std::int32_t mode)> startDevice;
    std::function<std::int32_t(TouchDeviceRef)> stopDevice;
    // The device's registry service; 0 when it has none.
    std::function<IOObject(TouchDeviceRef)> getService;
};

enum class DeviceNotification { firstMatch, terminate };

// Called on the main thread when the iterator has new objects; they must be
// taken out (`iteratorNext` until 0) for the next notification to come.
using DeviceNotificationHandler = void (*)(void* info, IOObject iterator);

// The trackpads' contact frames and the device registry that tells trackpads
// apart and reports them coming and going. Main thread only, apart from the
// frame callbacks.
class TouchDevices {
public:
    virtual ~TouchDevices() = default;

    // Nothing when the library at `path` cannot be loaded.
    virtual std::optional<MultitouchFramework> loadMultitouchFramework(std::string_view path) = 0;

    // A port whose notifications are delivered on the main thread; 0 on failure.
    virtual IONotificationPortRef createNotificationPort() = 0;
    virtual void destroyNotificationPort(IONotificationPortRef port) = 0;
    // An iterator over the services of the class that match (first match) or go
    // away (terminate); nothing when the notification cannot be added.
    virtual std::optional<IOObject> addMatchingNotification(IONotificationPortRef port, DeviceNotification kind,
                                                            std::string_view serviceClass,
                                                            DeviceNotificationHandler handler, void* info) = 0;
    // The iterator's next object, 0 when there is none.
    virtual IOObject iteratorNext(IOObject iterator) = 0;
    virtual void release(IOObject object) = 0;

    // A registry property of a service as a property-list value; nothing when absent.
    virtual std::optional<Json> registryProperty(IOObject service, std::string_view key) const = 0;
    virtual std::optional<std::uint64_t> registryEntryID(IOObject service) const = 0;
};

} // namespace lorvo
