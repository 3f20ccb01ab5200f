// SPDX-License-Identifier: MIT
#include "history/HistoryRowButton.h"

#include "history/HistoryMainColumn.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lorvo {

namespace {

using Look = HistoryRowLook;

// Draws one row of the version list and sizes it by its wrapped subtitle. setRow stores the data,
// and geometry() works out the places of symbol, title and subtitle for a given width. Both
// heightForWidth and paintEvent use geometry(), so the space asked for matches what is drawn.
// Arrow keys and focus are passed on through onMove and onFocus, and the row changes no selection
// by itself.
QFont titleFont() { return KitStyle::font(Look::titleSize, FontWeight::medium); }
QFont subtitleFont() { return KitStyle::font(Look::subtitleSize, FontWeight::regular); }

constexpr int wrapFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// Tells assistive technology which row is the selected one.
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(HistoryRowButton* row) : QAccessibleWidget(row, QAccessible::Button), row_(row) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row_->row().isSelected;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return QString::fromStdString(row_->row().title);
        if (kind == QAccessible::Description) return QString::fromStdString(row_->row().subtitle);
        return QAccessibleWidget::text(kind);
    }

private:
    HistoryRowButton* row_;
};

QAccessibleInterface* rowAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("lorvo::HistoryRowButton") || !object->isWidgetType()) return nullptr;
    auto* row = dynamic_cast<HistoryRowButton*>(object);
    return row ? new RowAccessible(row) : nullptr;
}

} // namespace

HistoryRowButton::HistoryRowButton(QWidget* parent) : QAbstractButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(rowAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("lorvo::HistoryRowButton"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QSizePolicy policy = sizePolicy();
    // The flag has no place in the two-argument call above, so it is set on a copy of the policy
    // and stored again.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HistoryRowButton::setRow(const HistoryRow& row) {
    // Compared before row_ is overwritten. A change of selection or focus alone needs a repaint
    // but no new layout.
    const bool resized = row.title != row_.title || row.subtitle != row_.subtitle;
    row_ = row;
    setText(QString::fromStdString(row.title));
    setToolTip(plainToolTip(row.tooltip));
    if (resized) updateGeometry();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // In this event a set flag names the state that changed, not its new value.
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

HistoryRowButton::Geometry HistoryRowButton::geometry(double width) const {
    Geometry g;
    const double textLeft = Look::horizontalInset + Look::symbolFrameWidth + Look::spacing;
    // Kept at 1 or more, so that a row narrower than its insets still gives the text a usable
    // rectangle.
    const double textWidth = std::max(1.0, width - textLeft - Look::horizontalInset);
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const double titleHeight = titleMetrics.height();
    // The height of 100000 is in effect no limit, so only the width wraps the text. The flags have
    // to be those paintEvent draws with, or the lines would break elsewhere than measured.
    const QRectF subtitleBounds =
        subtitleMetrics.boundingRect(QRectF(0, 0, textWidth, 100000), wrapFlags, QString::fromStdString(row_.subtitle));
    const double top = Look::verticalInset;
    g.title = QRectF(textLeft, top, textWidth, titleHeight);
    g.subtitle = QRectF(textLeft, top + titleHeight + Look::textSpacing, textWidth, std::ceil(subtitleBounds.height()));
    const double symbolHeight = QFontMetricsF(KitStyle::font(Look::symbolSize, FontWeight::regular)).height();
    g.symbol = QRectF(Look::horizontalInset, top + Look::symbolTopInset, Look::symbolFrameWidth, symbolHeight);
    // The lower of the two ends decides, since a short subtitle may end above the symbol.
    const double content = std::max(g.subtitle.bottom(), g.symbol.bottom());
    // Rounded up, because heightForWidth cuts the value to an int and would otherwise lose a
    // fraction of the last line.
    g.height = std::ceil(content + Look::verticalInset);
    return g;
}

int HistoryRowButton::heightForWidth(int width) const { return static_cast<int>(geometry(width).height); }

// Only a starting size: the height belongs to this width, and a layout that gives another width
// asks heightForWidth again.
QSize HistoryRowButton::sizeHint() const {
    const int width = 196;
    return {width, heightForWidth(width)};
}

QSize HistoryRowButton::minimumSizeHint() const { return {60, heightForWidth(60)}; }

void HistoryRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HistoryRowLook look = HistoryRowLook::of(row_.isSelected, row_.isFocused);
    const QRectF bounds = QRectF(rect());
    if (!look.fill.isClear()) {
        QPainterPath background;
        background.addRoundedRect(bounds, Look::cornerRadius, Look::cornerRadius);
        painter.fillPath(background, ControlPainting::color(look.fill));
    }
    const Geometry g = geometry(width());
    SymbolImages::paint(painter, g.symbol, row_.symbol, Look::symbolSize, ControlPainting::color(look.symbolTint));

    painter.setFont(titleFont());
    painter.setPen(KitStyle::color(Palette::ink));
    const QFontMetricsF titleMetrics(titleFont());
    // The title has one line and is elided, while the subtitle below wraps; that is why only the
    // subtitle's height depends on the width.
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(QString::fromStdString(row_.title), Qt::ElideRight, g.title.width()));
    painter.setFont(subtitleFont());
    painter.setPen(KitStyle::color(Palette::inkSecondary));
    painter.drawText(g.subtitle, wrapFlags, QString::fromStdString(row_.subtitle));

    if (!look.ring.color.isClear()) {
        // Stroked along the inside of the outline.
        const double inset = look.ring.width / 2;
        QPen pen(ControlPainting::color(look.ring.color), look.ring.width);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), Look::cornerRadius - inset,
                                Look::cornerRadius - inset);
    }
}

void HistoryRowButton::keyPressEvent(QKeyEvent* event) {
    using Direction = ProfileHistoryBrowser::MoveDirection;
    // Some platforms report arrow keys with the keypad modifier, so it counts as none. Arrows with
    // Shift, Control or another modifier go to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            if (onMove) onMove(event->key() == Qt::Key_Up ? Direction::up : Direction::down);
            // Accepted even without a handler. The base class would move the focus between
            // neighbouring buttons, past the browser.
            event->accept();
            return;
        }
    }
    QAbstractButton::keyPressEvent(event);
}

void HistoryRowButton::focusInEvent(QFocusEvent* event) {
    // Runs for focus of every origin, a click, Tab or a setFocus call from
    // HistorySidebar::refresh, so onFocus has to cope with a row that is already the focused one.
    QAbstractButton::focusInEvent(event);
    if (onFocus) onFocus();
}

} // namespace lorvo
