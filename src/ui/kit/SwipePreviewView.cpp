// SPDX-License-Identifier: MIT
#include "ui/kit/SwipePreviewView.h"

#include <QEvent>
#include <QPainter>

namespace lorvo {

using A = SwipePreviewAnimation;

SwipePreviewView::SwipePreviewView(Scheduler& scheduler, QWidget* parent) : QWidget(parent), animation_(scheduler) {
    // Clicks and hovers reach the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Decoration: the tiles and the caption say what the swipe does.
    setAccessibleName(QString());
    // The callback holds `this`, so the destructor clears it before the members go.
    animation_.onFrame = [this] { QWidget::update(); };
    watchWindow();
}

SwipePreviewView::~SwipePreviewView() {
    animation_.onFrame = nullptr;
    if (watched_) watched_->removeEventFilter(this);
}

void SwipePreviewView::paintEvent(QPaintEvent*) {
    const A::Frame frame = animation_.frame();
    // Covers both the rest after a run and a preview that has no swipe yet.
    if (frame.opacity <= 0 || !animation_.gesture()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(frame.opacity);
    // Top left of the contacts box, centred and then shifted: a view 41 wide with no offset gives
    // x = 20.5 - 10.5 = 10.
    const QPointF origin(width() / 2.0 - A::contactsSize / 2 + frame.offset.x,
                         height() / 2.0 - A::contactsSize / 2 + frame.offset.y);
    QColor fill(255, 255, 255);
    fill.setAlphaF(static_cast<float>(A::dotFillAlpha));
    QColor border(255, 255, 255);
    border.setAlphaF(static_cast<float>(A::dotBorderAlpha));
    painter.setBrush(fill);
    painter.setPen(QPen(border, A::dotBorderWidth));
    // The border lies inside the dot's edge.
    const double radius = (A::dotSize - A::dotBorderWidth) / 2;
    // The pen straddles the outline, so a radius of 3.625 plus half of 0.75 ends at 4, half the
    // dot's size.
    for (const A::Point& dot : animation_.dots())
        painter.drawEllipse(QPointF(origin.x() + dot.x, origin.y() + dot.y), radius, radius);
}

bool SwipePreviewView::windowCanBeSeen() const {
    const QWidget* top = window();
    return isVisible() && top->isVisible() && !top->isMinimized();
}

void SwipePreviewView::watchWindow() {
    QWidget* top = window();
    if (watched_ == top) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = top;
    // A view without a parent is its own window; it is recorded but gets no filter on itself.
    if (top != this) top->installEventFilter(this);
}

void SwipePreviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    // The window may have changed since construction, so the filter is moved first. Each show
    // starts the run over if a swipe is set.
    animation_.setWindow(true, windowCanBeSeen());
}

void SwipePreviewView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Clearing the window flag keeps later window events from starting a run until showEvent()
    // sets it again.
    animation_.setWindow(false, false);
}

bool SwipePreviewView::event(QEvent* event) {
    // Moved into another window: follow that one from now on.
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        // Qt hides a widget when its parent changes, so this usually stops the run until the next
        // show.
        animation_.setWindow(isVisible(), windowCanBeSeen());
    }
    return QWidget::event(event);
}

bool SwipePreviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        switch (event->type()) {
        case QEvent::Close: animation_.windowWillClose(); break;
        case QEvent::Show:
        case QEvent::Hide:
        // Visibility is asked afresh, since a state change can mean minimising as well as
        // restoring.
        case QEvent::WindowStateChange: animation_.windowVisibilityChanged(windowCanBeSeen()); break;
        default: break;
        }
    }
    // The filter only observes; the window still handles its own events.
    return QWidget::eventFilter(watched, event);
}

} // namespace lorvo
