// SPDX-License-Identifier: MIT
#include "storage/ProfileMacActions.h"

namespace lorvo {
namespace {

using Rewrite = std::function<MacAction(const MacAction&)>;

// Passes the Mac actions of a profile through a callback: rewritten decides for one action,
// rewriteMappings applies that to one table of named mappings, and rewritingMacActions walks the
// layers and their application overrides.
Action rewritten(const Action& action, const Rewrite& rewrite) {
    if (const MacAction* macAction = action.asMacAction()) return Action::macAction(rewrite(*macAction));
    return action;
}

void rewriteMappings(Mappings& mappings, const Rewrite& rewrite) {
    for (auto& [name, mapping] : mappings) {
        // Only the entry's value is assigned and its key stays, so the table can be changed while
        // it is iterated.
        if (const Action* action = mapping.asAction()) mapping = LayerMapping::action(rewritten(*action, rewrite));
    }
}

} // namespace

Profile rewritingMacActions(Profile profile, const Rewrite& rewrite) {
    for (Layer& layer : profile.layers) {
        if (layer.tapAction) layer.tapAction = rewritten(*layer.tapAction, rewrite);
        rewriteMappings(layer.mappings, rewrite);
        rewriteMappings(layer.gestures, rewrite);
        for (auto& [bundleID, override] : layer.applications) {
            rewriteMappings(override.mappings, rewrite);
            rewriteMappings(override.gestures, rewrite);
        }
    }
    return profile;
}

} // namespace lorvo
