// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace lorvo {

// The appearance a view is drawn under, as its best match among the two
// standard appearances (light "aqua" first, then "darkAqua"); none when neither matches.
enum class AppearanceMatch { none, aqua, darkAqua };

// One colour token: an opaque sRGB colour (0xRRGGBB) for each appearance.
struct PaletteColor {
    std::string_view name; // the token's own name; an alias shares its token's
    std::uint32_t dark = 0;
    std::uint32_t light = 0;

    // The dark value for the dark appearance; the light one for every other
    // match, none included. Alpha is always 1: opacities are the caller's.
    constexpr std::uint32_t resolved(AppearanceMatch match) const {
        return match == AppearanceMatch::darkAqua ? dark : light;
    }
    static constexpr int red(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
    static constexpr int green(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
    static constexpr int blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

    friend constexpr bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

// Every colour of the design. The application always draws under the dark
// appearance; the light values serve views drawn under a light one.
struct Palette {
    Palette() = delete;

    static constexpr PaletteColor background{"background", 0x111114, 0xF5F6F8};
    static constexpr PaletteColor backgroundSecondary{"backgroundSecondary", 0x1A1A1F, 0xECEEF2};
    static constexpr PaletteColor surface{"surface", 0x25252B, 0xFFFFFF};
    static constexpr PaletteColor fill{"fill", 0x303037, 0xE7EAF0};
    static constexpr PaletteColor deck{"deck", 0x303036, 0xE5E8EE};
    static constexpr PaletteColor hairline{"hairline", 0x37373E, 0xDCDFE6};
    static constexpr PaletteColor hairlineStrong{"hairlineStrong", 0x5A5A64, 0xBDC4CE};
    static constexpr PaletteColor ink{"ink", 0xF3F3F5, 0x222731};
    static constexpr PaletteColor inkSecondary{"inkSecondary", 0xB9B9C2, 0x566071};
    static constexpr PaletteColor inkTertiary{"inkTertiary", 0x93939F, 0x626D7D};
    static constexpr PaletteColor accent{"accent", 0xE5E5ED, 0x0868D9};
    static constexpr PaletteColor selection{"selection", 0x323239, 0xDCEAFF};
    static constexpr PaletteColor hover{"hover", 0x29292F, 0xE3E7EE};
    static constexpr PaletteColor prominent{"prominent", 0xECECF2, 0x303038};
    static constexpr PaletteColor onProminent{"onProminent", 0x202026, 0xFFFFFF};

    static constexpr PaletteColor keycapFace{"keycapFace", 0x24242A, 0xFFFFFF};
    static constexpr PaletteColor keycapFaceInactive{"keycapFaceInactive", 0x1B1B20, 0xDCE1E9};
    static constexpr PaletteColor keycapFaceLit{"keycapFaceLit", 0xECECF2, 0xDCEAFF};
    static constexpr PaletteColor keycapBase{"keycapBase", 0x101013, 0xC7CDD7};
    static constexpr PaletteColor keycapBaseLit{"keycapBaseLit", 0x9999A6, 0xA9C6EF};
    static constexpr PaletteColor keycapBorder{"keycapBorder", 0x41414A, 0xCDD3DD};
    static constexpr PaletteColor keycapBorderInactive{"keycapBorderInactive", 0x303037, 0xCDD3DD};
    static constexpr PaletteColor keycapBorderLit{"keycapBorderLit", 0xFFFFFF, 0xA2C3EF};
    static constexpr PaletteColor keycapLegend{"keycapLegend", 0xDFDFE5, 0x3C4657};
    static constexpr PaletteColor keycapLegendInactive{"keycapLegendInactive", 0x858591, 0x748094};
    static constexpr PaletteColor keycapLegendLit{"keycapLegendLit", 0x25252D, 0x124987};
    static constexpr PaletteColor keycapSecondary{"keycapSecondary", 0x8D8D9A, 0x747F91};
    static constexpr PaletteColor keycapMapping{"keycapMapping", 0xB9B9C4, 0x59667A};
    static constexpr PaletteColor keycapGhosted{"keycapGhosted", 0xB9B9C8, 0x465A75};
    // The same values as keycapLegendLit, kept as a token of its own.
    static constexpr PaletteColor keycapSecondaryLit{"keycapSecondaryLit", 0x25252D, 0x124987};

    // The desktop's red, orange and green, fixed here as the values each
    // appearance shows them in.
    static constexpr PaletteColor danger{"danger", 0xFF453A, 0xFF3B30};
    static constexpr PaletteColor warning{"warning", 0xFF9F0A, 0xFF9500};
    static constexpr PaletteColor success{"success", 0x30D158, 0x34C759};

    // The names the window, editor and overlay views use for the same colours.
    // Each is the token itself, so the two names can never drift apart.
    static constexpr const PaletteColor& windowBackground = background;
    static constexpr const PaletteColor& sidebarBackground = backgroundSecondary;
    static constexpr const PaletteColor& controlFill = surface;
    static constexpr const PaletteColor& controlHover = fill;
    static constexpr const PaletteColor& deckFill = deck;
    static constexpr const PaletteColor& separator = hairline;
    static constexpr const PaletteColor& selectionFill = prominent;
    static constexpr const PaletteColor& selectionText = onProminent;
    static constexpr const PaletteColor& rowSelectionFill = selection;
    static constexpr const PaletteColor& rowHoverFill = hover;
    static constexpr const PaletteColor& textPrimary = ink;
    static constexpr const PaletteColor& textSecondary = inkSecondary;
    static constexpr const PaletteColor& textTertiary = inkTertiary;

    // Every token once, aliases left out, in the order above.
    static std::span<const PaletteColor* const> tokens();
};

} // namespace lorvo
