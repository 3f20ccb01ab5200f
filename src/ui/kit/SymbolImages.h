// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <optional>
#include <string>
#include <string_view>

class QPainter;

// The symbol images the views name ("folder", "sun.min", "touchid", …), drawn
// in one colour like the text beside them. Each name maps to an icon of the
// installed icon theme or, where the theme has none that fits, to a small
// drawing of our own; an unknown name draws nothing. Main thread only.
namespace lorvo::SymbolImages {

// Where a name's image comes from.
struct Source {
    enum class Kind { themeIcon, ownDrawing };
    Kind kind;
    std::string_view name; // the theme icon's name, or the name of our drawing
};
std::optional<Source> source(std::string_view symbol);
// Whether the name draws anything here (an unknown name, or a theme icon
// that is not installed, draws nothing).
bool exists(std::string_view symbol);

// The symbol at `pixels` square (device pixels) in `color`; a null image when it draws nothing.
QImage image(std::string_view symbol, int pixels, const QColor& color);
// Draws the symbol centred in `rect`, as large as fits a square of `size`
// points. Does nothing for a symbol that draws nothing.
void paint(QPainter& painter, const QRectF& rect, std::string_view symbol, double size, const QColor& color);

} // namespace lorvo::SymbolImages
