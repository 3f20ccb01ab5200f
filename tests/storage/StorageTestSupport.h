// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/Profile.h"

#include <string>
#include <string_view>

namespace lorvo::testing {

// A valid profile of its own: the Navigation preset's layers under a fresh id.
inline Profile profileNamed(std::string name) { return Profile::navigationPreset().duplicated(std::move(name)); }

// A profile that decodes but breaks a rule: seven triggered layers.
inline Profile profileWithTooManyLayers() {
    Profile profile = profileNamed("Crowded");
    for (int number = 1; number <= 7; ++number) profile.layers.push_back(Layer::make(number));
    return profile;
}

inline Json parseJson(std::string_view text) { return JsonText::parse(text); }

} // namespace lorvo::testing
