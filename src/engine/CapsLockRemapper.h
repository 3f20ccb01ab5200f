// SPDX-License-Identifier: MIT
#pragma once

#include "platform/HIDSystem.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/ToolRunner.h"

#include <functional>
#include <memory>
#include <string_view>

namespace lorvo {

// Turns Caps Lock into F18 below the event system through the HID user key
// mapping, so that a layer can use it as a trigger, and puts back what Caps
// Lock was mapped to before. Every other mapping the user has is kept.
//
// The mapping is read and written with the HID property tool on one serial
// background queue, so installs and reverts never overlap and run in the order
// requested; their completions run on the main thread. Owned by one object on
// the main thread.
class CapsLockRemapper {
public:
    using Completion = std::function<void(bool succeeded)>;

    static constexpr std::string_view toolPath = "/usr/bin/hidutil";
    static constexpr std::string_view queueLabel = "app.lorvo.remap";
    static constexpr std::string_view logCategory = "remap";

    CapsLockRemapper(Scheduler& scheduler, std::shared_ptr<ToolRunner> tools, std::shared_ptr<HIDSystem> hidSystem,
                     std::shared_ptr<Log> log);
    CapsLockRemapper(const CapsLockRemapper&) = delete;
    CapsLockRemapper& operator=(const CapsLockRemapper&) = delete;
    ~CapsLockRemapper();

    // Installs Caps Lock to F18; the completion receives true when the entry
    // is verified in the system's mapping. Returns at once; the completion
    // always runs later, on the main thread.
    void install(Completion completion);
    // Removes the entry and restores the user's own Caps Lock mapping. With
    // `synchronously` (at quit) it waits until the work is done; with
    // `deferIfHeld` nothing is written while F18 is physically down (the
    // result is then false). The completion runs later on the main thread in
    // both cases.
    void revert(bool synchronously, bool deferIfHeld, Completion completion);

    // Inverts the real Caps Lock lock state; whether that worked. Main thread;
    // touches no remapping state.
    bool toggleNativeCapsLock();

private:
    struct State;

    Scheduler& scheduler_;
    std::shared_ptr<HIDSystem> hidSystem_;
    std::shared_ptr<SerialQueue> queue_;
    // Everything the queued work touches; shared with it so that work already
    // queued finishes even when the remapper goes away first.
    std::shared_ptr<State> state_;
};

} // namespace lorvo
