// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/Action.h"
#include "model/Layer.h"
#include "model/Profile.h"
#include "model/TrackpadGesture.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// One readable difference between two versions of a profile: one changed
// aspect (the profile's name, a layer's trigger, one key's mapping …) with a
// text for each version. Identified by `id`, unique within one comparison.
struct ProfileHistoryChange {
    std::string id;                           // scope "/" aspect; the scope is "profile" or the layer's UUID text
    std::optional<UUID> layerID;              // absent for rows about the profile as a whole
    std::optional<std::string> layerName;     // the name of the same layer value as `layerID`
    std::optional<std::string> key;           // the key name as stored, for key rows
    std::string title;                        // the row's heading
    std::string before;                       // the aspect in the first version
    std::string after;                        // the aspect in the second version
    std::optional<std::string> applicationID; // the bundle identifier of application-override rows
    std::optional<TrackpadGesture> gesture;   // the swipe direction of gesture rows

    // The differences from `from` to `to`, in a fixed order: the profile's
    // name, tap window and layer order, then each layer of `to` in its order
    // followed by the layers only `from` has, each with its existence, name,
    // trigger, output mode, tap action, application overrides (by bundle
    // identifier; gestures before keys), gestures and keys (by name, in
    // code-point order). Two equal profiles give an empty list.
    static std::vector<ProfileHistoryChange> changes(const Profile& from, const Profile& to);

    // The text of an optional action, layer targets named after the layers of
    // `profile`: "None", a key binding's text, a Mac action's title, or
    // "Toggle layer · Move", "One-shot layer · this layer", "… · Missing layer".
    static std::string describe(const std::optional<Action>& action, const Profile& profile);

    // Appends one row to `list`, its id made of the scope ("profile" without a
    // layer, else the layer's UUID text), "/" and `aspect`.
    static void append(std::string_view aspect, std::string title, std::string before, std::string after,
                       const Layer* layer, std::optional<std::string> key, std::optional<std::string> applicationID,
                       std::optional<TrackpadGesture> gesture, std::vector<ProfileHistoryChange>& list);

    friend bool operator==(const ProfileHistoryChange&, const ProfileHistoryChange&) = default;
};

} // namespace lorvo
