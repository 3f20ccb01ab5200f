// SPDX-License-Identifier: MIT
#include "ui/kit/Buttons.h"

#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ReduceMotion.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <cmath>

namespace lorvo {
namespace {

using ControlPainting::ceilInt;
using ControlPainting::color;

// Draws two button looks and animates them: a filled button whose fill follows a hover amount, and
// a proxy style that paints a push button as a capsule. For the capsule, polish attaches a named
// transition object to the button, the button's pressed and released signals drive it, and
// drawControl reads its value at each paint to scale the shape. One style instance per prominence
// serves many buttons, so what belongs to a single button lives in that child object and not in
// the style.
QFont fontOf(const FontToken& token) { return KitStyle::font(token); }

// The transition has no pointer kept anywhere; this object name is the only way back to it, so
// polish and the lookup must share it.
constexpr const char* pressName = "lorvoRoundedActionPress";

// Null for a null button and for one without a transition, so callers must test the result. The
// static cast relies on polish giving this name to nothing but a ControlTransition.
ControlTransition* pressTransition(const QWidget* button) {
    if (!button) return nullptr;
    return static_cast<ControlTransition*>(
        button->findChild<QObject*>(QString::fromLatin1(pressName), Qt::FindDirectChildrenOnly));
}

} // namespace

// MARK: PrimaryButton

PrimaryButton::PrimaryButton(const std::string& title, QWidget* parent) : QAbstractButton(parent) {
    hover_ = new HoverTracker(*this, Motion::hover.duration);
    setText(QString::fromStdString(title));
    setFont(fontOf(primaryButtonLook(false).font));
    // A mouse click does not move the focus here, so clicking alone does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A title 80 points wide asks for 80 + 2 * 14 = 108 by 32.
QSize PrimaryButton::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {ceilInt(textWidth + 2 * PrimaryButtonLook::horizontalMargin), ceilInt(PrimaryButtonLook::height)};
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    const PrimaryButtonLook resting = primaryButtonLook(false);
    const PrimaryButtonLook hovered = primaryButtonLook(true);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill keeps its fixed height and is centred when a layout makes the widget taller: at 40
    // high it starts at y = 4.
    const QRectF rect(0, (height() - PrimaryButtonLook::height) / 2, width(), PrimaryButtonLook::height);
    ControlPainting::fill(painter, rect, PrimaryButtonLook::cornerRadius,
                          ControlPainting::mix(color(resting.fill), color(hovered.fill), hover_->amount()));
    painter.setPen(color(resting.ink));
    painter.setFont(font());
    const QRectF textRect =
        rect.adjusted(PrimaryButtonLook::horizontalMargin, 0, -PrimaryButtonLook::horizontalMargin, 0);
    // Matters when the widget is given less width than its size hint; the title then ends in an
    // ellipsis inside the margins.
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    if (hasFocus())
        ControlPainting::strokeInside(painter, rect, PrimaryButtonLook::cornerRadius, {use(Palette::accent), 2});
}

// MARK: QuietButton

QuietButton::QuietButton(const std::string& title, QWidget* parent)
    : QPushButton(QString::fromStdString(title), parent) {
    // The desktop's own push button is plain and cramped beside the kit's:
    // the bordered look here is the kit's capsule, in the body font.
    RoundedActionStyle::apply(*this, false);
    setFont(fontOf(TypeScale::body));
}

// MARK: RoundedActionStyle

RoundedActionStyle::RoundedActionStyle(bool prominent)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), prominent_(prominent) {}

// Slot 0 holds the plain style and slot 1 the prominent one, each made on first use. The
// application deletes them as their parent, and QPointer then reads null, so no stale pointer is
// handed out.
RoundedActionStyle& RoundedActionStyle::shared(bool prominent) {
    static QPointer<RoundedActionStyle> styles[2];
    QPointer<RoundedActionStyle>& style = styles[prominent ? 1 : 0];
    if (!style) {
        style = new RoundedActionStyle(prominent);
        // Gone with the application, after every button.
        style->setParent(QCoreApplication::instance());
    }
    return *style;
}

// QWidget::setStyle does not take ownership, which is what lets many buttons point at one
// instance.
void RoundedActionStyle::apply(QPushButton& button, bool prominent) { button.setStyle(&shared(prominent)); }

void RoundedActionStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    auto* button = qobject_cast<QPushButton*>(widget);
    // Polishing can happen more than once. An existing transition means the signals are already
    // connected, and a second pair would start every press twice.
    if (!button || pressTransition(button)) return;
    button->setFont(fontOf(TypeScale::label));
    // A button that is already held down starts at 1, so it is drawn shrunk without waiting for a
    // signal.
    auto* press = new ControlTransition(*button, button->isDown() ? 1 : 0);
    press->setObjectName(QString::fromLatin1(pressName));
    // The pressed state is the button's; the style only follows it, read at each change.
    connect(button, &QAbstractButton::pressed, press, [button, press] {
        // Prominence is passed as false because neither value read from this look depends on it.
        const RoundedActionLook look = roundedActionLook({false, button->isEnabled(), true, ReduceMotion::isOn()});
        if (look.reactsToPress) press->moveTo(1, look.pressAnimation);
    });
    // The transition is the context object of both connections, so deleting it also disconnects
    // them and the captured pointers are not used afterwards.
    connect(button, &QAbstractButton::released, press, [press] {
        // Release goes back to 0 without asking whether the button is enabled, so one disabled
        // while held does not stay shrunk.
        press->moveTo(0, roundedActionLook({false, true, false, ReduceMotion::isOn()}).pressAnimation);
    });
}

// Removing the transition lets a later polish install a fresh one, since polish stops when it
// finds one. Deleting null is harmless for widgets that never had any.
void RoundedActionStyle::unpolish(QWidget* widget) {
    delete pressTransition(widget);
    QProxyStyle::unpolish(widget);
}

double RoundedActionStyle::pressAmount(const QWidget* button) {
    const ControlTransition* press = pressTransition(button);
    return press ? press->value() : 0.0;
}

// Gives an end state, with scale 1 or 0.97, not the scale in the middle of an animation. A null
// button counts as enabled.
RoundedActionLook RoundedActionStyle::look(const QWidget* button, bool pressed) const {
    return roundedActionLook({prominent_, button ? button->isEnabled() : true, pressed, ReduceMotion::isOn()});
}

void RoundedActionStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* buttonOption = qstyleoption_cast<const QStyleOptionButton*>(option);
    // CE_PushButton stands for the whole button, bevel and label together, so nothing is left for
    // the base style to draw in that case.
    if (element != CE_PushButton || !buttonOption) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    RoundedActionLook rest = roundedActionLook({prominent_, enabled, false, ReduceMotion::isOn()});
    const RoundedActionLook down = roundedActionLook({prominent_, enabled, true, ReduceMotion::isOn()});
    // A disabled button is drawn at rest even if its transition has not yet run back to 0.
    const double amount = enabled ? pressAmount(widget) : 0.0;
    // Halfway through a press this is 1 + (0.97 - 1) * 0.5 = 0.985.
    const double scale = rest.scale + (down.scale - rest.scale) * amount;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's own opacity, so a fade set by the caller still applies.
    painter->setOpacity(painter->opacity() * rest.opacity);
    const QRectF full(option->rect);
    const QRectF capsule(full.left(), full.center().y() - RoundedActionLook::height / 2, full.width(),
                         RoundedActionLook::height);
    // Moving the centre to the origin, scaling and moving back shrinks the capsule around its
    // middle; scaling alone would also pull it towards the painter's origin.
    painter->translate(capsule.center());
    painter->scale(scale, scale);
    painter->translate(-capsule.center());
    const double radius = capsule.height() / 2;
    ControlPainting::fill(*painter, capsule, radius, color(rest.fill));
    ControlPainting::strokeInside(*painter, capsule, radius, rest.border);
    const QFont font = widget ? widget->font() : fontOf(rest.font);
    const QRectF textRect =
        capsule.adjusted(RoundedActionLook::horizontalMargin, 0, -RoundedActionLook::horizontalMargin, 0);
    painter->setFont(font);
    painter->setPen(color(rest.ink));
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                      QFontMetricsF(font).elidedText(buttonOption->text, Qt::ElideRight, textRect.width()));
    // The second flag limits the ring to focus that arrived by keyboard, so a clicked button shows
    // none.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        ControlPainting::strokeInside(*painter, capsule, radius, {use(Palette::accent), 2});
    painter->restore();
}

QSize RoundedActionStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                           const QWidget* widget) const {
    if (type != CT_PushButton) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* buttonOption = qstyleoption_cast<const QStyleOptionButton*>(option);
    // The text's exact width, so a long title widens the button and is never cut.
    double text = size.width();
    if (buttonOption) {
        // The same choice of font as in drawControl, so the measured width matches the text that
        // is drawn.
        const QFont font = widget ? widget->font() : fontOf(TypeScale::label);
        text = QFontMetricsF(font).horizontalAdvance(buttonOption->text);
    }
    return {ceilInt(text + 2 * RoundedActionLook::horizontalMargin), ceilInt(RoundedActionLook::height)};
}

int RoundedActionStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // The capsule does not move its label while pressed; it shrinks as a whole.
    if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace lorvo
