// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

namespace lorvo::probe {

// validate: PROFILE → {"valid": true}, or the first rule it breaks, or its decoding error.
void runValidate(const Json& input, ProbeOutput& output) {
    const auto profile = readProfile(input);
    if (!profile) return output.line(decodingErrorLine(profile.error()));
    try {
        profile->validate();
        output.line(Json{{"valid", true}});
    } catch (const ProfileError& error) {
        output.line(Json{{"valid", false}, {"error", error.description()}, {"suggestion", error.recoverySuggestion()}});
    }
}

} // namespace lorvo::probe
