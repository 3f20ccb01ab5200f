// SPDX-License-Identifier: MIT
#include "ui/kit/TooltipWidgets.h"

#include "platform/qt/QtScheduler.h"
#include "ui/kit/Compositing.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace lorvo {
namespace {

QFont bubbleFont() { return KitStyle::font(TypeScale::label); }

// Room around the bubble inside its window for the shadow it casts.
constexpr int shadowReach = static_cast<int>(TooltipMetrics::shadowBlur + TooltipMetrics::shadowOffsetDown);

TooltipRect rectOf(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

bool WidgetTooltipAnchor::isInWindow() const {
    return widget_ && widget_->isVisible() && widget_->window() && widget_->window()->isVisible();
}

// MARK: Text

double TooltipTextLayout::textHeight() const {
    const auto count = static_cast<double>(std::max<qsizetype>(lines.size(), 1));
    return count * lineHeight + (count - 1) * TooltipMetrics::lineSpacing;
}

TooltipTextLayout layoutTooltipText(const std::string& title) {
    const QFont font = bubbleFont();
    const QFontMetricsF metrics(font);
    QString text = QString::fromStdString(title);
    TooltipTextLayout result;
    result.lineHeight = metrics.height();
    const double measured = metrics.boundingRect(QRectF(0, 0, 10000, 10000), 0, text).width();
    result.textWidth = tooltipTextWidth(measured);
    if (text.isEmpty()) {
        result.lines = QStringList{QString()};
        return result;
    }
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // A hair of slack: the measured width is rounded up already, so a line that measured as one stays one.
    result.lines = wrappedLines(text, font, result.textWidth, TooltipMetrics::maxLines, 0.01);
    return result;
}

// MARK: Panel

namespace {

// The bubble: the text over a rounded fill with a hairline, casting its
// shadow where the desktop blends windows.
class Bubble final : public QWidget {
public:
    Bubble(QWidget* parent, bool castsShadow) : QWidget(parent) {
        if (!castsShadow) return;
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, static_cast<int>(std::lround(TooltipMetrics::shadowOpacity * 255))));
        shadow->setBlurRadius(TooltipMetrics::shadowBlur);
        shadow->setOffset(0, TooltipMetrics::shadowOffsetDown);
        setGraphicsEffect(shadow);
    }

    void show(TooltipTextLayout text, QSizeF size) {
        text_ = std::move(text);
        size_ = size;
        update();
    }
    QString title() const { return text_.lines.join(QLatin1Char('\n')); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The widget reaches one point past the bubble, for the outer half of its hairline.
        painter.translate(1, 1);
        const QPainterPath outline =
            ControlPainting::rounded(QRectF(QPointF(0, 0), size_), TooltipMetrics::cornerRadius);
        painter.fillPath(outline, KitStyle::color(Palette::backgroundSecondary));
        // The hairline is centred on the outline.
        painter.setPen(QPen(KitStyle::color(Palette::hairlineStrong), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.setFont(bubbleFont());
        painter.setPen(KitStyle::color(Palette::ink));
        double y = TooltipMetrics::verticalMargin;
        for (const QString& line : text_.lines) {
            painter.drawText(QRectF(TooltipMetrics::horizontalMargin, y, text_.textWidth + 1, text_.lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += text_.lineHeight + TooltipMetrics::lineSpacing;
        }
    }

private:
    TooltipTextLayout text_;
    QSizeF size_;
};

} // namespace

// Where the desktop blends windows, the bubble casts its shadow on a
// transparent window reaching past it; where it does not, the window is the
// bubble itself, cut to its rounded shape, as the overlays are.
class TooltipPanel::Window final : public QWidget {
public:
    Window()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                               Qt::NoDropShadowWindowHint),
          translucent(desktopComposites()), reach(translucent ? shadowReach : 0),
          bubble(new Bubble(this, translucent)) {
        if (translucent) {
            setAttribute(Qt::WA_TranslucentBackground);
        } else {
            fillBackground(*this, Palette::backgroundSecondary);
        }
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        ControlPainting::hideFromAccessibility(*this);
        ControlPainting::hideFromAccessibility(*bubble);
    }

    void setBubble(TooltipTextLayout text, TooltipSize size, bool resize) {
        if (resize) {
            const QSize whole(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
            if (translucent) {
                bubble->setGeometry(QRect(QPoint(reach - 1, reach - 1), whole + QSize(2, 2)));
                this->resize(whole + QSize(2 * reach, 2 * reach));
            } else {
                // The bubble's own frame; its hairline's outer half is cut with the corners.
                bubble->setGeometry(QRect(QPoint(-1, -1), whole + QSize(2, 2)));
                this->resize(whole);
                setMask(
                    QRegion(ControlPainting::rounded(QRectF(QPointF(0, 0), QSizeF(whole)), TooltipMetrics::cornerRadius)
                                .toFillPolygon()
                                .toPolygon()));
            }
            bubbleSize = QSizeF(size.width, size.height);
        }
        bubble->show(std::move(text), bubbleSize);
    }

    const bool translucent;
    // How far the window reaches past the bubble on each side.
    const int reach;
    Bubble* bubble;
    QSizeF bubbleSize;
    QPointF bubbleOrigin;
};

TooltipPanel::TooltipPanel(Scheduler& scheduler) : scheduler_(scheduler) {}

TooltipPanel::~TooltipPanel() {
    fade_.cancel();
    // A window left over after the application object has gone is Qt's no longer: leave it.
    if (window_ && QCoreApplication::instance()) delete window_.data();
}

QWidget* TooltipPanel::window() const { return window_.data(); }

bool TooltipPanel::isOrderedIn() const { return window_ && window_->isVisible(); }

QRectF TooltipPanel::bubbleFrame() const {
    if (!window_) return {};
    return {window_->bubbleOrigin, window_->bubbleSize};
}

QString TooltipPanel::shownTitle() const { return window_ ? window_->bubble->title() : QString(); }

void TooltipPanel::present(const std::string& title, TooltipAnchor& anchor) {
    auto* widgetAnchor = dynamic_cast<WidgetTooltipAnchor*>(&anchor);
    if (!widgetAnchor || !widgetAnchor->isInWindow()) return;
    if (!window_) {
        window_ = new Window();
        setAlpha(0);
    }
    const TooltipSize size = place(title, *widgetAnchor);
    if (size.width <= 0 || size.height <= 0) return;
    window_->show();
    window_->raise();
    // A bubble still showing (the same view entered again) only moves.
    if (alpha_ == 0) fadeTo(1, TooltipMetrics::fadeIn, false);
}

TooltipSize TooltipPanel::place(const std::string& title, const WidgetTooltipAnchor& anchor) {
    TooltipTextLayout text = layoutTooltipText(title);
    const TooltipSize size = text.bubbleSize();
    if (!window_) window_ = new Window();
    QWidget* widget = anchor.widget();
    if (!anchor.isInWindow() || !widget) {
        window_->setBubble(std::move(text), size, false);
        return size;
    }
    const TooltipRect a = rectOf(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    const auto screens = QGuiApplication::screens();
    std::vector<TooltipRect> frames;
    frames.reserve(static_cast<std::size_t>(screens.size()));
    for (const QScreen* screen : screens) frames.push_back(rectOf(screen->geometry()));
    QScreen* screen = nullptr;
    if (const auto index = tooltipScreenIndex(a, frames)) screen = screens[static_cast<qsizetype>(*index)];
    if (!screen) screen = widget->window()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        // Nowhere to measure against: new content, the old size and place.
        window_->setBubble(std::move(text), size, false);
        return size;
    }
    const TooltipPoint at = placeTooltip(a, rectOf(screen->availableGeometry()), size);
    window_->setBubble(std::move(text), size, true);
    window_->bubbleOrigin = QPointF(at.x, at.y);
    window_->move(static_cast<int>(std::lround(at.x)) - window_->reach,
                  static_cast<int>(std::lround(at.y)) - window_->reach);
    return size;
}

void TooltipPanel::dismiss(bool animated) {
    if (!window_) return;
    if (!animated) {
        fade_.cancel();
        window_->hide();
        setAlpha(0);
        return;
    }
    fadeTo(0, TooltipMetrics::fadeOut, true);
}

void TooltipPanel::setAlpha(double alpha) {
    alpha_ = alpha;
    if (window_) window_->setWindowOpacity(alpha);
}

void TooltipPanel::fadeTo(double target, double seconds, bool orderOutAtEnd) {
    fade_.cancel();
    const double from = alpha_;
    const MonotonicTime start = scheduler_.now();
    const auto length = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    const auto step = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(fadeStep));
    fade_ = scheduler_.scheduleRepeating(step, [this, from, target, start, length, orderOutAtEnd] {
        const double progress = length.count() > 0 ? static_cast<double>((scheduler_.now() - start).count()) /
                                                         static_cast<double>(length.count())
                                                   : 1.0;
        if (progress < 1) {
            setAlpha(from + (target - from) * progress);
            return;
        }
        setAlpha(target);
        fade_.cancel();
        if (orderOutAtEnd && window_) window_->hide();
    });
}

// MARK: Shared controller

namespace Tooltips {
namespace {

struct Shared {
    std::unique_ptr<QtScheduler> ownScheduler;
    std::unique_ptr<TooltipPanel> panel;
    std::unique_ptr<TooltipWindowController> controller;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

} // namespace

void install(Scheduler& scheduler) {
    Shared& s = shared();
    s.controller.reset();
    s.panel = std::make_unique<TooltipPanel>(scheduler);
    s.controller = std::make_unique<TooltipWindowController>(scheduler, *s.panel);
}

void uninstall() {
    Shared& s = shared();
    s.controller.reset();
    s.panel.reset();
    s.ownScheduler.reset();
}

TooltipWindowController& controller() {
    Shared& s = shared();
    if (!s.controller) {
        s.ownScheduler = std::make_unique<QtScheduler>();
        install(*s.ownScheduler);
    }
    return *s.controller;
}

TooltipPanel& panel() {
    controller();
    return *shared().panel;
}

// The controller only when one exists, for widgets going away during shutdown.
TooltipWindowController* existingController() { return shared().controller.get(); }

} // namespace Tooltips

// MARK: Modifier

namespace {

constexpr const char* hoverName = "lorvoTooltipHover";

// What a widget with a tooltip holds: its title, its reference and the anchor
// the reference points at. Follows the pointer over the widget.
class TooltipHover final : public QObject {
public:
    explicit TooltipHover(QWidget& widget)
        : QObject(&widget), anchor_(std::make_shared<WidgetTooltipAnchor>(widget)),
          reference_(std::make_shared<TooltipReference>()) {
        setObjectName(QString::fromLatin1(hoverName));
        reference_->view = anchor_;
        widget.installEventFilter(this);
    }
    ~TooltipHover() override { end(); }

    std::optional<std::string> title;
    const std::shared_ptr<TooltipReference>& reference() const { return reference_; }

    // Takes the bubble away when it belongs to this widget: used when the
    // widget loses its title or goes, so that no bubble is left behind.
    void end() {
        if (auto* controller = Tooltips::existingController()) controller->hide(reference_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || !title) return false;
        switch (event->type()) {
        case QEvent::Enter: Tooltips::controller().show(*title, reference_); break;
        case QEvent::Leave:
        case QEvent::Hide: Tooltips::controller().hide(reference_); break;
        // The bubble stands in for the desktop's own tooltip.
        case QEvent::ToolTip: return true;
        default: break;
        }
        return false;
    }

private:
    std::shared_ptr<WidgetTooltipAnchor> anchor_;
    std::shared_ptr<TooltipReference> reference_;
};

TooltipHover* hoverOf(const QWidget& widget) {
    return static_cast<TooltipHover*>(
        widget.findChild<QObject*>(QString::fromLatin1(hoverName), Qt::FindDirectChildrenOnly));
}

} // namespace

void TooltipModifier::set(QWidget& widget, std::optional<std::string> title) {
    TooltipHover* hover = hoverOf(widget);
    if (!hover && title) hover = new TooltipHover(widget);
    widget.setAccessibleDescription(title ? QString::fromStdString(*title) : QString());
    if (!hover) return;
    const bool removed = hover->title && !title;
    hover->title = std::move(title);
    if (removed) hover->end();
}

std::optional<std::string> TooltipModifier::title(const QWidget& widget) {
    const TooltipHover* hover = hoverOf(widget);
    return hover ? hover->title : std::nullopt;
}

std::shared_ptr<TooltipReference> TooltipModifier::reference(const QWidget& widget) {
    const TooltipHover* hover = hoverOf(widget);
    return hover ? hover->reference() : nullptr;
}

} // namespace lorvo
