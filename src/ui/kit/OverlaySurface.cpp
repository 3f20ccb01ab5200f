// SPDX-License-Identifier: MIT
#include "ui/kit/OverlaySurface.h"

#include "ui/kit/Compositing.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace lorvo {
namespace {

// The desktop's sheet material: the window background, slightly see-through.
constexpr double materialOpacity = 0.9;

OverlayRect rectOf(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

// Whether the desktop blends windows is asked once, here. The attributes below, paintEvent() and
// resizeEvent() all follow translucent_, so a window keeps one way of drawing for its whole life.
OverlaySurface::OverlaySurface(QWidget* content, double cornerRadius, double inset)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
      content_(content), cornerRadius_(cornerRadius), inset_(inset), translucent_(desktopComposites()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (translucent_) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // This promises Qt that paintEvent() covers every pixel, which is why the opaque branch
        // there fills the whole rectangle before the sheet.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(std::lround(inset));
    layout->setContentsMargins(margin, margin, margin, margin);
    // The layout pins the window to its size hint, so the window follows when the content asks for
    // another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

// The content's hint plus the inset on both sides: 200 by 40 with an inset of 10 gives 220 by 60.
OverlaySize OverlaySurface::fittingSize() const {
    const QSize size = content_->sizeHint();
    return {size.width() + 2 * inset_, size.height() + 2 * inset_};
}

OverlayRect OverlaySurface::frame() const { return rectOf(geometry()); }

// Each value is rounded on its own, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
void OverlaySurface::setFrame(const OverlayRect& frame) {
    setGeometry(QRect(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                      static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))));
}

void OverlaySurface::setAlpha(double alpha) {
    // A fade still running would overwrite the new opacity on its next tick.
    if (animation_) animation_->stop();
    setWindowOpacity(alpha);
}

void OverlaySurface::animateAlpha(double alpha, Duration duration) {
    if (animation_) animation_->stop();
    // The cast drops fractions, so a duration under one millisecond counts as zero and is applied
    // at once.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    if (milliseconds <= 0) {
        setWindowOpacity(alpha);
        return;
    }
    auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(static_cast<int>(milliseconds));
    // Starting from the present opacity avoids a jump: a fade-in stopped at 0.4 fades out from
    // 0.4, not from 1.
    animation->setStartValue(windowOpacity());
    animation->setEndValue(alpha);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation_ = animation;
    // The animation deletes itself once it ends or is stopped. animation_ is a QPointer and turns
    // null then, so the checks before stop() never reach a deleted object.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// show() comes first because makeSticky() needs the native window, and the window manager takes
// such requests for mapped windows.
void OverlaySurface::orderFront() {
    show();
    raise();
    makeSticky();
}

void OverlaySurface::orderOut() {
    // The opacity stays where the stopped fade left it; showing the window again does not reset
    // it.
    if (animation_) animation_->stop();
    hide();
}

void OverlaySurface::makeSticky() {
    // On every desktop: asked of the window manager as EWMH says for a mapped window.
    xcb_connection_t* connection = x11Connection();
    if (!connection || !windowHandle()) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = x11Atom(connection, "_NET_WM_STATE_STICKY");
    const xcb_atom_t desktop = x11Atom(connection, "_NET_WM_DESKTOP");
    // A missing desktop atom does not end the request here, as that second message is optional and
    // checked on its own.
    if (!screen || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE) return;
    const auto window = static_cast<xcb_window_t>(winId());
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = state;
    event.data.data32[0] = 1; // add
    event.data.data32[1] = sticky;
    event.data.data32[3] = 1; // from an application
    // Sent to the root window with both substructure masks, the message reaches the window
    // manager, which listens there for such requests.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_send_event(connection, 0, screen->root, mask, reinterpret_cast<const char*>(&event));
    if (desktop != XCB_ATOM_NONE) {
        // 0xFFFFFFFF: all desktops, for window managers that read the desktop instead.
        xcb_client_message_event_t all{};
        all.response_type = XCB_CLIENT_MESSAGE;
        all.format = 32;
        all.window = window;
        all.type = desktop;
        all.data.data32[0] = 0xFFFFFFFF;
        // The source again: an application.
        all.data.data32[1] = 1;
        xcb_send_event(connection, 0, screen->root, mask, reinterpret_cast<const char*>(&all));
    }
    // xcb only queues requests; without the flush they could sit in the buffer until something
    // else sends it.
    xcb_flush(connection);
}

void OverlaySurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_);
    QPainterPath shape;
    shape.addRoundedRect(sheet, cornerRadius_, cornerRadius_);
    if (translucent_) {
        // Source mode replaces the old pixels, alpha included. Blending a transparent fill over
        // them would change nothing, and translucent layers would pile up with each repaint.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(shape, KitStyle::color(Palette::windowBackground, materialOpacity));
    } else {
        painter.fillRect(rect(), KitStyle::color(Palette::windowBackground));
        painter.fillPath(shape, KitStyle::color(Palette::windowBackground));
    }
    // The hairline just inside the edge.
    QPainterPath border;
    // A 0.5 wide pen is centred on its path, so moving the path in by 0.25 puts the line's outer
    // side on the sheet's edge. The radius shrinks by the same amount to keep the corners
    // parallel.
    border.addRoundedRect(sheet.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius_ - 0.25, cornerRadius_ - 0.25);
    painter.setPen(QPen(KitStyle::color(Palette::separator), 0.5));
    painter.drawPath(border);
}

void OverlaySurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (translucent_) {
        clearMask();
        return;
    }
    // Without blending, the window itself takes the sheet's rounded shape.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_), cornerRadius_, cornerRadius_);
    // The mask is made of whole pixels, so it has to be rebuilt for each new size.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

std::optional<OverlayScreen> qtMainScreen() {
    QScreen* screen = nullptr;
    // Qt knows only this application's focused window. While another application has the focus
    // this is null and the pointer decides.
    if (QWindow* focused = QGuiApplication::focusWindow()) screen = focused->screen();
    if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return OverlayScreen{rectOf(screen->geometry()), rectOf(screen->availableGeometry())};
}

} // namespace lorvo
