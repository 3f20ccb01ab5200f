// SPDX-License-Identifier: MIT
#include "ui/kit/KeycapLayout.h"

#include <algorithm>

namespace lorvo {

// Turns a Keycap's fields into the lengths, colours and legends that the painter then draws,
// without drawing anything itself. The work runs from the top down: lengths derived from the key's
// size and legend size come first, then the colours and optional decorations, then the legends,
// where a shown mapping returns early with its own arrangement. The colour functions settle which
// flag wins when several are set. Both outlines read the radius and notch stored earlier, so they
// describe a key only on a layout that make has filled.
PaletteColor KeycapLayout::mainLegendColor(const Keycap& keycap) {
    if (keycap.isLit) return Palette::keycapLegendLit;
    if (keycap.isInactive) return Palette::keycapLegendInactive;
    return Palette::keycapLegend;
}

// Lit wins over ghosted and ghosted over inactive. The mapping colour comes last, so an inactive
// key that shows a mapping takes the inactive colour.
PaletteColor KeycapLayout::secondaryLegendColor(const Keycap& keycap) {
    if (keycap.isLit) return Palette::keycapSecondaryLit;
    if (keycap.isGhosted) return Palette::keycapGhosted;
    if (keycap.isInactive) return Palette::keycapLegendInactive;
    if (keycap.secondaryIsMapping) return Palette::keycapMapping;
    return Palette::keycapSecondary;
}

KeycapOutline KeycapLayout::outline() const { return {radius, notch, 0}; }

// Falls back to the key's own radius when nothing is selected. The ring's outset is not applied
// here: the caller has to widen the rectangle by it.
KeycapOutline KeycapLayout::selectionOutline() const { return {selection ? selection->radius : radius, notch, 0}; }

KeycapLayout KeycapLayout::make(const Keycap& keycap) {
    KeycapLayout layout;
    const double l = keycap.legendSize.value_or(11);
    layout.legendSize = l;
    // A height of 40 gives about 8.2, and the floor of 3 takes over below a height of about 14.6.
    // A radius given by the caller is taken as it is.
    layout.radius = keycap.cornerRadius.value_or(std::max(keycap.height * 7 / 34, 3.0));
    layout.notch = keycap.returnNotch;
    // The shorter side decides, so a 200 × 40 key is as deep as a 40 × 40 one: 3 points, which
    // leaves a face 37 high.
    layout.depth = std::max(0.075 * std::min(keycap.width, keycap.height), 1.0);
    layout.faceHeight = keycap.height - layout.depth;
    // Less than the full depth, so a pressed key still shows some base: at depth 3 the face moves
    // 1.8 and leaves 1.2 below it.
    layout.pressOffset = 0.6 * layout.depth;
    layout.faceOffset = keycap.isPressed ? layout.pressOffset : 0;

    layout.baseColor = keycap.isLit ? Palette::keycapBaseLit : Palette::keycapBase;
    layout.baseOpacity = keycap.isInactive ? 0.55 : 1;
    if (keycap.castsShadow) {
        layout.shadow = {0.25, 0.35 * layout.depth, keycap.isPressed ? 0 : 0.4 * layout.depth};
    }
    layout.faceColor = keycap.isLit        ? Palette::keycapFaceLit
                       : keycap.isInactive ? Palette::keycapFaceInactive
                                           : Palette::keycapFace;
    layout.border = {keycap.isLit        ? Palette::keycapBorderLit
                     : keycap.isInactive ? Palette::keycapBorderInactive
                                         : Palette::keycapBorder,
                     0.5};
    if (keycap.hasIndicator) {
        // The fixed size is the same 0.26 share taken of the default legend size, 11.
        const double diameter = keycap.legendSize ? std::max(0.26 * l, 2.5) : 2.86;
        layout.indicator =
            Indicator{diameter, 0.42 * l, 0.34 * l, keycap.isLit ? Palette::keycapLegendLit : Palette::ink};
    }
    if (keycap.isRinged) layout.ring = Stroke{keycap.isLit ? Palette::keycapLegendLit : Palette::ink, 1.5};
    // The radius grows by as much as the ring is outset, which keeps the ring's corners in line
    // with the key's.
    if (keycap.isSelected) layout.selection = SelectionRing{layout.radius + 2.5, 2, 2.5, Palette::accent};

    const PaletteColor mainColor = mainLegendColor(keycap);
    const PaletteColor secondaryColor = secondaryLegendColor(keycap);
    layout.horizontalPadding = keycap.alignment == HorizontalAlignment::center ? 2 : 0.55 * l;

    // The flag alone is not enough: without a legend to show, the key falls through to the
    // standard arrangement.
    const bool hasMapping = keycap.secondary || keycap.secondarySymbol || keycap.secondaryImage;
    if (keycap.secondaryIsMapping && hasMapping) {
        layout.arrangement = Arrangement::mapping;
        layout.horizontalPadding = 4;
        layout.verticalPadding = 3;
        layout.main = {
            Legend::Kind::text, keycap.label, std::max(0.72 * l, 7.0), FontWeight::medium, mainColor, 0.8, false, 1};
        Legend mapping{Legend::Kind::text,
                       keycap.secondary.value_or(""),
                       1.05 * l,
                       FontWeight::semibold,
                       secondaryColor,
                       1,
                       true,
                       0.7};
        // The image wins over the symbol and the symbol over the text. An image legend carries
        // only its size; the picture itself stays in the Keycap.
        if (keycap.secondaryImage) {
            mapping.kind = Legend::Kind::image;
            mapping.content.clear();
            mapping.size = 1.6 * l;
        } else if (keycap.secondarySymbol) {
            mapping.kind = Legend::Kind::symbol;
            mapping.content = *keycap.secondarySymbol;
        }
        layout.secondary = mapping;
        return layout;
    }

    layout.spacing = 0.08 * l;
    layout.secondaryAbove = keycap.secondaryAbove;
    if (keycap.symbol) {
        layout.main = {Legend::Kind::symbol, *keycap.symbol, 1.05 * l, FontWeight::regular, mainColor, 1, false, 1};
    } else {
        layout.main = {Legend::Kind::text, keycap.label, l, FontWeight::medium, mainColor, 1, false, 1};
    }
    // The standard arrangement does not look at the image, so a key with only an image gets no
    // second legend here.
    if (keycap.secondarySymbol) {
        layout.secondary = Legend{
            Legend::Kind::symbol, *keycap.secondarySymbol, 0.78 * l, FontWeight::regular, secondaryColor, 1, true, 1};
    } else if (keycap.secondary) {
        const bool mapping = keycap.secondaryIsMapping;
        layout.secondary = Legend{Legend::Kind::text,
                                  *keycap.secondary,
                                  (mapping ? 0.82 : 0.76) * l,
                                  mapping ? FontWeight::semibold : FontWeight::regular,
                                  secondaryColor,
                                  1,
                                  true,
                                  0.5};
    }
    return layout;
}

} // namespace lorvo
