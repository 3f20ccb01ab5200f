#pragma once

#include "ui/kit/Palette.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace lorvo {

// A label of fixed or user text, never read as markup, in a font and a palette colour.
QLabel* plainLabel(const QString& text, const QFont& font, const PaletteColor& ink, QWidget* parent);
// Fills a widget's background with a palette colour.
void fillBackground(QWidget& widget, const PaletteColor& token);

} // namespace lorvo
