// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileSelectionReason.h"

#include <optional>

namespace lorvo {

// The profile the keyboard runs, where it comes from and why.
struct EffectiveProfile {
    Profile profile;
    std::optional<UUID> profileID; // the store profile it comes from
    ProfileSelectionReason reason = ProfileSelectionReason::manual;

    friend bool operator==(const EffectiveProfile&, const EffectiveProfile&) = default;
};

} // namespace lorvo
