// SPDX-License-Identifier: MIT
#include "editor/InspectorColumnState.h"

#include "editing/AppModel.h"
#include "model/RawEnum.h"
#include "ui/kit/KeyTexts.h"

namespace lorvo {

// Derives the column's subject, header and destructive button from the model's selection, and
// carries out what its buttons ask for. kind() decides first: a gesture wins over keys, then the
// number of keys chooses between layer, key and group. The other queries branch on that answer,
// which is what lets them dereference the selected gesture or the single key without a test. No
// result is cached, so each call reads the model as it is. perform and deselect are static, so a
// button can call them after the state object is gone.
InspectorColumnState::Kind InspectorColumnState::kind() const {
    if (model_.selectedGesture()) return Kind::gesture;
    const std::size_t keys = model_.selectedKeys().size();
    if (keys == 1) return Kind::key;
    return keys == 0 ? Kind::layer : Kind::group;
}

std::string InspectorColumnState::identity() const {
    // Only gesture and key subjects include the application. Moving from Default to an application
    // thus gives a selected key a new identity, while the layer and group identities stay the
    // same.
    const std::string application = model_.selectedApplicationID().value_or("default");
    std::string subject;
    switch (kind()) {
    case Kind::gesture:
        subject = "gesture/" + std::string(rawValue(*model_.selectedGesture())) + "/" + application;
        break;
    case Kind::key: subject = *model_.singleSelectedKey() + "/" + application; break;
    case Kind::layer: subject = "layer"; break;
    case Kind::group: subject = "group"; break;
    }
    // The layer's id makes the same key in two layers two subjects.
    return subject + "@" + model_.selectedLayer().id.uuidString();
}

InspectorColumnState::Header InspectorColumnState::header() const {
    Header header;
    header.kind = kind();
    switch (header.kind) {
    case Kind::gesture: {
        const std::string name(rawValue(*model_.selectedGesture()));
        header.symbol = "arrow." + name;
        header.caption = "Two fingers";
        header.title = "Swipe " + name;
        header.hasDeselect = true;
        break;
    }
    case Kind::key: {
        const std::string key = *model_.singleSelectedKey();
        const Mappings own = model_.currentMappings();
        const Mappings inherited = model_.inheritedMappings();
        header.caption = "Key";
        header.keycapLabel = keyboard_.legend(key);
        header.isKeycapLit = own.contains(key);
        // The current context's own entry wins over the inherited one. A key mapped only by
        // inheritance shows that mapping's label on an unlit keycap, since isKeycapLit looks at
        // own entries alone.
        if (const auto found = own.find(key); found != own.end()) {
            header.title = KeyTexts::keycapLabel(found->second, keyboard_);
        } else if (const auto shown = inherited.find(key); shown != inherited.end()) {
            header.title = KeyTexts::keycapLabel(shown->second, keyboard_);
        } else {
            header.title = "Unmapped";
        }
        header.hasDeselect = true;
        break;
    }
    case Kind::layer: header.title = model_.selectedLayer().trigger ? "Layer" : "Base layer"; break;
    case Kind::group:
        header.title = std::to_string(model_.selectedKeys().size()) + " keys selected";
        header.hasDeselect = true;
        break;
    }
    return header;
}

std::optional<InspectorColumnState::Destructive> InspectorColumnState::destructive() const {
    const bool application = model_.selectedApplicationID().has_value();
    switch (kind()) {
    case Kind::gesture: {
        if (!model_.currentGestures().contains(std::string(rawValue(*model_.selectedGesture())))) return std::nullopt;
        // No question goes with this effect or with clearKeys; only removing a layer carries one.
        return Destructive{application ? "Use Default" : "Clear gesture", std::nullopt, Effect::removeGesture};
    }
    case Kind::key:
    case Kind::group: {
        if (!model_.selectionHasMappings()) return std::nullopt;
        std::string title = application ? "Use Default" : kind() == Kind::key ? "Clear mapping" : "Clear mappings";
        return Destructive{std::move(title), std::nullopt, Effect::clearKeys};
    }
    case Kind::layer: break;
    }
    const Layer layer = model_.selectedLayer();
    // A layer without a trigger, which header() titles "Base layer", gets no remove button.
    if (!layer.trigger) return std::nullopt;
    return Destructive{"Remove layer", removalQuestion(layer.name, layer.mappings.size()), Effect::removeLayer};
}

// For a layer named Nav, a count of 0 gives Remove “Nav”?, 1 ends in "and its 1 mapping?" and 3 in
// "and its 3 mappings?". The caller passes the size of the layer's mappings, so application
// overrides are not counted.
std::string InspectorColumnState::removalQuestion(std::string_view layerName, std::size_t mappingCount) {
    std::string question = "Remove \u201C" + std::string(layerName) + "\u201D";
    if (mappingCount == 0) return question + "?";
    return question + " and its " + std::to_string(mappingCount) + (mappingCount == 1 ? " mapping?" : " mappings?");
}

void InspectorColumnState::perform(AppModel& model, Effect effect) {
    switch (effect) {
    case Effect::removeGesture: {
        // Read again at the click, since the selection may have changed after the button was made.
        const auto gesture = model.selectedGesture();
        if (!gesture) return;
        Mappings gestures = model.currentGestures();
        // erase returns how many entries went; at 0 the model is left unwritten.
        if (gestures.erase(std::string(rawValue(*gesture))) == 0) return;
        model.setCurrentGestures(std::move(gestures));
        return;
    }
    case Effect::clearKeys:
        // The model tests the selection again and names the step "Clear
        // Mappings", or "Use Default Mappings" for an application's entries.
        model.clearSelectedMappings();
        return;
    case Effect::removeLayer: model.removeSelectedLayer(); return;
    }
}

// The kind is the one the header was drawn with. Key and group both empty the whole key selection.
void InspectorColumnState::deselect(AppModel& model, Kind kind) {
    if (kind == Kind::gesture) {
        model.setSelectedGesture(std::nullopt);
    } else {
        model.setSelectedKeys({});
    }
}

} // namespace lorvo
