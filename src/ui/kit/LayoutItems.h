// SPDX-License-Identifier: MIT
#pragma once

class QLayout;
class QWidget;

namespace lorvo {

// Empties a layout the views rebuild: its widgets are hidden at once and
// deleted on a later turn, since one of them may be the button whose click
// is still running. `keep` stays, only taken out of the layout.
void dropLayoutItems(QLayout& layout, const QWidget* keep = nullptr);

} // namespace lorvo
