// SPDX-License-Identifier: MIT
#include "ui/kit/PlainLabel.h"

#include "ui/kit/KitStyle.h"

#include <QLabel>

namespace lorvo {

// Builds a label whose format is pinned to plain text, so a text such as "<b>x</b>" shows its
// angle brackets instead of turning bold.
QLabel* plainLabel(const QString& text, const QFont& font, const PaletteColor& ink, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(ink));
    label->setPalette(palette);
    return label;
}

} // namespace lorvo
