// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "base/UUID.h"
#include "model/Layer.h"
#include "model/MappingReservationConflict.h"
#include "model/ProfileError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvo {

// A named, ordered set of layers with its tap window: what the user edits,
// stores, syncs, exports and activates. When several layers are active, the
// one with the higher index is consulted first.
struct Profile {
    UUID id;
    std::string name;
    std::vector<Layer> layers;
    std::int64_t tapThresholdMilliseconds = 200; // valid from 80 to 500

    // Checks the rules in order and throws the first broken one as a ProfileError.
    void validate() const;
    // Checks the names of the profile and of its layers, in that order, by the
    // rules of ProfileNames, for a profile that comes from outside; throws the
    // first broken one as a ProfileError. Not part of validate(): a stored
    // profile with a longer name stays readable and editable.
    void validateNames() const;

    // The layers that have a trigger, in profile order.
    std::vector<Layer> triggeredLayers() const;
    // Whether some layer or application override has a gesture entry.
    bool hasGestures() const;
    // Whether Caps Lock must reach the engine as F18: a Caps Lock trigger, or a
    // mapping of the Caps Lock key to anything but transparent.
    bool requiresCapsLockRemap() const;
    // A copy under `name` with a fresh profile identifier and fresh layer
    // identifiers, its layer targets following the layers.
    Profile duplicated(std::string name) const;

    // The triggered layers, in profile order, whose trigger key has the code of
    // the named key (Caps Lock counting as F18); modifiers play no part.
    std::vector<Layer> layersActivated(std::string_view byKey) const;
    // Every mapping on a key that a layer uses as its trigger: layers in profile
    // order, each layer's own mappings before its overrides (by bundle
    // identifier), keys ascending, trigger layers in profile order.
    std::vector<MappingReservationConflict> mappingReservationConflicts() const;
    // The first conflict of this profile that the earlier version lacks.
    std::optional<MappingReservationConflict> firstNewReservationConflict(const Profile& since) const;
    // Pairs (earlier, later) of triggered layers with equal triggers.
    std::vector<std::pair<Layer, Layer>> layerPairsSharingTrigger() const;

    // The built-in profiles, each built once on first use.
    static const Profile& navigationPreset();
    static const Profile& vimPreset();
    static const Profile& stackedPreset();
    static const Profile& hyperOnlyPreset();
    // Navigation, Vim, Stacked, Hyper Only.
    static const std::vector<Profile>& presets();
    // What a store holds when it has no profiles: the presets, in the same order.
    static const std::vector<Profile>& defaultProfiles();
    // The fallback "Default": the Navigation preset's layers under its own identifier.
    static const Profile& defaultProfile();
    // The fixed identifier of built-in profiles and layers: 0000%04X-0000-4000-8000-000000000000.
    static UUID builtInID(int number);

    static Profile fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const Profile&, const Profile&) = default;
};

// How a record that holds profiles writes each of them: Profile::toJson, or
// something in its place (a writer that reuses text it wrote before).
using ProfileJsonWriter = std::function<Json(const Profile&)>;

} // namespace lorvo
