// SPDX-License-Identifier: MIT
#pragma once

#include "app/ActionFeedbackController.h"

#include <algorithm>

namespace lorvo {

// Where the parts of a failure message sit inside its panel: the symbol at
// the top left, the text beside it wrapping within the fixed width, the panel
// as tall as the taller of the two plus the padding. The width never changes;
// a longer text makes the panel taller.
struct FeedbackMessageLayout {
    static constexpr double width = ActionFeedbackController::width;
    static constexpr double padding = ActionFeedbackController::padding;
    static constexpr double spacing = ActionFeedbackController::spacing;
    // The symbol drawn at the label's size.
    static constexpr double symbolSize = 14;

    // The width the text wraps in.
    static constexpr double textWidth() { return width - 2 * padding - symbolSize - spacing; }
    static constexpr FeedbackRect symbolRect() { return {padding, padding, symbolSize, symbolSize}; }
    static constexpr FeedbackRect textRect(double textHeight) {
        return {padding + symbolSize + spacing, padding, textWidth(), textHeight};
    }
    static constexpr FeedbackRect panelSize(double textHeight) {
        return {0, 0, width, 2 * padding + std::max(textHeight, symbolSize)};
    }
};

} // namespace lorvo
