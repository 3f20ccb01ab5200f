// SPDX-License-Identifier: MIT
#pragma once

#include "storage/EffectiveProfile.h"

#include <functional>

namespace lorvo {

// Decides which profile the keyboard runs and reports every change of it.
// Main thread only.
class ProfileSelectionSource {
public:
    virtual ~ProfileSelectionSource() = default;

    // The profile in force.
    virtual const EffectiveProfile& current() const = 0;
    // Follows the store until `stop()`; calls `onChange` when the profile in
    // force differs from `current()`.
    virtual void start() = 0;
    // Reads the store again and reports a change.
    virtual void refresh() = 0;
    virtual void stop() = 0;

    // Called with the new profile whenever `current()` changes.
    std::function<void(const EffectiveProfile&)> onChange;
};

} // namespace lorvo
