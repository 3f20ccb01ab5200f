// SPDX-License-Identifier: MIT
#include "model/ApplicationOverride.h"

namespace lorvo {

ApplicationOverride ApplicationOverride::fromJson(const JsonReader& reader) {
    ApplicationOverride override;
    override.name = reader["name"].string();
    override.mappings = mappingsFromJson(reader["mappings"]);
    if (const auto gestures = reader.optional("gestures")) override.gestures = mappingsFromJson(*gestures);
    return override;
}

Json ApplicationOverride::toJson() const {
    // Unlike a layer's, an override's gestures are written even when empty.
    return Json{{"name", name}, {"mappings", lorvo::toJson(mappings)}, {"gestures", lorvo::toJson(gestures)}};
}

} // namespace lorvo
