// SPDX-License-Identifier: MIT
#include "EvdevMachine.h"

#include <algorithm>
#include <ostream>

namespace lorvo::testing {

// The returned handle and the stored watch share one state, so setting its cancelled flag is
// enough to silence the watcher; the entry itself stays in the list until signalReadable sweeps
// it.
TimerHandle WatchScheduler::watchReadable(int fd, std::function<void()> onReadable) {
    auto state = std::make_shared<TimerHandle::State>();
    watches_.push_back({fd, state, std::make_shared<std::function<void()>>(std::move(onReadable))});
    return TimerHandle(state);
}

void WatchScheduler::signalReadable(int fd) {
    // By index: a watcher may add watches while it runs.
    for (std::size_t i = 0; i < watches_.size(); ++i) {
        if (watches_[i].fd != fd || watches_[i].state->cancelled) continue;
        // Copying the shared pointer allocates nothing and keeps the function alive if a watch
        // added by it makes the vector move its elements.
        const auto action = watches_[i].action;
        (*action)();
    }
    // Sweeping waits until after the loop, where removals can't shift an index still in use, and
    // until the list is long: 64 entries are left alone, 65 trigger it.
    if (watches_.size() > 64) std::erase_if(watches_, [](const Watch& w) { return w.state->cancelled; });
    loop.runUntilIdle();
}

std::vector<int> WatchScheduler::watchedDescriptors() const {
    std::vector<int> descriptors;
    // Two live watches on descriptor 5 give one 5, placed where the first of them was added.
    for (const Watch& watch : watches_)
        if (!watch.state->cancelled && std::find(descriptors.begin(), descriptors.end(), watch.fd) == descriptors.end())
            descriptors.push_back(watch.fd);
    return descriptors;
}

EvdevMachine::EvdevMachine() = default;

std::shared_ptr<FakeDeviceState> EvdevMachine::plug(const std::string& devnode, const std::string& name) {
    auto state = kernel.addDevice(devnode, name);
    keyboards.attach({devnode, name}, false);
    return state;
}

std::shared_ptr<FakeDeviceState> EvdevMachine::hotplug(const std::string& devnode, const std::string& name) {
    auto state = kernel.addDevice(devnode, name);
    keyboards.attach({devnode, name}, true);
    // Work that the notice posted has run by the time the caller gets the state.
    scheduler.runUntilIdle();
    return state;
}

void EvdevMachine::key(std::uint16_t code, std::int32_t value, const std::string& devnode) {
    kernel.key(devnode, code, value);
    readable(devnode);
}

void EvdevMachine::readable(const std::string& devnode) {
    // The device must have been added before, since the result is dereferenced. No event need be
    // queued: tests also call this after marking a device gone.
    scheduler.signalReadable(kernel.device(devnode)->pipe.readEnd());
}

void EvdevMachine::capsLockLight(bool on) {
    input_event event{};
    event.type = EV_LED;
    event.code = LED_CAPSL;
    event.value = on ? 1 : 0;
    // The event is queued before the signal because watchers run inside signalReadable.
    kernel.virtualKeyboard().feedback.push_back(event);
    kernel.virtualKeyboard().pipe.fill();
    scheduler.signalReadable(kernel.virtualKeyboard().pipe.readEnd());
}

bool RecordingTap::install(EventSystem& system, EventTapOptions options) {
    events = &system;
    // The tap keeps a raw pointer to this object, so it must not move or die while callbacks can
    // arrive.
    const auto created = system.tapCreate(EventTapPlacement::headInsert, options, 0x401C00, &callback, this);
    if (!created) return false;
    port = *created;
    const auto source = system.createRunLoopSource(port);
    if (!source) return false;
    system.addToMainRunLoop(*source);
    system.tapEnable(port, true);
    return true;
}

std::optional<Event> RecordingTap::callback(EventTapProxy proxy, EventType type, Event& event, void* self) {
    auto& tap = *static_cast<RecordingTap*>(self);
    // Disable notices are kept apart from seen and don't reach onEvent.
    if (type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput) {
        tap.notices.push_back(type);
        return std::nullopt;
    }
    // Recorded before onEvent runs, so seen shows the event as it arrived even if the hook changes
    // it.
    tap.seen.push_back({event.type, event.keyCode, event.flags, event.autorepeat});
    if (tap.onEvent) return tap.onEvent(proxy, event);
    return event;
}

std::ostream& operator<<(std::ostream& out, const RecordingTap::Seen& seen) {
    // Flags of 131072 print as 0x20000; std::dec then keeps later numbers on the stream decimal.
    return out << "{type " << static_cast<std::uint32_t>(seen.type) << ", key " << seen.keyCode << ", flags 0x"
               << std::hex << seen.flags << std::dec << (seen.autorepeat ? ", repeat" : "") << "}";
}

} // namespace lorvo::testing
