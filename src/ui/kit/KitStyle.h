// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <QColor>
#include <QFont>

class QApplication;
class QScrollBar;
class QWidget;

// How the kit's tokens become Qt values. The application always draws in the
// dark appearance, so a token resolves to its dark value unless a view asks
// for another appearance.
namespace lorvo::KitStyle {

// The appearance every window is drawn under.
constexpr AppearanceMatch appearance = AppearanceMatch::darkAqua;

QColor color(const PaletteColor& token, double opacity = 1, AppearanceMatch match = appearance);
// The desktop's interface font at the token's size (in device-independent pixels) and weight.
QFont font(const FontToken& token);
QFont font(double size, FontWeight weight);

// Gives the application its one look: the Fusion style with a palette made
// of the dark tokens, the same on every desktop.
void applyDarkAppearance(QApplication& application);

} // namespace lorvo::KitStyle

namespace lorvo {

// Fills a widget's background with a palette colour to every edge.
void fillBackground(QWidget& widget, const PaletteColor& token);

// Every scrolling view's vertical bar: thin, without arrows, its handle in a
// quiet ink on a clear track, so that no view shows the platform's bar.
void styleScrollBar(QScrollBar& bar);

} // namespace lorvo
