// SPDX-License-Identifier: MIT
#include "ui/kit/Palette.h"

namespace lorvo {

// Hands out pointers to the tokens from a static table, so the span stays valid while the program
// runs. The table's length is written out: a new token needs its entry here and a higher count,
// since a count above the entries leaves null pointers at the end.
std::span<const PaletteColor* const> Palette::tokens() {
    static constexpr std::array<const PaletteColor*, 33> all{
        &background,
        &backgroundSecondary,
        &surface,
        &fill,
        &deck,
        &hairline,
        &hairlineStrong,
        &ink,
        &inkSecondary,
        &inkTertiary,
        &accent,
        &selection,
        &hover,
        &prominent,
        &onProminent,
        &keycapFace,
        &keycapFaceInactive,
        &keycapFaceLit,
        &keycapBase,
        &keycapBaseLit,
        &keycapBorder,
        &keycapBorderInactive,
        &keycapBorderLit,
        &keycapLegend,
        &keycapLegendInactive,
        &keycapLegendLit,
        &keycapSecondary,
        &keycapMapping,
        &keycapGhosted,
        &keycapSecondaryLit,
        &danger,
        &warning,
        &success,
    };
    return all;
}

} // namespace lorvo
