// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/LayerMapping.h"

#include <string>

namespace lorvo {

// A layer's entries for one application, which replace the layer's entries of
// the same name while that application is frontmost.
struct ApplicationOverride {
    std::string name; // the application's display name
    Mappings mappings;
    Mappings gestures;

    static ApplicationOverride fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const ApplicationOverride&, const ApplicationOverride&) = default;
};

} // namespace lorvo
