// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

#include <string_view>

namespace lorvo {

// What happens to keys the active layers do not map: `layer` lets them pass
// unchanged; while an active triggered layer has one of the other two, a
// non-modifier key nothing maps is sent with Hyper added. Stored under "holdMode".
enum class LayerOutputMode { inject, layer, injectAndLayer };

template <> struct RawEnumTraits<LayerOutputMode> {
    static constexpr std::string_view typeName = "LayerOutputMode";
    static constexpr std::array<std::string_view, 3> rawValues{"inject", "layer", "injectAndLayer"};
};

} // namespace lorvo
