// SPDX-License-Identifier: MIT
#include "history/HistoryPreview.h"

#include "app/NaturalOrder.h"
#include "history/HistoryTexts.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

// Turns the browser's current state into plain values for the preview: what the keyboard and
// trackpad show, and which chips stand above them. Both of() functions give nothing unless there
// is a displayed version and a selected layer. The results compare by value, which lets
// HistoryPickersRow skip remaking chips that did not change. The width functions are pure
// arithmetic on the detail area's width.
std::optional<HistoryPreview> HistoryPreview::of(const ProfileHistoryBrowser& browser) {
    const Profile* version = browser.displayedVersion();
    const Layer* layer = browser.selectedLayer();
    if (!version || !layer) return std::nullopt;
    HistoryPreview preview;
    preview.mappings = browser.previewedMappings();
    preview.gestures = browser.previewedGestures();
    preview.inherited = browser.inheritedMappings(*layer, *version);
    preview.changedKeys = browser.previewChangedKeys();
    if (layer->trigger) {
        preview.triggerName = KeyTexts::glyphText(*layer->trigger, browser.keyboard());
        preview.triggerKey = layer->trigger->key;
    } else {
        preview.triggerName = HistoryTexts::baseTrigger;
    }
    return preview;
}

std::optional<HistoryPickers> HistoryPickers::of(const ProfileHistoryBrowser& browser) {
    const Profile* version = browser.displayedVersion();
    const Layer* previewed = browser.selectedLayer();
    if (!version || !previewed) return std::nullopt;
    HistoryPickers pickers;
    for (const Layer& layer : version->layers) {
        pickers.layers.push_back({layer.id,
                                  layer.trigger ? KeyTexts::glyphText(*layer.trigger, browser.keyboard())
                                                : std::string(HistoryTexts::baseGlyph),
                                  layer.name, layer.id == previewed->id});
    }
    const std::optional<std::string>& context = browser.selectedApplicationID();
    // With no override to offer and no context to keep, applications stays empty, which hides the
    // divider and the picker.
    if (previewed->applications.empty() && !context) return pickers;

    std::vector<HistoryApplicationChip> overrides;
    for (const auto& [id, application] : previewed->applications) {
        overrides.push_back({id, application.name, context == id});
    }
    // Equal names keep the order of their bundle identifiers.
    sortByNaturalName(overrides, [](const HistoryApplicationChip& chip) -> const std::string& { return chip.name; });
    // Selected exactly when there is no context. Together with the removed chip below this keeps
    // one chip selected in every case.
    std::vector<HistoryApplicationChip> chips{{std::nullopt, std::string(HistoryTexts::defaultContext), !context}};
    chips.insert(chips.end(), overrides.begin(), overrides.end());
    if (context && !previewed->applications.contains(*context)) {
        chips.push_back({context, std::string(HistoryTexts::removedApplication), true});
    }
    pickers.applications = std::move(chips);
    return pickers;
}

// An area 600 wide gives 552 * 0.35 = 193.2; from about 791 on the cap of 260 holds.
double HistoryPickers::stripWidth(double width) { return std::min((width - 48) * 0.35, 260.0); }

double HistoryPickers::layerStripWidth(double width, double layers, double applications) {
    // The row: the strip, a divider a point wide and the picker, each two apart by the row's spacing.
    const double room = (width - 48) - 2 * rowSpacing - 1 - applications;
    // In an area 800 wide with applications at 300 the room is 752 - 20 - 1 - 300 = 431, so layers
    // 350 wide get 350. With applications at 600 the room is 131 and the strip falls back to 260.
    return std::max(stripWidth(width), std::min(layers, room));
}

} // namespace lorvo
