// SPDX-License-Identifier: MIT
#include "ui/kit/BoardLayout.h"

#include <algorithm>

namespace lorvo {

namespace {

using Key = KeyboardGeometry::Key;

// Lays out a keyboard in units of one key's width and scales it to a given board width. The width
// alone fixes the height, through a ratio built on this row count and the widest row.
// BoardLayout::make walks the rows and stores each key's frame, outline and polygon, which cellAt
// later searches, while BoardSizing uses the same ratio to place the board and its shadow margins
// in a view.
constexpr double baseRowCount = 6;

double widthUnits() {
    const double w = KeyboardGeometry::widestRow();
    // A row of w units has w - 1 gaps between its keys, plus the padding at both ends.
    return w + (w - 1) * BoardLayout::gapUnits + 2 * BoardLayout::paddingUnits;
}

double heightUnits() {
    return baseRowCount + (baseRowCount - 1) * BoardLayout::gapUnits + 2 * BoardLayout::paddingUnits;
}

Key fixedKey(std::string name, std::string label) {
    Key key;
    key.name = std::move(name);
    key.label = std::move(label);
    return key;
}

} // namespace

double BoardLayout::aspectRatio() { return widthUnits() / heightUnits(); }

double BoardLayout::unitFor(double width) { return width / widthUnits(); }

BoardLayout BoardLayout::make(double width, KeyboardGeometry::Shape shape) {
    BoardLayout layout;
    layout.shape = shape;
    layout.width = width;
    layout.height = width / aspectRatio();
    const double u = unitFor(width);
    const double g = gapUnits * u;
    layout.unit = u;
    layout.gap = g;
    layout.padding = paddingUnits * u;
    layout.cornerRadius = cornerUnits * u;

    // A wide key also covers the gaps it spans, so rows with equal unit totals end at the same
    // edge. Keys of 1.5 and 1 with a gap between them take 1.5u + 0.5g + g + u, which equals
    // span(2.5).
    auto span = [&](double units) { return units * u + (units - 1) * g; };
    auto add = [&](Key key, KitRect frame, double notch = 0, bool above = false) {
        KitPath outline = KeycapOutline{0.16 * u, notch, 0}.path(frame);
        // The polygon has to be taken before the outline is moved into the cell on the next line.
        std::vector<KitPoint> polygon = outline.polygon();
        layout.cells.push_back({std::move(key), frame, notch, above, std::move(outline), std::move(polygon)});
    };

    double y = layout.padding;
    for (const auto& row : KeyboardGeometry::rows(shape)) {
        double x = layout.padding;
        for (const auto& element : row) {
            const double w = span(element.units());
            switch (element.kind()) {
            case KeyboardGeometry::Element::Case::key: add(*element.asKey(), {x, y, w, u}); break;
            // A space adds no cell, but x still moves past it below.
            case KeyboardGeometry::Element::Case::space: break;
            case KeyboardGeometry::Element::Case::arrows: {
                // Two half-height rows and one gap: exactly one row high.
                const double h = (u - g) * 0.5;
                // With u = 10 and g = 2, h is 4: the up arrow takes 0 to 4 and the lower three 6
                // to 10, in columns at 0, 12 and 24.
                add(fixedKey("upArrow", "↑"), {x + u + g, y, u, h});
                add(fixedKey("leftArrow", "←"), {x, y + h + g, u, h});
                add(fixedKey("downArrow", "↓"), {x + u + g, y + h + g, u, h});
                add(fixedKey("rightArrow", "→"), {x + 2 * (u + g), y + h + g, u, h});
                break;
            }
            case KeyboardGeometry::Element::Case::returnKey:
                // The height of two rows and the gap between them reaches the bottom of the next
                // row, while y still advances by one row only.
                add(fixedKey("return", "↩"), {x, y, u, 2 * u + g}, (u + g) * 0.25, true);
                break;
            }
            x += w + g;
        }
        y += u + g;
    }
    return layout;
}

std::optional<std::size_t> BoardLayout::cellAt(KitPoint point) const {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const KitRect& f = cells[i].frame;
        // The frame test, edges included, rules out most cells before the costlier polygon test;
        // the first cell that passes both wins.
        if (point.x < f.left() || point.x > f.right() || point.y < f.top() || point.y > f.bottom()) continue;
        if (polygonContains(cells[i].hitPolygon, point)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> BoardLayout::cellNamed(std::string_view name) const {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].key.name == name) return i;
    return std::nullopt;
}

double BoardSizing::boardWidth(double viewWidth) const {
    if (width) return *width;
    // A view narrower than its two shadow margins gets a board of width 0, not a negative one. A
    // fixed width skips this clamp.
    return std::clamp(viewWidth - 2 * shadowSide, 0.0, BoardLayout::maximumWidth);
}

double BoardSizing::viewHeight(double viewWidth) const {
    const double board = boardWidth(viewWidth) / BoardLayout::aspectRatio();
    return isElevated() ? board + shadowTop + shadowBottom : board;
}

double BoardSizing::preferredViewWidth() const { return width ? *width : BoardLayout::maximumWidth + 2 * shadowSide; }

KitRect BoardSizing::boardRect(double viewWidth, double viewHeight) const {
    const double w = boardWidth(viewWidth);
    const double h = w / BoardLayout::aspectRatio();
    // Height beyond what is needed is split evenly: 40 to spare moves the board down by 20. In a
    // view that is too short this is 0, so the board keeps its top margin and runs past the
    // bottom.
    const double spare = std::max(viewHeight - this->viewHeight(viewWidth), 0.0);
    const double top = (isElevated() ? shadowTop : 0) + spare / 2;
    return {(viewWidth - w) / 2, top, w, h};
}

} // namespace lorvo
