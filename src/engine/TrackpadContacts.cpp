// SPDX-License-Identifier: MIT
#include "engine/TrackpadContacts.h"

#include <algorithm>
#include <set>

namespace lorvo {
namespace {

constexpr std::int64_t digitizerPage = 13;
constexpr std::int64_t touchPadUsage = 5;

} // namespace

TrackpadContacts::TrackpadContacts(TouchDevices& platform, const SystemUptime& uptime)
    : platform_(platform), uptime_(uptime), library_(platform.loadMultitouchFramework(libraryPath)) {}

// NOLINTNEXTLINE(bugprone-exception-escape): a throw from the platform while stopping ends the program
TrackpadContacts::~TrackpadContacts() { setCapturing(false); }

// Checked as a whole before devices are registered, so that no device is started that could not be
// stopped again.
bool TrackpadContacts::hasAllFunctions() const {
    return library_ && library_->createList && library_->registerContactFrameCallback &&
           library_->unregisterContactFrameCallback && library_->startDevice && library_->stopDevice &&
           library_->getService;
}

// Both directions may be repeated. Switching on with an open port returns at once, and switching
// off tests each handle against 0, so it also serves the destructor and a start that failed
// halfway.
void TrackpadContacts::setCapturing(bool capturing) {
    if (capturing) {
        if (notificationPort_ != 0) return;
        notificationPort_ = platform_.createNotificationPort();
        if (notificationPort_ == 0) return;
        const auto connected = platform_.addMatchingNotification(notificationPort_, DeviceNotification::firstMatch,
                                                                 deviceClass, &TrackpadContacts::devicesChanged, this);
        const auto disconnected = platform_.addMatchingNotification(
            notificationPort_, DeviceNotification::terminate, deviceClass, &TrackpadContacts::devicesChanged, this);
        // A failed registration is stored as 0, so the switch-off below releases just the iterator
        // that exists.
        connectedIterator_ = connected.value_or(0);
        disconnectedIterator_ = disconnected.value_or(0);
        if (!connected || !disconnected) {
            setCapturing(false);
            return;
        }
        // IOKit arms a matching notification only once its iterator has been emptied; undrained,
        // later arrivals and removals would go unreported. The devices themselves are found by
        // `refreshDevices`, which also picks up those attached already.
        drain(connectedIterator_);
        drain(disconnectedIterator_);
        refreshDevices();
        return;
    }

    if (connectedIterator_ != 0) platform_.release(connectedIterator_);
    if (disconnectedIterator_ != 0) platform_.release(disconnectedIterator_);
    connectedIterator_ = 0;
    disconnectedIterator_ = 0;
    if (notificationPort_ != 0) platform_.destroyNotificationPort(notificationPort_);
    notificationPort_ = 0;
    // This loop has to finish before the lock below is taken: `detach` locks the same mutex, which
    // is not recursive.
    for (const auto& [id, device] : devices_) detach(device);
    devices_.clear();
    std::lock_guard guard(contactsLock_);
    contacts_.clear();
}

bool TrackpadContacts::hasRecentTwoFingerContact() const {
    const double now = uptime_.systemUptime();
    std::lock_guard guard(contactsLock_);
    // A stamp made at 10.00 seconds counts at 10.10 but no longer at 10.20. Stamps are not removed
    // for age, only overwritten or erased with their device.
    return std::ranges::any_of(contacts_,
                               [now](const auto& entry) { return now - entry.second < recentContactSeconds; });
}

void TrackpadContacts::recordFrame(TouchDeviceRef device, std::int32_t contactCount) {
    if (device == 0 || contactCount < 2) return;
    const double now = uptime_.systemUptime();
    std::lock_guard guard(contactsLock_);
    contacts_[device] = now;
}

// `info` is the instance passed at registration, which is why each device must be unregistered
// before the instance goes away.
void TrackpadContacts::frameCallback(void* info, TouchDeviceRef device, const void*, std::int32_t contactCount, double,
                                     std::int32_t) {
    static_cast<TrackpadContacts*>(info)->recordFrame(device, contactCount);
}

void TrackpadContacts::devicesChanged(void* info, IOObject iterator) {
    auto& self = *static_cast<TrackpadContacts*>(info);
    // Emptying the iterator arms the notification for the next change. Which device changed is not
    // looked at, because the refresh compares the full list.
    self.drain(iterator);
    if (self.notificationPort_ != 0) self.refreshDevices();
}

// Each object taken from the iterator is owned here and must be released; 0 marks the end.
void TrackpadContacts::drain(IOObject iterator) {
    while (const IOObject object = platform_.iteratorNext(iterator)) platform_.release(object);
}

bool TrackpadContacts::isTrackpad(IOObject service) const {
    const auto pairs = platform_.registryProperty(service, "DeviceUsagePairs");
    if (!pairs || !pairs->is_array()) return false;
    // Only a list of dictionaries from text to integers is read at all.
    bool touchPad = false;
    // The loop runs on after a match, since one malformed pair anywhere rejects the whole list.
    // Page and usage must match within the same pair.
    for (const auto& pair : *pairs) {
        if (!pair.is_object()) return false;
        for (const auto& [key, value] : pair.items())
            if (!value.is_number_integer()) return false;
        const auto page = pair.find("DeviceUsagePage");
        const auto usage = pair.find("DeviceUsage");
        if (page != pair.end() && usage != pair.end() && page->get<std::int64_t>() == digitizerPage &&
            usage->get<std::int64_t>() == touchPadUsage)
            touchPad = true;
    }
    return touchPad;
}

// The stamp is erased last, after the device was told to stop, so a frame recorded before that
// does not leave a recent contact for a device that is gone.
void TrackpadContacts::detach(TouchDeviceRef device) {
    if (library_ && library_->unregisterContactFrameCallback)
        library_->unregisterContactFrameCallback(device, &TrackpadContacts::frameCallback, this);
    if (library_ && library_->stopDevice) library_->stopDevice(device);
    std::lock_guard guard(contactsLock_);
    contacts_.erase(device);
}

// Brings `devices_` in line with the framework's current list: new trackpads are registered and
// started, and those no longer listed are detached. If the list cannot be had, the registered
// devices stay as they are.
void TrackpadContacts::refreshDevices() {
    if (!hasAllFunctions()) return;
    const auto list = library_->createList();
    if (!list) return;
    std::set<std::uint64_t> seen;
    for (const TouchDeviceRef device : *list) {
        const IOObject service = library_->getService(device);
        if (service == 0 || !isTrackpad(service)) continue;
        const auto id = platform_.registryEntryID(service);
        if (!id) continue;
        // Noted before the check for known devices; otherwise the sweep below would detach
        // trackpads that are still present.
        seen.insert(*id);
        if (devices_.contains(*id)) continue;
        library_->registerContactFrameCallback(device, &TrackpadContacts::frameCallback, this);
        // A device that fails to start is undone and left out of `devices_`, so the next refresh
        // tries it again.
        if (library_->startDevice(device, 0) != 0) {
            library_->unregisterContactFrameCallback(device, &TrackpadContacts::frameCallback, this);
            library_->stopDevice(device);
            continue;
        }
        devices_[*id] = device;
    }
    for (auto entry = devices_.begin(); entry != devices_.end();) {
        if (seen.contains(entry->first)) {
            ++entry;
            continue;
        }
        detach(entry->second);
        entry = devices_.erase(entry);
    }
}

} // namespace lorvo
