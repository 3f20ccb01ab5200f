// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"
#include "ui/kit/Motion.h"

namespace lorvo {

// The sizes and colours the inspector's cards, rows and fields share, and
// the destructive button's two looks.
struct InspectorMetrics {
    InspectorMetrics() = delete;
    static constexpr double cardSpacing = 6;
    static constexpr double cardCornerRadius = 20;
    static constexpr int textInset = 12; // captions, footers and rows
    static constexpr int rowMinimumHeight = 48;
    static constexpr int rowSpacing = 10;
    static constexpr int rowMinimumGap = 4;
    static constexpr int statusRowMinimumGap = 6;
    static constexpr int controlWidth = 148;
    static constexpr int wideRowVerticalPadding = 10;
    static constexpr int wideRowSpacing = 7;
    static constexpr double dividerOpacity = 0.35;
    static constexpr int destructiveHeight = 32;
    static constexpr double destructiveCornerRadius = 14;
    static constexpr int fieldHeight = 32;
    static constexpr int fieldPadding = 10;
    static constexpr int fieldSpacing = 4;
    static constexpr double fieldCornerRadius = 8;
    static constexpr double chevronSize = 10;
};

struct DestructiveButtonLook {
    ColorUse ink;
    ColorUse fill;
    // The colours change over 0.1 s on the ease-out curve, Reduce Motion or not.
    static constexpr AnimationToken hoverAnimation = Motion::hover;
    friend bool operator==(const DestructiveButtonLook&, const DestructiveButtonLook&) = default;
};

// Red text on a faint red fill under the pointer, quiet otherwise.
inline DestructiveButtonLook destructiveButtonLook(bool isHovering) {
    if (isHovering) return {use(Palette::danger), use(Palette::danger, 0.12)};
    return {use(Palette::textSecondary), use(Palette::controlFill)};
}

} // namespace lorvo
