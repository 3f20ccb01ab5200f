// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "base/UUID.h"
#include "model/MacAction.h"
#include "model/Profile.h"

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// The half of a file or Shortcut action that only makes sense on this Mac: a
// file's bookmark, or the identifier of a Shortcut in this Mac's library. It is
// kept in the stored state's `targets`, never in a stored, historical or synced
// profile, whose actions refer to it by their local identifier.
struct LocalActionTarget {
    std::string name;                      // the file's or Shortcut's name as chosen here
    std::optional<Bytes> bookmark;         // a file's bookmark data; absent for a Shortcut
    std::optional<std::string> shortcutID; // a Shortcut's identifier; absent for a file

    // The key of an action's entry in `targets`: the profile's UUID, "/" and the
    // action's local UUID, both upper case (73 characters). The profile id keeps
    // two profiles whose actions share a local id apart.
    static std::string key(const UUID& profileID, const UUID& localID);

    // {"name": text (required), "bookmark": Base64, "shortcutID": text}; absent
    // optional values are left out.
    static LocalActionTarget fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const LocalActionTarget&, const LocalActionTarget&) = default;
};

// Calls `visit` with every Mac action of the profile: in every layer the tap
// action, the key and gesture mappings, and the key and gesture mappings of
// every application override.
void forEachMacAction(const Profile& profile, const std::function<void(const MacAction&)>& visit);

// Whether the profile still carries machine-local parts: a file action with
// bookmark bytes or without a local id, or a Shortcut action without a local
// id. Application and link actions never count. A profile for which this is
// false is in stripped form, the only form that is stored or synced.
bool hasMachineLocalData(const Profile& profile);

} // namespace lorvo
