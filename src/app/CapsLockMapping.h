// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CapsLockRemapper.h"

#include <functional>

namespace lorvo {

// How the controller asks for the Caps Lock to F18 mapping: installs and
// reverts run in the order asked for, away from the main thread, and every
// completion comes back on the main thread on a later turn. The application
// uses the remapper; tests put in one whose answers they time.
class CapsLockMapping {
public:
    using Completion = std::function<void(bool succeeded)>;

    virtual ~CapsLockMapping() = default;
    virtual void install(Completion completion) = 0;
    virtual void revert(bool synchronously, bool deferIfHeld, Completion completion) = 0;
};

// The mapping through the remapper the keyboard monitor also holds.
class RemapperCapsLockMapping final : public CapsLockMapping {
public:
    explicit RemapperCapsLockMapping(CapsLockRemapper& remapper) : remapper_(remapper) {}

    void install(Completion completion) override { remapper_.install(std::move(completion)); }
    void revert(bool synchronously, bool deferIfHeld, Completion completion) override {
        remapper_.revert(synchronously, deferIfHeld, std::move(completion));
    }

private:
    CapsLockRemapper& remapper_;
};

} // namespace lorvo
