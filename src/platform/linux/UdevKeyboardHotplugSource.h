// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "platform/KeyboardHotplugSource.h"
#include "platform/Scheduler.h"
#include "platform/linux/KeyboardDevices.h"

#include <memory>

namespace lorvo {

// Keyboards coming and going, from a udev monitor on the main loop (the input
// thread watches udev with one of its own, so that a keyboard plugged in while
// the main thread is busy is taken at once). What comes or goes in one turn
// of the main loop (the several event devices of one USB keyboard) is told in
// one call. Main thread.
class UdevKeyboardHotplugSource final : public KeyboardHotplugSource {
public:
    UdevKeyboardHotplugSource(Scheduler& scheduler, KeyboardDevices& keyboards);
    ~UdevKeyboardHotplugSource() override;
    UdevKeyboardHotplugSource(const UdevKeyboardHotplugSource&) = delete;
    UdevKeyboardHotplugSource& operator=(const UdevKeyboardHotplugSource&) = delete;

    void start(Handlers handlers) override;

private:
    void changed(bool attached);
    void deliver();

    Scheduler& scheduler_;
    KeyboardDevices& keyboards_;
    Handlers handlers_;
    bool started_ = false;
    TimerHandle observation_;
    bool attachedPending_ = false;
    bool removedPending_ = false;
    bool deliveryPosted_ = false;
    LivenessToken<UdevKeyboardHotplugSource> self_{this};
};

} // namespace lorvo
