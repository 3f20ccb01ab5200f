// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <QString>

#include <string_view>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small helpers the history page's widgets share.
namespace lorvo {

// A tooltip that shows `text` exactly as written, whatever characters it
// holds; empty text gives no tooltip.
QString plainToolTip(std::string_view text);

// A label of plain text in the system font at `size` and `weight`, in `ink`.
QLabel* plainLabel(std::string_view text, double size, FontWeight weight, const PaletteColor& ink,
                   QWidget* parent = nullptr);

// A stack laid out on `owner` (none: a layout to nest), with its margins
// (left, top, right, bottom) and the space between its items.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
QVBoxLayout* verticalStack(QWidget* owner, Insets insets, int spacing);
QHBoxLayout* horizontalStack(QWidget* owner, Insets insets, int spacing);

// A frameless area that scrolls `content` vertically (the indicator shown
// while it scrolls), on the background of the widget around it.
QScrollArea* verticalScrollArea(QWidget* content);

} // namespace lorvo
