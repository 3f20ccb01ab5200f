#pragma once

#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"

#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace lorvo {

// A label of fixed or user text, never read as markup, in a font and a palette colour.
// A fixed text of the code as a Qt string.
inline QString viewText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* plainLabel(const QString& text, const QFont& font, const PaletteColor& ink, QWidget* parent);

} // namespace lorvo
