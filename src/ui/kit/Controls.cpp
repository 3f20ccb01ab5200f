// SPDX-License-Identifier: MIT
#include "ui/kit/Controls.h"

#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TooltipWidgets.h"
#include "ui/kit/ViewText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

// The kit's images are in a static library: their registration has to be asked for.
static void registerKitAssets() { Q_INIT_RESOURCE(kit); }

namespace lorvo {
namespace {

using ControlPainting::ceilInt;
using ControlPainting::color;
using ControlPainting::mix;

// Measures the same viewText() conversion that drawLine() paints, so the layout and the drawn text
// agree. The result is fractional; size hints round it up with ceilInt().
double textWidth(const QFont& font, const std::string& text) {
    return QFontMetricsF(font).horizontalAdvance(viewText(text));
}

// One line of text, cut at its end to `rect`'s width, vertically centred in it.
void drawLine(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& ink, const std::string& text,
              Qt::Alignment horizontal = Qt::AlignLeft) {
    // Callers may pass a width of zero or less when other content has used up the room, and then
    // nothing is drawn.
    if (rect.width() <= 0) return;
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(viewText(text), Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    painter.restore();
}

// Places a child view at `x`, at its preferred size (no taller than the row), vertically centred.
void placeChild(QWidget* child, double x, int rowHeight) {
    if (!child) return;
    // A plain QWidget without a layout hints -1 by -1, which is raised to 0 by 0 here. The top
    // edge uses whole-number division: a child 15 high in a row of 28 sits at 6.
    const QSize hint = child->sizeHint().expandedTo(QSize(0, 0));
    const int h = std::min(hint.height(), rowHeight);
    child->setGeometry(static_cast<int>(std::lround(x)), (rowHeight - h) / 2, hint.width(), h);
}

// Null and negative hints both count as 0, matching what placeChild() does with them, so the slots
// are computed for the width the child really gets.
int childWidth(const QWidget* child) { return child ? std::max(0, child->sizeHint().width()) : 0; }

// The ink a row gives its child views, as their text colour.
void setInk(QWidget& widget, const QColor& ink) {
    // Starts from the widget's present palette so its other roles survive. Qt passes the changed
    // roles on to child widgets, which is how PlusSymbol gets its colour.
    QPalette palette = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) palette.setColor(role, ink);
    widget.setPalette(palette);
}

// A disabled row fades with its child views.
void setFaded(QWidget& widget, double opacity) {
    if (opacity >= 1) {
        // Qt deletes the installed effect when another, or null, takes its place, so no pointer to
        // it may be kept.
        widget.setGraphicsEffect(nullptr);
        return;
    }
    // Repeated refreshes change the opacity of the effect already there. A new effect belongs to
    // the widget once it is installed.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// A sidebar row as assistive technology sees it: a button, selected when the row is.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::Button), row_(row) {}

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.selectable = true;
        result.selected = row_->isSelected();
        return result;
    }
    QString text(QAccessible::Text kind) const override {
        // An accessible name set on the row wins; the title stands in when there is none.
        if (kind == QAccessible::Name && row_->accessibleName().isEmpty()) return viewText(row_->title());
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    // Pressing goes through click(), so it emits the same signals as a mouse click and does
    // nothing on a disabled row. Other actions go to the base class.
    void doAction(const QString& name) override {
        if (name == pressAction())
            row_->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    SidebarRow* row_;
};

// The cast also matches subclasses, so a SidebarAddRow gets this interface too.
QAccessibleInterface* sidebarRowFactory(const QString&, QObject* object) {
    if (auto* row = qobject_cast<SidebarRow*>(object)) return new SidebarRowAccessible(row);
    return nullptr;
}

// Reduced motion gives 0, which ControlTransition::moveTo() takes as a move at once.
double pressDuration(const AnimationToken& token) { return ReduceMotion::isOn() ? 0.0 : token.duration; }

} // namespace

// MARK: AppSwitch

AppSwitch::AppSwitch(const std::string& label, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(viewText(label));
    setAccessibleName(viewText(label));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    // Starts at 0 to match a new button, which is unchecked.
    knob_ = new ControlTransition(*this, 0);
}

// The 4 extra pixels leave 2 on either side of the track for the focus ring drawn in paintEvent().
QSize AppSwitch::sizeHint() const { return {ceilInt(SwitchLook::width) + 4, ceilInt(SwitchLook::height) + 4}; }

// Qt calls this for setChecked(), but not when that call comes from within nextCheckState(). Both
// hooks are therefore overridden, so the knob follows changes from code and from clicks.
void AppSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    moveKnob();
}

void AppSwitch::nextCheckState() {
    // The base class changes the state first, since moveKnob() reads isChecked() to find its
    // target.
    QAbstractButton::nextCheckState();
    moveKnob();
}

void AppSwitch::moveKnob() {
    // A switch that is not on screen yet appears in its state, not sliding into it.
    knob_->moveTo(isChecked() ? 1 : 0, isVisible() ? pressDuration(Motion::highlight) : 0);
}

void AppSwitch::paintEvent(QPaintEvent*) {
    // Both end looks are fetched, and the knob's position blends between them, so colours and knob
    // move together during a slide.
    const SwitchLook on = appSwitchLook(true, isEnabled());
    const SwitchLook off = appSwitchLook(false, isEnabled());
    const double amount = knob_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - SwitchLook::width) / 2, (height() - SwitchLook::height) / 2, SwitchLook::width,
                       SwitchLook::height);
    const double radius = SwitchLook::height / 2;
    painter.setOpacity(on.opacity);
    ControlPainting::fill(painter, track, radius, mix(color(off.track), color(on.track), amount));
    if (amount < 1) {
        StrokeUse border = off.trackBorder;
        // The border fades as the switch turns on: at an amount of 0.25 it keeps three quarters of
        // its opacity, and at 1 it is skipped.
        border.color.opacity *= 1 - amount;
        ControlPainting::strokeInside(painter, track, radius, border);
    }
    // The knob fills the track's height less the inset above and below, and travels what is left
    // of the width. With a track of 40 by 24 and an inset of 2, the knob is 20 wide and travels
    // 16, so halfway its left edge is 10 from the track's.
    const double knob = SwitchLook::height - 2 * SwitchLook::knobInset;
    const double travel = SwitchLook::width - 2 * SwitchLook::knobInset - knob;
    const QRectF knobRect(track.left() + SwitchLook::knobInset + travel * amount, track.top() + SwitchLook::knobInset,
                          knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(color(off.knob), color(on.knob), amount));
    painter.drawEllipse(knobRect);
    if (hasFocus()) {
        // The ring is drawn at full opacity whatever the look's opacity. Growing the track by 2
        // and stroking 2 inside that puts the ring just outside the track's edge, with the radius
        // grown to match.
        painter.setOpacity(1);
        ControlPainting::strokeInside(painter, track.adjusted(-2, -2, 2, 2), radius + 2, {use(Palette::accent), 2});
    }
}

// MARK: AppSlider

AppSlider::AppSlider(const std::string& label, double lower, double upper, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), steps_(lower, upper, step) {
    // The slider itself counts whole steps from 0, and steps_ converts between positions and the
    // doubles that callers use.
    setRange(0, steps_.count());
    setSingleStep(1);
    // A page is a tenth of the steps, in whole steps and at least one: 25 steps give 2, and 5
    // steps give 1.
    setPageStep(std::max(1, steps_.count() / 10));
    setAccessibleName(viewText(label));
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QSlider::valueChanged, this,
            [this](int position) { emit doubleValueChanged(steps_.value(position)); });
}

// The value becomes a step position, and QSlider signals only when that position changes. A double
// that falls on the current position therefore emits nothing, and doubleValueChanged carries the
// step's value, not the one passed in.
void AppSlider::setDoubleValue(double value) { setValue(steps_.position(value)); }

QSize AppSlider::sizeHint() const { return {160, ceilInt(SliderLook::height) + 4}; }

void AppSlider::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The knob goes where the style's handle is, so that clicks and drags meet it.
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const SliderLook look = appSliderLook(isEnabled());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const double midY = height() / 2.0;
    // QRect::center() returns a whole pixel, and the half moves to the middle of it: a handle 21
    // wide at 0 has its centre pixel at 10 and the knob at 10.5.
    const double knobX = handle.center().x() + 0.5;
    // The track stops short of the groove by the knob's radius less 2 at both ends. With a knob of
    // 20 in a groove of 200, it runs from 8 to 192.
    const QRectF track(groove.left() + SliderLook::knobDiameter / 2 - 2, midY - SliderLook::trackHeight / 2,
                       groove.width() - SliderLook::knobDiameter + 4, SliderLook::trackHeight);
    const double radius = SliderLook::trackHeight / 2;
    ControlPainting::fill(painter, track, radius, color(look.emptyTrack));
    QRectF filled = track;
    // The knob's centre can lie beyond the track's ends, so the filled part is held within them.
    filled.setRight(std::clamp(knobX, track.left(), track.right()));
    ControlPainting::fill(painter, filled, radius, color(look.filledTrack));
    const double d = SliderLook::knobDiameter;
    const QRectF knob(knobX - d / 2, midY - d / 2, d, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(look.knob));
    painter.drawEllipse(knob);
    ControlPainting::strokeInside(painter, knob, d / 2, look.knobBorder);
    if (hasFocus()) {
        painter.setOpacity(1);
        ControlPainting::strokeInside(painter, knob.adjusted(-2, -2, 2, 2), d / 2 + 2, {use(Palette::accent), 2});
    }
}

// MARK: SidebarRow

SidebarRow::SidebarRow(std::string title, QWidget* leading, QWidget* trailing, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), leading_(leading), trailing_(trailing) {
    // Each time: the list of factories is emptied with the application object (tests make several).
    QAccessible::installFactory(sidebarRowFactory);
    // Must exist before refresh() runs below, because state() dereferences it.
    hover_ = new HoverTracker(*this, Motion::hover.duration);
    // Parenting gives the row ownership of both child views; either may be null.
    if (leading_) leading_->setParent(this);
    if (trailing_) trailing_->setParent(this);
    // Clicks reach the row: its whole rectangle is the target.
    for (QWidget* child : {leading_, trailing_})
        if (child) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(viewText(title_));
    refresh();
}

void SidebarRow::setTitle(const std::string& title) {
    title_ = title;
    setText(viewText(title_));
    refresh();
}

void SidebarRow::setSelected(bool selected) {
    // Leaving early keeps assistive technology from being told of a change that did not happen.
    if (selected_ == selected) return;
    selected_ = selected;
    refresh();
    // The flag names which state changed, not its new value. A reader then asks the interface,
    // which calls isSelected(), so selected_ has to be updated before the event goes out.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SidebarRow::setMuted(bool muted) {
    muted_ = muted;
    refresh();
}

void SidebarRow::setDestructive(bool destructive) {
    destructive_ = destructive;
    refresh();
}

void SidebarRow::setRowHeight(double height) {
    height_ = height;
    refresh();
}

void SidebarRow::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    // The radius affects painting alone, so no new layout is needed.
    update();
}

SidebarRowState SidebarRow::state() const {
    // The values are matched by position, so their order must follow the fields of
    // SidebarRowState.
    return {selected_, muted_, destructive_, isEnabled(), hover_->hovering(), hasFocus()};
}

RowSlots SidebarRow::parts() const {
    QFont font = KitStyle::font(TypeScale::body);
    // This weight has to agree with the one refresh() takes from the look, or the title would be
    // measured in one weight and drawn in another.
    font.setWeight(selected_ ? QFont::Medium : QFont::Normal);
    return sidebarRowSlots(width(), childWidth(leading_), textWidth(font, title_), childWidth(trailing_));
}

QRectF SidebarRow::titleRect() const {
    const RowSlots s = parts();
    return {s.titleX, 0, s.titleWidth, static_cast<double>(height())};
}

// Brings the font, ink, tooltip, height, opacity and child positions in line with the current
// state; setters that change more than the corners end here. The height is fixed before the
// children are placed because placeChild() centres them by height().
void SidebarRow::refresh() {
    const SidebarRowLook rowLook = look();
    QFont font = KitStyle::font(TypeScale::body);
    font.setWeight(rowLook.titleWeight == FontWeight::medium ? QFont::Medium : QFont::Normal);
    setFont(font);
    setInk(*this, color(rowLook.ink));
    setToolTip(ControlPainting::plainToolTip(title_));
    setFixedHeight(ceilInt(height_));
    setFaded(*this, rowLook.opacity);
    const RowSlots s = parts();
    placeChild(leading_, s.leadingX, height());
    placeChild(trailing_, s.trailingX, height());
    updateGeometry();
    update();
}

// Adds the fixed parts to the title's full width. Supposing a title that starts at 31, a spacing
// of 8, a minimum gap of 4, a margin of 8 and a trailing view 20 wide, the fixed part is 31 + 8 +
// 4 + 28 + 8 = 79. Without a trailing view, its 28 drop out.
QSize SidebarRow::sizeHint() const {
    const RowSlots s = sidebarRowSlots(0, childWidth(leading_), 0, childWidth(trailing_));
    const double title = textWidth(font(), title_);
    // Everything but the title fits in a row of width 0 less the (negative) room left for it.
    const double fixed = s.titleX + SidebarRowLook::spacing + SidebarRowLook::minimumGap +
                         (trailing_ ? SidebarRowLook::spacing + childWidth(trailing_) : 0) +
                         SidebarRowLook::horizontalMargin;
    return {ceilInt(fixed + title), ceilInt(height_)};
}

QSize SidebarRow::minimumSizeHint() const {
    // Takes the title's width back out: the title can be cut down to nothing, while the child
    // views keep their widths.
    return {sizeHint().width() - ceilInt(textWidth(font(), title_)), ceilInt(height_)};
}

void SidebarRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // A new width can move the slots, so the children are placed again; font, ink and height do
    // not depend on the width.
    const RowSlots s = parts();
    placeChild(leading_, s.leadingX, height());
    placeChild(trailing_, s.trailingX, height());
}

void SidebarRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Reacting to just this event matters: refresh() sets the font and palette, which send change
    // events back here, and answering those would recurse.
    if (event->type() == QEvent::EnabledChange) refresh();
}

void SidebarRow::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // The ring follows hasFocus() through state(), so a repaint is enough.
    update();
}

void SidebarRow::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void SidebarRow::paintEvent(QPaintEvent*) {
    // Builds two states that differ in hovering alone, so hover_->amount() can fade the fill
    // between them. Border, ink and focus ring come from the resting look.
    SidebarRowState resting = state();
    resting.isHovering = false;
    SidebarRowState hovered = resting;
    hovered.isHovering = true;
    const SidebarRowLook rowLook = sidebarRowLook(resting);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(0, 0, width(), height());
    ControlPainting::fill(painter, rect, cornerRadius_,
                          mix(color(rowLook.fill), color(sidebarRowLook(hovered).fill), hover_->amount()));
    ControlPainting::strokeInside(painter, rect, cornerRadius_, rowLook.border);
    drawLine(painter, titleRect(), font(), color(rowLook.ink), title_);
    // Drawn last, so that the ring lies over the border and the title.
    ControlPainting::strokeInside(painter, rect, cornerRadius_, rowLook.focusRing);
}

// MARK: SidebarAddRow

namespace {

// The add row's plus: the symbol at 10 points semibold in a frame 15 wide, in the row's ink.
class PlusSymbol final : public QWidget {
public:
    // The row's title already says what the plus stands for, so the symbol is kept from assistive
    // technology.
    PlusSymbol() { ControlPainting::hideFromAccessibility(*this); }
    QSize sizeHint() const override { return {15, 15}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // WindowText is one of the roles setInk() writes on the row, so the plus changes colour
        // with the title.
        SymbolImages::paint(painter, QRectF(rect()), "plus", 10, palette().color(QPalette::WindowText));
    }
};

} // namespace

SidebarAddRow::SidebarAddRow(const std::string& title, std::optional<std::string> reason, QWidget* parent)
    : SidebarRow(title, new PlusSymbol(), nullptr, parent), reason_(std::move(reason)) {
    setMuted(true);
    setRowHeight(SidebarRowLook::standardHeight);
    setCornerRadius(SidebarRowLook::standardCornerRadius);
    // Comes after the setters above, whose refresh() makes the title the tooltip, so that the help
    // is applied last.
    refreshHelp();
}

void SidebarAddRow::setReason(std::optional<std::string> reason) {
    reason_ = std::move(reason);
    refreshHelp();
}

void SidebarAddRow::changeEvent(QEvent* event) {
    // The base class goes first for the same reason: its refresh() sets a tooltip from the title,
    // and the help follows it.
    SidebarRow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) refreshHelp();
}

void SidebarAddRow::refreshHelp() {
    // One result supplies both the tooltip and the accessible description, so what is shown and
    // what is read out stay in step when the reason or the enabled state changes.
    const SidebarAddRowHelp now = help();
    TooltipModifier::set(*this, now.tooltip);
    setAccessibleDescription(viewText(now.hint));
}

// MARK: FooterRow

FooterRow::FooterRow(std::string title, double height, QWidget* leading, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), height_(height), leading_(leading) {
    // The callback hands the leading view its new ink when hovering flips, since that view takes
    // its colour from the palette. The row's own fill and title are blended gradually in
    // paintEvent().
    hover_ = new HoverTracker(*this, Motion::hover.duration, [this](bool) { refresh(); });
    if (leading_) {
        leading_->setParent(this);
        leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setText(viewText(title_));
    // The font and height are set before refresh(), which measures the title with font() and
    // centres the leading view by height().
    setFont(KitStyle::font(TypeScale::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(ceilInt(height_));
    setFocusPolicy(Qt::TabFocus);
    refresh();
}

RowSlots FooterRow::parts() const { return footerRowSlots(width(), childWidth(leading_), textWidth(font(), title_)); }

void FooterRow::refresh() {
    setInk(*this, color(look().ink));
    placeChild(leading_, parts().leadingX, height());
    update();
}

QSize FooterRow::sizeHint() const {
    // Width 0 will do here because just the title's start is used; the title, a spacing and the
    // right margin are added to it.
    const RowSlots s = footerRowSlots(0, childWidth(leading_), 0);
    return {ceilInt(s.titleX + textWidth(font(), title_) + FooterRowLook::spacing + FooterRowLook::horizontalMargin),
            ceilInt(height_)};
}

QSize FooterRow::minimumSizeHint() const {
    // Keeps room up to the title's start and lets the title itself shrink away.
    return {ceilInt(footerRowSlots(0, childWidth(leading_), 0).titleX), ceilInt(height_)};
}

void FooterRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeChild(leading_, parts().leadingX, height());
}

void FooterRow::paintEvent(QPaintEvent*) {
    const FooterRowLook resting = footerRowLook(false);
    const FooterRowLook hovered = footerRowLook(true);
    const double amount = hover_->amount();
    QPainter painter(this);
    painter.fillRect(rect(), mix(color(resting.fill), color(hovered.fill), amount));
    const RowSlots s = parts();
    drawLine(painter, QRectF(s.titleX, 0, s.titleWidth, height()), font(),
             mix(color(resting.ink), color(hovered.ink), amount), title_);
    // The row is painted to its edges with square corners, so the ring has radius 0 and lies
    // inside them.
    if (hasFocus()) ControlPainting::strokeInside(painter, QRectF(rect()), 0, {use(Palette::accent), 2});
}

// MARK: SectionHeader

SectionHeader::SectionHeader(std::string title, std::optional<std::string> detail, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), detail_(std::move(detail)) {
    // The size hints and paintEvent() both read font(), so setting it once keeps measuring and
    // drawing alike.
    setFont(KitStyle::font(TypeScale::captionStrong));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(title_));
}

void SectionHeader::setDetail(std::optional<std::string> detail) {
    detail_ = std::move(detail);
    updateGeometry();
    update();
}

// Reserves the same margins and gap that paintEvent() takes away, so nothing is cut at this width.
// With a margin of 8, a spacing of 4, a title of 60 and a detail of 30, the sum is 16 + 60 + 8 +
// 30 = 114. Painting at 114 leaves the title 114 - 16 - 30 - 8 = 60.
QSize SectionHeader::sizeHint() const {
    double width = 2 * horizontalMargin + textWidth(font(), title_);
    if (detail_) width += 2 * spacing + textWidth(font(), *detail_);
    return {ceilInt(width), ceilInt(QFontMetricsF(font()).height())};
}

QSize SectionHeader::minimumSizeHint() const {
    return {ceilInt(2 * horizontalMargin), ceilInt(QFontMetricsF(font()).height())};
}

void SectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor ink = color(use(Palette::inkSecondary));
    const double inner = width() - 2 * horizontalMargin;
    double detailWidth = 0;
    if (detail_) {
        // The detail keeps its width; the title gives way.
        detailWidth = std::min(inner, textWidth(font(), *detail_));
        drawLine(painter, QRectF(width() - horizontalMargin - detailWidth, 0, detailWidth, height()), font(), ink,
                 *detail_, Qt::AlignRight);
    }
    const double titleRoom = detail_ ? inner - detailWidth - 2 * spacing : inner;
    // In a narrow header the remaining room can fall below zero; it is held at 0, and drawLine()
    // then draws no title.
    drawLine(painter, QRectF(horizontalMargin, 0, std::max(0.0, titleRoom), height()), font(), ink, title_);
}

// MARK: AppMark

namespace {

const QString markPath = QStringLiteral(":/lorvo/LorvoMark.svg");

} // namespace

AppMark::AppMark(double size, QWidget* parent) : QWidget(parent), size_(size) {
    // The static initialiser runs once, with the first mark, and so before any mark's paintEvent()
    // looks for the image. It calls a function outside the namespace because Q_INIT_RESOURCE may
    // not be used inside one.
    static const bool registered = (registerKitAssets(), true);
    (void)registered;
    setFixedSize(ceilInt(size_), ceilInt(size_));
    ControlPainting::hideFromAccessibility(*this);
}

bool AppMark::hasMark() { return QFile::exists(markPath); }

QSize AppMark::sizeHint() const { return {ceilInt(size_), ceilInt(size_)}; }

void AppMark::paintEvent(QPaintEvent*) {
    // Without the kit's image the application's window icon stands in, and if that is null too,
    // the widget stays empty.
    const QIcon icon = hasMark() ? QIcon(markPath) : QApplication::windowIcon();
    if (icon.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, size_, size_);
    // Asks for physical pixels so the mark stays sharp on scaled screens: a size of 20 at a ratio
    // of 1.5 needs 30.
    const int pixels = ceilInt(size_ * devicePixelRatioF());
    QPixmap pixmap = icon.pixmap(QSize(pixels, pixels));
    // QIcon may return a smaller pixmap than requested, so the whole of what came back is scaled
    // to the target, which is in logical units.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

// MARK: CycleChip

CycleChip::CycleChip(const std::string& symbol, std::optional<std::string> detail, bool isOn, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), detail_(std::move(detail)), on_(isOn) {
    // Starts in the given state, so the setState() call below finds its target already reached and
    // a new chip does not animate.
    onAmount_ = new ControlTransition(*this, on_ ? 1 : 0);
    hover_ = new HoverTracker(*this, [this](bool) { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setFont(KitStyle::font(TypeScale::label));
    // The detail was moved into detail_ above, so the member is passed; the by-value parameter
    // copies it before setState() assigns it back.
    setState(symbol, detail_, isOn);
}

void CycleChip::setState(const std::string& symbol, std::optional<std::string> detail, bool isOn) {
    symbol_ = symbol;
    detail_ = std::move(detail);
    on_ = isOn;
    // The chip paints its two parts itself. This joined text, such as "A 2" for symbol "A" and
    // detail "2", is what the button reports as its text.
    setText(viewText(detail_ ? symbol_ + " " + *detail_ : symbol_));
    onAmount_->moveTo(on_ ? 1 : 0, Motion::highlight.duration);
    updateGeometry();
    update();
}

QSize CycleChip::sizeHint() const {
    const QFont detailFont = KitStyle::font(TypeScale::captionStrong);
    double width = textWidth(font(), symbol_);
    if (detail_) width += CycleChipLook::spacing + textWidth(detailFont, *detail_);
    const double height = QFontMetricsF(font()).height() + 2 * CycleChipLook::verticalMargin;
    // A little room on either side, so the text never touches the rounded ends.
    return {ceilInt(width + 2 * CycleChipLook::cornerRadius / 2), ceilInt(height)};
}

void CycleChip::paintEvent(QPaintEvent*) {
    // Hovering chooses the pair of looks at once, while the on and off ends are blended by the
    // transition's value.
    const CycleChipLook off = cycleChipLook(false, hover_->hovering());
    const CycleChipLook onLook = cycleChipLook(true, hover_->hovering());
    const double amount = onAmount_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(0, 0, width(), height());
    ControlPainting::fill(painter, rect, CycleChipLook::cornerRadius, mix(color(off.fill), color(onLook.fill), amount));
    const QColor ink = mix(color(off.ink), color(onLook.ink), amount);
    const QFont detailFont = KitStyle::font(TypeScale::captionStrong);
    const double symbolWidth = textWidth(font(), symbol_);
    const double detailWidth = detail_ ? textWidth(detailFont, *detail_) : 0;
    const double total = symbolWidth + (detail_ ? CycleChipLook::spacing + detailWidth : 0);
    // Centred; when the chip is narrower than its content, the content starts at its edge and is cut.
    const double room = std::max(0.0, width() - CycleChipLook::cornerRadius);
    // With a radius of 6, a chip 100 wide and content of 40, the room is 94 and the content starts
    // at 30. At a width of 40 with content of 50, the room is 34, so the content starts at 3.
    const double startX = total <= room ? (width() - total) / 2 : CycleChipLook::cornerRadius / 2;
    const double symbolShown = std::min(symbolWidth, room);
    drawLine(painter, QRectF(startX, 0, symbolShown, height()), font(), ink, symbol_);
    if (detail_) {
        const double detailX = startX + symbolWidth + CycleChipLook::spacing;
        // The detail gets what is left before the right padding. In that chip of 40, a symbol of
        // 30 and a spacing of 4 put the detail at 37, which leaves 40 - 3 - 37 = 0, so drawLine()
        // skips it. A negative room is skipped as well.
        const double detailRoom = std::min(detailWidth, width() - CycleChipLook::cornerRadius / 2 - detailX);
        QColor detailInk = ink;
        // Multiplied rather than replaced, so an ink that is already translucent stays so.
        detailInk.setAlphaF(detailInk.alphaF() * static_cast<float>(off.detailOpacity));
        drawLine(painter, QRectF(detailX, 0, detailRoom, height()), detailFont, detailInk, *detail_);
    }
    if (hasFocus())
        ControlPainting::strokeInside(painter, rect, CycleChipLook::cornerRadius, {use(Palette::accent), 2});
}

} // namespace lorvo
