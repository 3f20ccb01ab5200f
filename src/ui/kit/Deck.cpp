// SPDX-License-Identifier: MIT
#include "ui/kit/Deck.h"

#include "ui/kit/KeycapPainter.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

Deck::Deck(QWidget* content, double padding, double cornerRadius, bool isElevated, QWidget* parent)
    : QWidget(parent), content_(content), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(std::lround(padding));
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    if (content_) layout->addWidget(content_);
    if (isElevated) {
        // Black at 30 %, 18 points of blur, 8 points down. Qt's blur radius
        // spreads about half as far as the design's, hence twice the radius.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, static_cast<int>(255 * 0.3)));
        shadow->setBlurRadius(36);
        shadow->setOffset(0, 8);
        setGraphicsEffect(shadow);
    }
}

void Deck::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDeck(painter, QRectF(rect()), cornerRadius_);
}

} // namespace lorvo
