// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QWidget>

namespace lorvo::test {

// The widget at twice its size, as on a high-density screen, over a mid-grey
// desktop so that the surface's edge shows.
inline QImage render(QWidget& widget) {
    widget.adjustSize();
    const QSize size = widget.size();
    // The resize a window gets when it is shown, which gives it its shape.
    QResizeEvent resize(size, size);
    QApplication::sendEvent(&widget, &resize);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x50, 0x58, 0x66));
    QPainter painter(&image);
    // What a window without blending shows: the part its mask leaves, in its place.
    const QRegion shown = widget.mask().isEmpty() ? QRegion(widget.rect()) : widget.mask();
    widget.render(&painter, shown.boundingRect().topLeft(), shown, QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace lorvo::test
