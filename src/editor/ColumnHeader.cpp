// SPDX-License-Identifier: MIT
#include "editor/ColumnHeader.h"

#include <QVBoxLayout>

namespace lorvo {

// Puts a 10 point gap above a 44 point row, and the fixed vertical policy holds the header to that
// height. The layout makes the content a child of the row, so Qt deletes it with the header.
ColumnHeader::ColumnHeader(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, topPadding, 0, 0);
    layout->setSpacing(0);
    auto* row = new QWidget(this);
    row->setFixedHeight(height);
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(content, 0, Qt::AlignVCenter);
    layout->addWidget(row);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace lorvo
