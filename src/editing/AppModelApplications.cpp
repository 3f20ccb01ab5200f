// SPDX-License-Identifier: MIT
// Application overrides: adding one for an application the user chose, its
// name, and a layer's entries as they apply in the frontmost application.
#include "editing/AppModel.h"

namespace lorvo {

void AppModel::addApplicationOverride(const std::filesystem::path& location) {
    // What the application's files say is only read, never run.
    const auto bundle = platform_.applications.bundle(location);
    if (!bundle || bundle->identifier.empty()) return;
    // An empty display name still counts as the application's choice.
    const std::string name = bundle->displayName  ? *bundle->displayName
                             : bundle->bundleName ? *bundle->bundleName
                                                  : location.stem().string();
    if (!selectedLayer().applications.contains(bundle->identifier)) {
        Layer layer = selectedLayer();
        layer.applications.emplace(bundle->identifier, ApplicationOverride{name, {}, {}});
        updateSelectedLayer(layer);
    }
    // Unless the save failed, which has said so already.
    if (selectedLayer().applications.contains(bundle->identifier)) setSelectedApplicationID(bundle->identifier);
}

std::optional<std::string> AppModel::selectedApplicationName() const {
    if (!selectedApplicationID_) return std::nullopt;
    const Layer layer = selectedLayer();
    const auto found = layer.applications.find(*selectedApplicationID_);
    if (found == layer.applications.end()) return std::nullopt;
    return found->second.name;
}

std::optional<std::string> AppModel::frontmostApplicationID() const {
    return platform_.frontmost.frontmostApplication();
}

Mappings AppModel::frontmostMappings(const Layer& layer) const {
    return layer.mappingsForApplication(frontmostApplicationID());
}

Mappings AppModel::frontmostGestures(const Layer& layer) const {
    // A transparent swipe is no swipe here, unlike a transparent key, which
    // the pictures still show as passing through.
    Mappings gestures = layer.gesturesForApplication(frontmostApplicationID());
    std::erase_if(gestures, [](const auto& entry) { return entry.second.isTransparent(); });
    return gestures;
}

} // namespace lorvo
