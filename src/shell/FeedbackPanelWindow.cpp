// SPDX-License-Identifier: MIT
#include "shell/FeedbackPanelWindow.h"

#include "shell/FeedbackMessageLayout.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TypeScale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace lorvo {

namespace {

QRectF toQt(const FeedbackRect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); }

// Shared by measuring and painting: with different flags the text could wrap otherwise than the
// height was computed for.
constexpr int textFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

// The cut text is made from message_, not from the parameter, which has been moved from by then;
// this relies on message_ being declared before shown_.
FeedbackMessageView::FeedbackMessageView(QString message, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint),
      message_(std::move(message)), shown_(cutLongWords(message_, QFontMetricsF(KitStyle::font(TypeScale::label)),
                                                        FeedbackMessageLayout::textWidth())) {
    // Left to the window manager a frameless window could be placed or
    // decorated; bypassing it keeps the panel where it is put, above the other
    // windows and on every desktop.
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the panel must not take activation from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(message_);
    // Comes last because the size hint measures shown_ in the label font.
    resize(sizeHint());
}

// Wraps the text in a box of the fixed width and a height no message should reach, so only the
// width limits it. The result is rounded up to a whole unit so that the last line is not clipped.
double FeedbackMessageView::textHeight() const {
    const QFontMetricsF metrics(KitStyle::font(TypeScale::label));
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, FeedbackMessageLayout::textWidth(), 100000), textFlags, shown_);
    return std::ceil(bounds.height());
}

// A text 10 high is lower than the symbol's 14, so the panel is 14 plus twice the padding; a text
// 40 high gives 40 plus the same.
QSize FeedbackMessageView::sizeHint() const {
    const FeedbackRect size = FeedbackMessageLayout::panelSize(textHeight());
    return QSize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
}

void FeedbackMessageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The background is translucent, so what lies outside this rounded shape stays see-through at
    // the corners.
    shape.addRoundedRect(QRectF(rect()), ActionFeedbackController::cornerRadius,
                         ActionFeedbackController::cornerRadius);
    painter.fillPath(shape, KitStyle::color(Palette::surface));

    SymbolImages::paint(painter, toQt(FeedbackMessageLayout::symbolRect()), ActionFeedbackController::symbolName,
                        FeedbackMessageLayout::symbolSize, KitStyle::color(Palette::inkSecondary));
    painter.setFont(KitStyle::font(TypeScale::label));
    painter.setPen(KitStyle::color(Palette::ink));
    // Measured again on each paint, with the same font and flags as the size hint.
    painter.drawText(toQt(FeedbackMessageLayout::textRect(textHeight())), textFlags, shown_);
}

FeedbackPanelWindow::FeedbackPanelWindow(const std::string& message)
    : view_(std::make_unique<FeedbackMessageView>(QString::fromStdString(message))) {}

FeedbackPanelWindow::~FeedbackPanelWindow() = default;

// The origin is 0, 0: only the width and height carry meaning, and the caller chooses the place
// through setFrame.
FeedbackRect FeedbackPanelWindow::fittingSize() const { return FeedbackMessageLayout::panelSize(view_->textHeight()); }

std::optional<FeedbackRect> FeedbackPanelWindow::mainScreenVisibleFrame() const {
    // The screen of the window the user works in, else the primary one.
    QScreen* screen = nullptr;
    // There is no active window while another application has the focus, hence the fallback;
    // without any screen the result is empty.
    if (QWidget* active = QApplication::activeWindow()) screen = active->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    return FeedbackRect{static_cast<double>(area.x()), static_cast<double>(area.y()), static_cast<double>(area.width()),
                        static_cast<double>(area.height())};
}

// The position goes to the nearest pixel but the size rounds up, so the text keeps its room: x
// 10.4 becomes 10, height 40.2 becomes 41.
void FeedbackPanelWindow::setFrame(const FeedbackRect& frame) {
    view_->setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                       static_cast<int>(std::ceil(frame.width)), static_cast<int>(std::ceil(frame.height)));
}

void FeedbackPanelWindow::orderFront() {
    view_->show();
    view_->raise();
}

// Only hides the view; it lives until this object is destroyed and can be shown again.
void FeedbackPanelWindow::orderOut() { view_->hide(); }

ActionFeedbackController::PanelFactory FeedbackPanelWindow::factory() {
    return [](const std::string& message) -> std::unique_ptr<FeedbackPanel> {
        return std::make_unique<FeedbackPanelWindow>(message);
    };
}

} // namespace lorvo
