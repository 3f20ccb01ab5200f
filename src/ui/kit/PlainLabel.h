// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"
#include "ui/kit/ViewText.h"

#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace lorvo {

// A label of fixed or user text, never read as markup, in a font and a palette colour.
QLabel* plainLabel(const QString& text, const QFont& font, const PaletteColor& ink, QWidget* parent);

} // namespace lorvo
