// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "ui/kit/Palette.h"

#include <string>
#include <string_view>

namespace lorvo {

// One row of the layer-status overlay: a layer that stays on without being held.
struct LayerStatusItem {
    enum class Status { on, nextKey };

    UUID id;
    std::string name;
    // The trigger's compact glyph text, "·" for a layer without a trigger.
    std::string trigger;
    Status status = Status::on;

    friend bool operator==(const LayerStatusItem&, const LayerStatusItem&) = default;
};

// How the overlay draws its rows, in points.
namespace LayerStatusLook {

inline constexpr double cornerRadius = 24;
inline constexpr double paddingHorizontal = 14;
inline constexpr double paddingVertical = 12;
inline constexpr double rowSpacing = 10;
inline constexpr double textSpacing = 2;
inline constexpr double spacerMinimum = 14;
inline constexpr double separatorHeight = 1;
inline constexpr double separatorPadding = 8;
inline constexpr double keycapWidth = 34;
inline constexpr double keycapHeight = 28;
inline constexpr double keycapLegendSize = 10;
inline constexpr double nameFontSize = 14;
inline constexpr double statusFontSize = 12;
inline constexpr double symbolSize = 17;
// The widest a name is drawn: a longer one (a name of 200 letters) is cut at
// its end, so that the panel stays on the screen.
inline constexpr double maximumNameWidth = 360;
// Below the top of the visible frame.
inline constexpr double topGap = 16;

constexpr std::string_view statusText(LayerStatusItem::Status status) {
    return status == LayerStatusItem::Status::on ? "On until tapped again" : "Next key only";
}
constexpr std::string_view symbolName(LayerStatusItem::Status status) {
    return status == LayerStatusItem::Status::on ? "checkmark.circle.fill" : "1.circle.fill";
}
// The desktop's green for a toggled layer, its orange for a one-shot layer.
constexpr const PaletteColor& symbolColor(LayerStatusItem::Status status) {
    return status == LayerStatusItem::Status::on ? Palette::success : Palette::warning;
}

} // namespace LayerStatusLook

} // namespace lorvo
