// SPDX-License-Identifier: MIT
#include "ui/kit/WindowPanel.h"

#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace lorvo {
namespace {

// The edge, drawn over the content and letting every click through.
class PanelBorder : public QWidget {
public:
    // The edge takes no mouse events, so clicks reach the content it covers, and its translucent
    // background leaves that content visible inside the line.
    explicit PanelBorder(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(KitStyle::color(Palette::hairline, WindowPanel::borderOpacity), WindowPanel::borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle moves in by half the width, 0.25 on each
        // side, to keep the whole 0.5 stroke inside the widget. The radius shrinks by the same
        // 0.25, to 7.75, so the line stays concentric with the clip's radius of 8.
        const QRectF inside = QRectF(rect()).adjusted(WindowPanel::borderWidth / 2, WindowPanel::borderWidth / 2,
                                                      -WindowPanel::borderWidth / 2, -WindowPanel::borderWidth / 2);
        painter.drawPath(keycapPath({WindowPanel::cornerRadius - WindowPanel::borderWidth / 2, 0, 0}, inside));
    }
};

} // namespace

WindowPanel::WindowPanel(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content), border_(new PanelBorder(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content_) layout->addWidget(content_);
    // Adding the content to the layout can make it a child of the panel after the border, and
    // later children stack on top, so the border is raised again. The border is not in the layout
    // and takes no room there.
    border_->raise();
}

void WindowPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    border_->setGeometry(rect());
    border_->raise();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // A mask belongs to one size, so it is rebuilt on each resize. It is made of whole pixels, and
    // it cuts off child widgets as well, which painting alone would not do.
    setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

} // namespace lorvo
