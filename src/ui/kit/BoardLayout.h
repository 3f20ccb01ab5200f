// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/KeyboardGeometry.h"
#include "ui/kit/KeycapOutline.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lorvo {

// One key of the drawn keyboard, placed in board points (origin at the
// panel's top-left corner, y growing downward).
struct BoardCell {
    KeyboardGeometry::Key key;
    KitRect frame;
    double notch = 0;        // the tall Return's lower-leading notch; 0 otherwise
    bool drawnAbove = false; // the tall Return covers the gap of the row below
    KitPath hitShape;        // the key's outline: clicks follow it
    // The outline flattened once, so that a hit test walks it without allocating.
    std::vector<KitPoint> hitPolygon;
};

// The drawn keyboard's single layout table: a pure function of the board's
// width and shape, serving painting, hit testing, focus order and accessibility.
class BoardLayout {
public:
    static constexpr double gapUnits = 0.083;
    static constexpr double paddingUnits = 0.34;
    static constexpr double cornerUnits = 0.42;
    static constexpr double maximumWidth = 760;

    // Width over height, the same for every shape: about 2.2975.
    static double aspectRatio();
    // The unit for a board of this width.
    static double unitFor(double width);

    static BoardLayout make(double width, KeyboardGeometry::Shape shape);

    double width = 0;
    double height = 0;
    double unit = 0;
    double gap = 0;
    double padding = 0;
    double cornerRadius = 0;
    KeyboardGeometry::Shape shape = KeyboardGeometry::Shape::ansi;
    std::vector<BoardCell> cells; // row by row, left to right; the arrow cluster as up, left, down, right

    // The cell under a point, following each key's outline; none between keys.
    // Allocates nothing.
    std::optional<std::size_t> cellAt(KitPoint point) const;
    // The cell of a key name, if the board draws it.
    std::optional<std::size_t> cellNamed(std::string_view name) const;
};

// How the drawn keyboard sits in its view. A fixed width gives a board of
// exactly that size, centred. Without one the board takes the width offered,
// up to 760 points, centred, and is elevated: the view keeps room around it
// for its shadow (18 points of blur, 8 points down), which would be cut off
// at the view's edges otherwise.
struct BoardSizing {
    std::optional<double> width;

    static constexpr double shadowSide = 18;
    static constexpr double shadowTop = 10;
    static constexpr double shadowBottom = 26;

    bool isElevated() const { return !width; }
    double boardWidth(double viewWidth) const;
    // The view's height for its width: the board's height and the shadow's room.
    double viewHeight(double viewWidth) const;
    // The view's width when it has its way: the fixed width, or 760 and the shadow's room.
    double preferredViewWidth() const;
    KitRect boardRect(double viewWidth, double viewHeight) const;
};

} // namespace lorvo
