#pragma once

#include "platform/KeyboardHotplugSource.h"
#include "platform/Scheduler.h"
#include "platform/linux/KeyboardDevices.h"

#include <memory>

namespace lorvo {

// Keyboards coming and going as the system-event observer hears of them, from
// the keyboard devices the input layer watches (udev's input monitor in the
// application). The notices of one turn of the main loop, such as a hub with
// two keyboards plugged in, become one call: one for the arrivals, one for the
// removals. Main thread.
class KeyboardDevicesHotplugSource final : public KeyboardHotplugSource {
public:
    KeyboardDevicesHotplugSource(Scheduler& scheduler, std::shared_ptr<KeyboardDevices> devices);
    ~KeyboardDevicesHotplugSource() override;
    KeyboardDevicesHotplugSource(const KeyboardDevicesHotplugSource&) = delete;
    KeyboardDevicesHotplugSource& operator=(const KeyboardDevicesHotplugSource&) = delete;

    // Only keyboards that come or go after this call are told; when the
    // devices cannot tell them, `onFailure` hears why, once.
    void start(Handlers handlers) override;

private:
    struct State;
    Scheduler& scheduler_;
    std::shared_ptr<KeyboardDevices> devices_;
    std::shared_ptr<State> state_;
    TimerHandle watch_;
};

} // namespace lorvo
