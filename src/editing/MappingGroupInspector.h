// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "model/LayerMapping.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The inspector of a key selection: one row per selected key with its
// mapping, then copy and paste for the whole selection. Read from the model
// each time it announces a change.
class MappingGroupInspector {
public:
    static constexpr std::string_view normalKeyTitle = "Normal key";
    static constexpr std::string_view layerTriggerCaption = "Layer trigger";
    static constexpr std::string_view selectionHint = "Ctrl-click a key to add or remove it from the selection.";

    // The kit's texts in the user's keyboard layout: a key's live legend and
    // a mapping's keycap label.
    struct Labels {
        std::function<std::string(std::string_view key)> legend;
        std::function<std::string(const LayerMapping& mapping)> keycapLabel;
    };

    struct Row {
        std::string key;
        // What the row's keycap shows.
        std::string legend;
        // The key has an entry of its own in the set being edited.
        bool isLit = false;
        // Its own mapping's label, else the inherited one's, else "Normal key".
        std::string title;
        // "Layer trigger" when the key activates a layer.
        std::optional<std::string> caption;

        friend bool operator==(const Row&, const Row&) = default;
    };

    struct Button {
        std::string title;
        bool isEnabled = false;

        friend bool operator==(const Button&, const Button&) = default;
    };

    MappingGroupInspector(AppModel& model, Labels labels);

    // The selected keys in ascending order of their names' character codes.
    std::vector<Row> rows() const;
    Button copyButton() const { return {"Copy mappings", model_.selectionHasMappings()}; }
    Button pasteButton() const { return {"Paste mapping", model_.canPasteOntoSelection()}; }
    Button pasteToOriginalKeysButton() const { return {"Paste to original keys", model_.canPasteMappings()}; }

    void copy() const { model_.copySelectedMappings(); }
    void paste() const { model_.pasteMappings(false); }
    void pasteToOriginalKeys() const { model_.pasteMappings(true); }

private:
    AppModel& model_;
    Labels labels_;
};

} // namespace lorvo
