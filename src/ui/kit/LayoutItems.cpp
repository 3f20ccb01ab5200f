// SPDX-License-Identifier: MIT
#include "ui/kit/LayoutItems.h"

#include <QLayout>
#include <QWidget>

namespace lorvo {

// Takes the front item until none is left; the layout gives up a taken item, so it is deleted
// here.
void dropLayoutItems(QLayout& layout, const QWidget* keep) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != keep) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace lorvo
