// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/EventFlags.h"
#include "model/LayerMapping.h"

namespace lorvo {

// A gesture mapping in force: the layer that supplies it, the mapping (never
// transparent) and the flags that layer's trigger accounts for.
struct GestureAssignment {
    UUID layerID;
    LayerMapping mapping = LayerMapping::blocked();
    EventFlags consumedFlags;

    friend bool operator==(const GestureAssignment&, const GestureAssignment&) = default;
};

} // namespace lorvo
