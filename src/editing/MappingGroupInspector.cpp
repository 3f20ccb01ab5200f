// SPDX-License-Identifier: MIT
#include "editing/MappingGroupInspector.h"

namespace lorvo {

// Turns the model's key selection into display rows, computed anew on each call with no state kept
// between them. Both label functions must be set, because rows() calls them without checking.
MappingGroupInspector::MappingGroupInspector(AppModel& model, Labels labels)
    : model_(model), labels_(std::move(labels)) {}

std::vector<MappingGroupInspector::Row> MappingGroupInspector::rows() const {
    const Mappings own = model_.currentMappings();
    const Mappings inherited = model_.inheritedMappings();
    std::vector<Row> rows;
    // The set keeps its names in ascending order of character codes: "f10" before "f2".
    for (const std::string& key : model_.selectedKeys()) {
        Row row{key, labels_.legend(key), own.contains(key), std::string(normalKeyTitle), std::nullopt};
        // An own entry wins even when a lower layer also maps the key; with neither, the title
        // stays “Normal key”. The trigger caption is decided separately and can accompany any
        // title.
        if (const auto found = own.find(key); found != own.end()) {
            row.title = labels_.keycapLabel(found->second);
        } else if (const auto shown = inherited.find(key); shown != inherited.end()) {
            row.title = labels_.keycapLabel(shown->second);
        }
        if (model_.triggerReservationMessage(key)) row.caption = std::string(layerTriggerCaption);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace lorvo
