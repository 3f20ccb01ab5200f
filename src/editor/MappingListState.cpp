// SPDX-License-Identifier: MIT
#include "editor/MappingListState.h"

#include "editing/AppModel.h"
#include "model/RawEnum.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardGeometry.h"

#include <algorithm>
#include <cmath>

namespace lorvo {
namespace {

// Every count but exactly 1 takes the plural, so zero reads "0 keys".
std::string counted(std::size_t count, std::string_view noun) {
    std::string text = std::to_string(count) + " " + std::string(noun);
    if (count != 1) text += "s";
    return text;
}

// Gives nothing both for a mapping that is no action and for an action of another kind, so a
// caller needs just one test.
std::optional<MacAction> macActionOf(const LayerMapping& mapping) {
    const Action* action = mapping.asAction();
    if (!action) return std::nullopt;
    if (const MacAction* mac = action->asMacAction()) return *mac;
    return std::nullopt;
}

} // namespace

// Takes the drawn keys from the shape as it is now; a later change of shape needs a new state.
MappingListState::MappingListState(const AppModel& model, const KeyboardPresentation& keyboard)
    : MappingListState(model, keyboard, KeyboardGeometry::keyNames(keyboard.shape())) {}

MappingListState::MappingListState(const AppModel& model, const KeyboardPresentation& keyboard,
                                   std::set<std::string> drawnKeys) {
    // Everything is read from the model here, once. The object is a snapshot, and a change in the
    // model shows only after another one is built.
    isOverride_ = model.selectedApplicationID().has_value();
    title_ = std::string(isOverride_ ? overrideTitle : layerTitle);
    const auto& selectedKeys = model.selectedKeys();
    for (auto& [key, mapping] : model.sortedCurrentMappings()) {
        KeyEntry entry;
        entry.key = key;
        entry.tooltip = KeyTexts::keycapLabel(mapping, keyboard);
        entry.row.source = keyboard.legend(key);
        entry.row.destination = KeyTexts::glyphText(mapping, keyboard);
        entry.row.caption = entry.tooltip;
        // The suffix goes on the row's caption alone, which was just filled from the tooltip; the
        // tooltip keeps the bare label.
        if (!drawnKeys.contains(key)) *entry.row.caption += notShownSuffix;
        entry.row.macAction = macActionOf(mapping);
        entry.isSelected = selectedKeys.contains(key);
        keys_.push_back(std::move(entry));
    }
    const Mappings gestures = model.currentGestures();
    // Walking the enum's cases rather than the map is what fixes the order of the swipes. A
    // direction without a mapping gets no entry.
    for (const TrackpadGesture gesture : allCases<TrackpadGesture>()) {
        // The raw name is the map's key and also builds the texts: "up" gives "arrow.up" and
        // "Swipe up".
        const std::string name(rawValue(gesture));
        const auto found = gestures.find(name);
        if (found == gestures.end()) continue;
        gestures_.push_back({gesture, "arrow." + name, KeyTexts::glyphText(found->second, keyboard), "Swipe " + name,
                             model.selectedGesture() == gesture});
    }
}

std::string MappingListState::countText() const {
    std::string text = counted(keys_.size(), "key");
    if (!gestures_.empty()) text += " · " + counted(gestures_.size(), "gesture");
    return text;
}

std::optional<std::string> MappingListState::emptyText() const {
    if (entryCount() > 0) return std::nullopt;
    return std::string(isOverride_ ? overrideEmptyText : layerEmptyText);
}

std::string MappingListState::chooserSelection(const AppModel& model) {
    return model.singleSelectedKey().value_or(std::string());
}

// With n columns there are n - 1 gaps, so one more gap is added to the width before dividing by
// column plus gap. At 571 wide, 587 / 196 gives 2 columns; at 572, 588 / 196 gives exactly 3. The
// test below 1 also keeps a negative value out of the unsigned conversion.
std::size_t MappingGrid::columns(double width) {
    const double fit = std::floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing));
    return fit < 1 ? 1 : static_cast<std::size_t>(fit);
}

// At 400 wide there are 2 columns of (400 - 16) / 2 = 192. The lower bound matters for a negative
// width, which would otherwise give a negative column.
double MappingGrid::columnWidth(double width) {
    const auto count = static_cast<double>(columns(width));
    return std::max(0.0, (width - columnSpacing * (count - 1)) / count);
}

// Heights 40, 50 and 30 at width 400 give a first row 50 tall with items at x 0 and 208, then the
// third item at y 56.
std::vector<MappingGrid::Item> MappingGrid::layout(const std::vector<double>& heights, double width) {
    const std::size_t count = columns(width);
    const double column = columnWidth(width);
    std::vector<Item> items;
    items.reserve(heights.size());
    double top = 0;
    for (std::size_t first = 0; first < heights.size(); first += count) {
        const std::size_t end = std::min(heights.size(), first + count);
        // The loop condition keeps `first` below the size, so the range holds at least one height
        // and its maximum can be read.
        const double height = *std::max_element(heights.begin() + long(first), heights.begin() + long(end));
        for (std::size_t n = first; n < end; ++n)
            items.push_back({static_cast<double>(n - first) * (column + columnSpacing), top, column, height});
        top += height + rowSpacing;
    }
    return items;
}

// The last item lies in the last row and carries that row's full height, so its bottom edge is the
// grid's, with no row spacing after it.
double MappingGrid::contentHeight(const std::vector<double>& heights, double width) {
    const auto items = layout(heights, width);
    return items.empty() ? 0 : items.back().y + items.back().height;
}

void selectGesture(AppModel& model, TrackpadGesture gesture) {
    model.setSelectedKeys({});
    model.setSelectedGesture(gesture);
}

} // namespace lorvo
