// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Keycap.h"
#include "ui/kit/KeycapOutline.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <optional>
#include <string>

namespace lorvo {

// Everything the painting of a Keycap decides, worked out from its fields
// alone: lengths in points relative to the key's frame, colours as tokens,
// and which legends go where. The painter only draws what this says.
struct KeycapLayout {
    struct Shadow {
        double opacity = 0; // of black
        double blur = 0;
        double offsetY = 0;
        friend bool operator==(const Shadow&, const Shadow&) = default;
    };
    struct Stroke {
        PaletteColor color;
        double width = 0;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };
    // A filled circle in the face's top-trailing corner.
    struct Indicator {
        double diameter = 0;
        double top = 0;   // space above it, from the face's top
        double right = 0; // space to its right, from the face's right edge
        PaletteColor color;
        friend bool operator==(const Indicator&, const Indicator&) = default;
    };
    struct SelectionRing {
        double radius = 0;
        double width = 0;
        double outset = 0; // how far outside the key it lies on every side
        PaletteColor color;
        friend bool operator==(const SelectionRing&, const SelectionRing&) = default;
    };
    // One legend: a symbol by name, a text, or the application image.
    struct Legend {
        enum class Kind { text, symbol, image };
        Kind kind = Kind::text;
        std::string content; // the text, or the symbol's name
        double size = 0;     // font size of text and symbols; the square of an image
        FontWeight weight = FontWeight::regular;
        PaletteColor color;
        double opacity = 1;
        bool singleLine = false;
        double minimumScale = 1; // how far a single line may shrink to fit
        friend bool operator==(const Legend&, const Legend&) = default;
    };
    enum class Arrangement { standard, mapping };

    double legendSize = 11;
    double radius = 0;
    double depth = 0;
    double faceHeight = 0;
    double pressOffset = 0; // how far the face moves down while pressed
    double faceOffset = 0;  // the press offset now (0 unless pressed)

    PaletteColor baseColor;
    double baseOpacity = 1;
    Shadow shadow;
    PaletteColor faceColor;
    Stroke border;
    std::optional<Indicator> indicator;
    std::optional<Stroke> ring;
    std::optional<SelectionRing> selection;

    Arrangement arrangement = Arrangement::standard;
    double horizontalPadding = 0; // of the legend frame (the standard layout's; the mapping layout adds its own)
    double verticalPadding = 0;   // the mapping layout's
    double spacing = 0;           // between the two legends
    Legend main;
    std::optional<Legend> secondary;
    bool secondaryAbove = false;

    static KeycapLayout make(const Keycap& keycap);

    KeycapOutline outline() const;
    KeycapOutline selectionOutline() const;

    // The colours of the face's legends, in their order of precedence.
    static PaletteColor mainLegendColor(const Keycap& keycap);
    static PaletteColor secondaryLegendColor(const Keycap& keycap);

    // The gradient laid over the face: white, clear and black at these opacities.
    static constexpr double faceSheenTop = 0.035;
    static constexpr double faceSheenBottom = 0.045;
    double notch = 0;
};

} // namespace lorvo
