/*
 * Gives a scroll area a frameless look that scrolls only vertically, with a slim rounded handle on
 * a transparent track.
 */
#include "editor/ScrollStyle.h"

#include "ui/kit/KitStyle.h"

#include <QScrollArea>
#include <QScrollBar>

namespace lorvo {

void styleScrollArea(QScrollArea& area) {
    area.setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which goes with having no horizontal bar.
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Written below as #AARRGGBB, because the default form of `name()` drops the alpha.
    const QColor handle = KitStyle::color(Palette::textTertiary, 0.45);
    area.verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px;"
                       " margin: 1px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle.name(QColor::HexArgb)));
}

} // namespace lorvo
