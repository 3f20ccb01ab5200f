// SPDX-License-Identifier: MIT
// Profile JSON: any text either fails to decode with a DecodingError or gives
// a profile that validates or fails with a ProfileError, that the queries the
// editor and engine ask of it answer without fault, and that encodes to text
// decoding back to an equal profile with the same encoding and verdict.
#include "FuzzCheck.h"

#include "base/Json.h"
#include "model/Profile.h"

#include <optional>
#include <string>

using namespace lorvo;

namespace {

std::optional<Profile> decode(std::string_view text) {
    try {
        return Profile::fromJson(JsonReader(JsonText::parse(text)));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// The first broken rule's description, or nothing for a valid profile.
std::optional<std::string> verdict(const Profile& profile) {
    try {
        profile.validate();
        return std::nullopt;
    } catch (const ProfileError& error) {
        return std::string(error.description()) + " / " + error.recoverySuggestion();
    }
}

void askQueries(const Profile& profile) {
    (void)profile.triggeredLayers();
    (void)profile.hasGestures();
    (void)profile.requiresCapsLockRemap();
    for (const MappingReservationConflict& conflict : profile.mappingReservationConflicts()) {
        (void)conflict.message(profile);
    }
    (void)profile.firstNewReservationConflict(Profile{});
    (void)profile.layerPairsSharingTrigger();
    for (const Layer& layer : profile.layers) {
        for (const auto& [key, mapping] : layer.mappings) (void)profile.layersActivated(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::optional<Profile> profile = decode(fuzz::text(data, size));
    if (!profile) return 0;
    const std::optional<std::string> firstVerdict = verdict(*profile);
    askQueries(*profile);

    const std::string encoded = JsonText::encode(profile->toJson());
    const std::optional<Profile> again = decode(encoded);
    if (!again) fuzz::fail("the encoded profile does not decode", encoded);
    fuzz::check(*again == *profile, "the decoded encoding differs from the profile", encoded);
    fuzz::check(JsonText::encode(again->toJson()) == encoded, "encoding the decoded encoding changes it", encoded);
    fuzz::check(verdict(*again) == firstVerdict, "the decoded encoding validates differently", encoded);
    return 0;
}
