// SPDX-License-Identifier: MIT
#include "ui/kit/ScrollStyle.h"

#include "ui/kit/KitStyle.h"

#include <QScrollArea>
#include <QScrollBar>

namespace lorvo {

// Strips the frame and the horizontal bar from a scroll area and lets its content widget resize
// with the viewport.
void styleScrollArea(QScrollArea& area) {
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBar(*area.verticalScrollBar());
}

} // namespace lorvo
