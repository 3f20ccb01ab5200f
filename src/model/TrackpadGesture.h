// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

#include <string_view>

namespace lorvo {

// The four two-finger swipe directions, in the order every list visits them.
// Gesture maps are keyed by the raw texts.
enum class TrackpadGesture { up, down, left, right };

template <> struct RawEnumTraits<TrackpadGesture> {
    static constexpr std::string_view typeName = "TrackpadGesture";
    static constexpr std::array<std::string_view, 4> rawValues{"up", "down", "left", "right"};
};

} // namespace lorvo
