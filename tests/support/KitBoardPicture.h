// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/KeyboardPresentation.h"

#include <QSizeF>

class QPainter;

namespace lorvo::test {

// A whole keyboard of keycaps on its deck, laid out from the geometry's rows
// at a given width, for the screenshots and the painting benchmark (the
// application's drawn keyboard has its own view).
struct KitBoardPicture {
    KeyboardPresentation::Shape shape = KeyboardPresentation::Shape::ansi;
    double width = 760;

    QSizeF size() const;
    // Paints the deck and every key, its legends from `presentation`.
    void paint(QPainter& painter, const KeyboardPresentation& presentation) const;
};

} // namespace lorvo::test
