// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lorvo {

enum class HorizontalAlignment { leading, center, trailing };

// One drawn key: a face on a darker base with a main and an optional
// secondary legend, its state shown only through colours, outlines and small
// offsets. The caller fills every field; sizes are in points. The painting
// reads the Reduce Motion setting itself.
struct Keycap {
    std::string label;
    std::optional<std::string> symbol;          // a symbol shown instead of the label (standard layout)
    std::optional<std::string> secondary;       // a smaller second legend
    std::optional<std::string> secondarySymbol; // a symbol as the secondary legend; wins over `secondary`
    // An application image, shown only in the mapping layout, where it wins over both.
    std::shared_ptr<const Image> secondaryImage;
    bool secondaryAbove = false;     // standard layout: the secondary legend above the main one
    bool secondaryIsMapping = false; // the secondary legend shows what the key is mapped to
    double width = 40;
    double height = 40;
    std::optional<double> legendSize;   // 11 when absent
    std::optional<double> cornerRadius; // height × 7 / 34, at least 3, when absent
    HorizontalAlignment alignment = HorizontalAlignment::center;
    bool isLit = false;
    bool isRinged = false;
    bool hasIndicator = false;
    bool isInactive = false;
    bool isGhosted = false;
    bool isSelected = false;
    bool isPressed = false;
    bool castsShadow = false;
    double returnNotch = 0; // the notch of an L-shaped Return key; 0 for a plain key
};

// A key that shows only its main legend, `label` at `legendSize` points on a
// `width` × `height` key, as the rows, headers and overlays draw one.
inline Keycap legendKeycap(std::string label, double width, double height, double legendSize) {
    Keycap keycap;
    keycap.label = std::move(label);
    keycap.width = width;
    keycap.height = height;
    keycap.legendSize = legendSize;
    return keycap;
}

} // namespace lorvo
