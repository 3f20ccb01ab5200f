// SPDX-License-Identifier: MIT
#include "KitBoardPicture.h"

#include "ui/kit/KeyboardGeometry.h"
#include "ui/kit/KeycapPainter.h"

#include <QPainter>

namespace lorvo::test {
namespace {

using Geometry = KeyboardGeometry;

// Draws a whole keyboard by turning the geometry's rows into keycaps. Every key measure scales
// from one unit, derived from the picture's width so that the widest row fits between the side
// paddings. size() and paint() share these metrics, so the deck and the keys on it agree. paint()
// walks the rows from the top with a running x and y and paints each cap as soon as it is filled
// in.
constexpr double padding = 12;
constexpr double functionRowHeight = 0.66; // in units

struct Metrics {
    double unit;
    double gap;
    double rowHeight(std::size_t row) const { return (row == 0 ? functionRowHeight : 1.0) * unit; }
};

Metrics metrics(double width) {
    // If the widest row were 16 units, a width of 760 would give (760 - 24) / 16 = 46 per unit and
    // a gap of 3.68.
    const double unit = (width - 2 * padding) / Geometry::widestRow();
    return {unit, unit * 0.08};
}

HorizontalAlignment alignment(Geometry::LegendPosition position) {
    switch (position) {
    case Geometry::LegendPosition::leading: return HorizontalAlignment::leading;
    case Geometry::LegendPosition::trailing: return HorizontalAlignment::trailing;
    case Geometry::LegendPosition::center: break;
    }
    return HorizontalAlignment::center;
}

Keycap keycapOf(const Geometry::Key& key, const KeyboardPresentation& presentation, double width, double height,
                double unit) {
    Keycap keycap;
    keycap.width = width;
    keycap.height = height;
    keycap.legendSize = unit * 0.3;
    keycap.alignment = alignment(key.legend);
    keycap.hasIndicator = key.hasIndicator;
    keycap.castsShadow = true;
    keycap.symbol = key.symbol;
    // A key the presentation has a legend for takes both its label and its shifted legend from
    // there, and its glyph and word are then left out. Other keys fall back to the geometry's own
    // label and the first they have of shifted, glyph and word.
    const bool live = key.name && presentation.legends().contains(*key.name);
    keycap.label = live ? presentation.legend(*key.name) : key.label;
    if (live) {
        keycap.secondary = presentation.legends().at(*key.name).shifted;
        keycap.secondaryAbove = true;
    } else if (key.shifted) {
        keycap.secondary = key.shifted;
        keycap.secondaryAbove = true;
    } else if (key.glyph) {
        keycap.secondarySymbol = key.glyph;
    } else if (key.word) {
        keycap.secondary = key.word;
    }
    return keycap;
}

} // namespace

QSizeF KitBoardPicture::size() const {
    const Metrics m = metrics(width);
    double height = 2 * padding;
    // The six must match the number of rows paint() gets from the geometry, or the deck would not
    // end one padding below the last row.
    for (std::size_t row = 0; row < 6; ++row) height += m.rowHeight(row);
    return {width, height};
}

void KitBoardPicture::paint(QPainter& painter, const KeyboardPresentation& presentation) const {
    const Metrics m = metrics(width);
    const QSizeF whole = size();
    paintDeck(painter, QRectF(QPointF(0, 0), whole), 14);
    const auto rows = Geometry::rows(shape);
    double y = padding;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const double height = m.rowHeight(row);
        double x = padding;
        for (const auto& element : rows[row]) {
            const double elementWidth = element.units() * m.unit;
            switch (element.kind()) {
            case Geometry::Element::Case::key: {
                // The gap comes off the cap while x and y advance by the full cell, so the space
                // lies to the right of and below each key.
                Keycap keycap = keycapOf(*element.asKey(), presentation, elementWidth - m.gap, height - m.gap, m.unit);
                if (row == 0) keycap.legendSize = m.unit * 0.2; // the low function row

                paintKeycap(painter, QPointF(x, y), keycap);
                break;
            }
            case Geometry::Element::Case::returnKey: {
                // One unit wide above, reaching into the next row's 0.75-unit gap below.
                Keycap keycap;
                keycap.label = presentation.legend("return");
                keycap.secondary = "return";
                keycap.legendSize = m.unit * 0.26;
                keycap.width = elementWidth - m.gap;
                // Painted once, from the upper row, across both rows and the gap between them:
                // with a unit of 46, 46 + 46 - 3.68 = 88.32.
                keycap.height = height + m.rowHeight(row + 1) - m.gap;
                keycap.returnNotch = 0.25 * m.unit;
                keycap.alignment = HorizontalAlignment::trailing;
                keycap.castsShadow = true;
                paintKeycap(painter, QPointF(x, y), keycap);
                break;
            }
            case Geometry::Element::Case::arrows: {
                const double keyWidth = m.unit - m.gap;
                // Two arrow caps share one key's height. Each gives up a quarter gap, which leaves
                // half a gap between them, and the lower one ends level with the other keys of the
                // row.
                const double half = (height - m.gap) / 2;
                const auto arrow = [&](const char* name, double left, double top) {
                    Keycap keycap;
                    keycap.label = presentation.legend(name);
                    keycap.legendSize = m.unit * 0.26;
                    keycap.width = keyWidth;
                    keycap.height = half - m.gap / 4;
                    keycap.castsShadow = true;
                    paintKeycap(painter, QPointF(left, top), keycap);
                };
                arrow("upArrow", x + m.unit, y);
                arrow("leftArrow", x, y + half + m.gap / 4);
                arrow("downArrow", x + m.unit, y + half + m.gap / 4);
                arrow("rightArrow", x + 2 * m.unit, y + half + m.gap / 4);
                break;
            }
            // Nothing is drawn, but x still advances below, so the keys after it keep their
            // columns.
            case Geometry::Element::Case::space: break;
            }
            x += elementWidth;
        }
        y += height;
    }
}

} // namespace lorvo::test
