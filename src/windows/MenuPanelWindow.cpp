// SPDX-License-Identifier: MIT
#include "windows/MenuPanelWindow.h"

#include "ui/kit/KitStyle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

namespace {

// Wayland gives popups only to a window of the application that has the
// pointer's grab; there the panel is a frameless tool window that closes
// when it loses the focus.
bool popupsNeedAParent() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Qt closes a Popup by itself on a click outside. A Tool window gets no such help, so changeEvent
// closes it when it loses the focus.
Qt::WindowFlags panelFlags() {
    if (popupsNeedAParent()) return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Popup | Qt::FramelessWindowHint;
}

} // namespace

MenuPanelWindow::MenuPanelWindow(MenuPanelView* view) : QWidget(nullptr, panelFlags()), view_(view) {
    // Closing must only hide the window: the same one is opened again by the next popUp.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // The panel sits on an opaque surface of the window background.
    fillBackground(*this, Palette::windowBackground);
    auto* column = new QVBoxLayout(this);
    // This margin keeps the scroll area off the outermost pixel, where paintEvent draws the
    // hairline.
    column->setContentsMargins(border, border, border, border);
    column->setSpacing(0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleScrollBar(*scroll_->verticalScrollBar());
    // The view keeps its own size instead of being fitted to the viewport, which is what lets a
    // tall one scroll. In return its size must be renewed by adjustSize whenever the content
    // changes.
    scroll_->setWidgetResizable(false);
    scroll_->setWidget(view_);
    fillBackground(*scroll_->viewport(), Palette::windowBackground);
    fillBackground(*view_, Palette::windowBackground);
    column->addWidget(scroll_);
    requested_ = fittingSize();
    resize(static_cast<int>(requested_.width), static_cast<int>(requested_.height));
}

// The callback is dropped first, so that no hide during the teardown can call into the owner.
MenuPanelWindow::~MenuPanelWindow() { onClosed = nullptr; }

OverlaySize MenuPanelWindow::fittingSize() {
    // Sections that came or went have asked for a new layout: it is done
    // now, so that the size read is the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* content = view_->layout()) content->activate();
    view_->adjustSize();
    const QSize content = view_->size();
    // The border counts on both sides: a view of 460 by 500 makes a window of 462 by 502.
    return {double(content.width() + 2 * border), double(content.height() + 2 * border)};
}

void MenuPanelWindow::setSize(const OverlaySize& size) {
    // Stored before anything else because place reads it through frameFor. An open panel is placed
    // again at its anchor; a closed one is only resized and gets its place in popUp.
    requested_ = size;
    view_->adjustSize();
    if (anchor_ && isVisible()) {
        place();
    } else {
        resize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    }
}

QRect MenuPanelWindow::frameFor(const OverlayRect& anchor) const {
    const QPoint centre(static_cast<int>(anchor.midX()), static_cast<int>(anchor.y + anchor.height / 2));
    // The screen is the one under the anchor's centre, else the primary one, else an assumed area
    // of 1280 by 800.
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const OverlayRect visible{double(available.x()), double(available.y()), double(available.width()),
                              double(available.height())};
    // A copy, so the room added for a scroll bar does not stay in requested_. With 800 points
    // available, a panel 462 by 900 asks for 462 plus the bar's width.
    OverlaySize size = requested_;
    // Cut to the screen, the content scrolls: the scroll bar takes its room beside it.
    if (size.height > visible.height) size.width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const OverlayRect frame = menuPanelFrame(size, anchor, visible);
    // The width is rounded up so that the content is not cut, the height down so that the frame
    // does not grow past the screen: 700.6 becomes 700.
    return {static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
            static_cast<int>(std::ceil(frame.width)), static_cast<int>(std::floor(frame.height))};
}

void MenuPanelWindow::place() {
    if (anchor_) setGeometry(frameFor(*anchor_));
}

void MenuPanelWindow::popUp(const OverlayRect& anchor) {
    anchor_ = anchor;
    view_->adjustSize();
    // Placed before it is shown, so it does not appear at its old spot and jump. The list also
    // starts at the top again.
    place();
    scroll_->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

void MenuPanelWindow::close() { hide(); }

void MenuPanelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(KitStyle::color(Palette::hairlineStrong), border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MenuPanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Escape, a click outside, the loss of focus and close all end in a hide, so the owner is told
    // here and nowhere else.
    if (onClosed) onClosed();
}

void MenuPanelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Hiding also takes the activation away; the test for visibility keeps that from hiding the
    // window a second time.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && popupsNeedAParent()) hide();
}

void MenuPanelWindow::keyPressEvent(QKeyEvent* event) {
    // Qt's own handler closes only popups on the cancel key, so the tool window depends on this
    // branch.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace lorvo
