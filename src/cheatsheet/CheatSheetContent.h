// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "model/Layer.h"
#include "model/TriggerKey.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/OverlayWindow.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// Everything the cheat sheet shows, worked out afresh on each redraw from
// the model: the layer at the panel's index (or the profile's first
// triggered layer), its own entries with the frontmost application's
// override applied, and the sheet's texts and sizes.
struct CheatSheetContent {
    // The sheet's look, in points.
    static constexpr double cornerRadius = 24;
    static constexpr double margin = 10;
    static constexpr double padding = 16;
    static constexpr double spacing = 16;
    static constexpr double headerSpacing = 6;
    static constexpr double keycapWidth = 30;
    static constexpr double keycapHeight = 28;
    static constexpr double keycapLegendSize = 11;
    static constexpr double nameFontSize = 14;
    static constexpr double countFontSize = 12;
    static constexpr double legendFontSize = 12;
    static constexpr double spacerMinimum = 16;
    static constexpr double trackpadWidthRatio = 0.46;
    static constexpr double widestTrackpad = 320;
    static constexpr double trackpadAspectRatio = 1.62;
    static constexpr double trackpadCaptionHeight = 24;
    static constexpr std::string_view noTrigger = "·";
    static constexpr std::string_view otherKeys = "Other keys";
    static constexpr std::string_view useNormally = "Use normally";
    static constexpr std::string_view hyperShortcuts = "⌃ ⌥ ⌘ ⇧  Hyper shortcuts";

    double keyboardWidth = 0;
    // None when the profile has no triggered layer.
    std::optional<Layer> layer;
    std::string keycapLabel{noTrigger};
    std::string name;
    std::string countText;
    Mappings mappings;
    std::optional<TriggerKey> triggerKey;
    Mappings gestures;
    // What the keys the layer leaves alone do; none without a layer.
    std::optional<std::string> legendDetail;

    static CheatSheetContent make(const AppModel& model, std::optional<int> activeLayerIndex, double keyboardWidth,
                                  const KeyboardPresentation& keyboard);

    // The layer the sheet shows of `profile`.
    static std::optional<Layer> shownLayer(const Profile& profile, std::optional<int> activeLayerIndex);
    // "1 mapped key", "0 mapped keys", "5 mapped keys".
    static std::string mappedKeysText(std::size_t mappedKeys);

    bool showsTrackpad() const { return layer && !gestures.empty(); }
    // The trackpad picture's frame, centred in the sheet's width.
    OverlaySize trackpadSize() const;
    // The panel's width: the keyboard with the padding and margin on each side.
    double panelWidth() const { return keyboardWidth + 2 * (padding + margin); }
};

} // namespace lorvo
