// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SystemUptime.h"
#include "platform/TouchDevices.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace lorvo {

// Remembers, per trackpad, when it last reported two or more fingers, so that
// a scroll can be told apart as a two-finger swipe. Capture registers for the
// contact frames of every attached trackpad and follows trackpads coming and
// going. One instance serves the whole application.
//
// Main thread, except `recordFrame` (the framework's thread) and
// `hasRecentTwoFingerContact` (any thread).
class TrackpadContacts {
public:
    static constexpr std::string_view libraryPath =
        "/System/Library/PrivateFrameworks/MultitouchSupport.framework/MultitouchSupport";
    static constexpr std::string_view deviceClass = "AppleMultitouchDevice";
    // A two-finger frame younger than this is recent.
    static constexpr double recentContactSeconds = 0.15;

    // Loads the multitouch framework; without it nothing is ever captured.
    TrackpadContacts(TouchDevices& platform, const SystemUptime& uptime);
    // Stops capturing; a throw from the platform there ends the program.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    ~TrackpadContacts();
    TrackpadContacts(const TrackpadContacts&) = delete;
    TrackpadContacts& operator=(const TrackpadContacts&) = delete;

    void setCapturing(bool capturing);
    bool isCapturing() const { return notificationPort_ != 0; }
    bool hasRecentTwoFingerContact() const;
    // One contact frame of `device`; frames with fewer than two contacts keep the last stamp.
    void recordFrame(TouchDeviceRef device, std::int32_t contactCount);
    // Trackpads registered now.
    std::size_t deviceCount() const { return devices_.size(); }

private:
    static void frameCallback(void* info, TouchDeviceRef device, const void* contacts, std::int32_t contactCount,
                              double timestamp, std::int32_t frame);
    static void devicesChanged(void* info, IOObject iterator);
    void drain(IOObject iterator);
    void refreshDevices();
    bool isTrackpad(IOObject service) const;
    void detach(TouchDeviceRef device);
    bool hasAllFunctions() const;

    TouchDevices& platform_;
    const SystemUptime& uptime_;
    mutable std::mutex contactsLock_;
    std::map<TouchDeviceRef, double> contacts_; // guarded by contactsLock_
    std::map<std::uint64_t, TouchDeviceRef> devices_;
    IONotificationPortRef notificationPort_ = 0;
    IOObject connectedIterator_ = 0;
    IOObject disconnectedIterator_ = 0;
    std::optional<MultitouchFramework> library_;
};

} // namespace lorvo
