// SPDX-License-Identifier: MIT
#include "editing/MappingTransfer.h"

#include <algorithm>

namespace lorvo {
namespace {

// Works out what a paste of copied mappings writes, or which refusal, with its fixed user message,
// it gives instead. An empty copy is refused first, then each copied action is checked against the
// destination profile, and the chosen keys are looked at last, so a mapping that cannot move is
// reported before a missing selection. The result is a separate map: the copy and the profile stay
// as they were.
const char* messageOf(MappingTransfer::PasteError::Case kind) {
    using Case = MappingTransfer::PasteError::Case;
    switch (kind) {
    case Case::empty: return "Copy a mapping first.";
    case Case::selectKeys: return "Select the keys to paste onto.";
    case Case::multipleMappings: return "Use Paste to original keys for a group of mappings.";
    case Case::missingLayer:
        return "A copied mapping refers to a layer outside this profile or a layer that was removed.";
    case Case::localTarget:
        return "This action is linked to a target in another profile. Set it up again in this profile.";
    }
    return "";
}

// A target is local when it carries a localID. An action of none of these three kinds answers
// false.
bool hasLocalTarget(const MacAction& action) {
    if (const NamedActionTarget* target = action.asApplication()) return target->localID.has_value();
    if (const NamedActionTarget* target = action.asShortcut()) return target->localID.has_value();
    if (const FileActionTarget* target = action.asFile()) return target->localID.has_value();
    return false;
}

} // namespace

MappingTransfer::PasteError::PasteError(Case kind) : Error(messageOf(kind)), case_(kind) {}

std::expected<Mappings, MappingTransfer::PasteError>
MappingTransfer::resolvedMappings(const std::optional<std::set<std::string>>& keys, const Profile& profile) const {
    if (mappings.empty()) return std::unexpected(PasteError::empty());
    const bool sameProfile = profileID == profile.id;
    for (const auto& [key, mapping] : mappings) {
        const Action* action = mapping.asAction();
        if (!action) continue;
        if (const LayerTarget* target = action->layerTarget()) {
            const UUID* layerID = target->layerID();
            // A target without a layerID passes, even into another profile. One with an ID needs
            // both the same profile and a layer still in it, so removing the layer after copying
            // is refused too.
            if (layerID &&
                (!sameProfile || std::ranges::find(profile.layers, *layerID, &Layer::id) == profile.layers.end())) {
                return std::unexpected(PasteError::missingLayer());
            }
        } else if (const MacAction* macAction = action->asMacAction()) {
            // The machine-local half of such a target belongs to the profile it was set up in.
            if (!sameProfile && hasLocalTarget(*macAction)) return std::unexpected(PasteError::localTarget());
        }
    }
    if (!keys) return mappings;
    // An absent set and an empty one differ: absent returned all entries above, while empty means
    // no key to paste onto.
    if (keys->empty()) return std::unexpected(PasteError::selectKeys());
    if (mappings.size() != 1) return std::unexpected(PasteError::multipleMappings());
    Mappings resolved;
    // Exactly one entry is left here, so begin() is valid. One mapping copied from key A with keys
    // {B, C} gives B and C that mapping, and A nothing.
    for (const std::string& key : *keys) resolved.emplace(key, mappings.begin()->second);
    return resolved;
}

} // namespace lorvo
