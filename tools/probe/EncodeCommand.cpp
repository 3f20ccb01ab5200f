// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

namespace lorvo::probe {

// encode: PROFILE → {"encoded": "<the profile written again by the shared encoder>"}, or its decoding error.
void runEncode(const Json& input, ProbeOutput& output) {
    const auto profile = readProfile(input);
    if (!profile) return output.line(decodingErrorLine(profile.error()));
    output.line(Json{{"encoded", JsonText::encode(profile->toJson())}});
}

} // namespace lorvo::probe
