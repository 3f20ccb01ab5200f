// SPDX-License-Identifier: MIT
#include "history/HistoryChangeListView.h"

#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/AccessibleChildren.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace lorvo {

namespace {

using Row = HistoryChangeRow;

// Shows the browser's selected changes as rows in a single widget, with painting, hit testing,
// tooltips, keys and accessibility all working on row indexes. A refresh reads the kinds of the
// changes and lays out the row edges from them; the contents of a row are made only when something
// first asks for that row, and kept until the next refresh. Because rows are read from the
// browser's list by index, a refresh has to follow every change of that list. Mouse, keyboard and
// assistive technology all end in the same activation, which hands the change to the browser to
// inspect.
QFont captionFont() { return KitStyle::font(11, FontWeight::regular); }
QFont bodyFont() { return KitStyle::font(13, FontWeight::regular); }
QFont headlineFont() { return KitStyle::font(13, FontWeight::medium); }

double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

// Measures the text in the same form in which paintRow draws it, so a tooltip with the full text
// appears just where the drawn text was shortened.
bool isElided(const QFont& font, const std::string& text, double width) {
    return QFontMetricsF(font).horizontalAdvance(viewText(text)) > width;
}

// One row of the list, found by its index: a button for a key to inspect, else text.
class ChangeRowAccessible final : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    ChangeRowAccessible(HistoryChangeListView* list, std::size_t index)
        : AccessibleLeaf(list), list_(list), index_(index) {}

    // An interface can outlive its row: the guarded pointer turns null when the list is destroyed,
    // and a refresh may leave fewer rows than the index needs. The other methods check this before
    // they touch the list.
    bool isValid() const override { return list_ && index_ < list_->rowCount(); }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        if (kind == QAccessible::Name) return list_->accessibleText(index_);
        if (kind == QAccessible::Help && list_->row(index_).button) {
            return QString::fromUtf8(HistoryTexts::inspectTooltip.data(),
                                     static_cast<qsizetype>(HistoryTexts::inspectTooltip.size()));
        }
        return {};
    }
    QRect rect() const override {
        if (!isValid()) return {};
        // The row's edges may be fractions, so the rectangle grows to whole pixels before it is
        // moved to screen coordinates, which accessibility clients expect.
        const QRect local = list_->rowRect(index_).toAlignedRect();
        return {list_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override {
        return isValid() && list_->row(index_).button ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        if (isValid()) state.selected = list_->row(index_).inspected;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && isValid() && list_->row(index_).button)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Unknown action names are ignored. Activation checks the row's button again, so a press on a
    // plain text row does nothing.
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction()) list_->activate(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<HistoryChangeListView> list_;
    std::size_t index_;
};

// The list: a group whose children are its rows, made as they are asked for.
class ChangeListAccessible final : public QAccessibleWidget {
public:
    explicit ChangeListAccessible(HistoryChangeListView* list)
        : QAccessibleWidget(list, QAccessible::List),
          rows_([list](std::size_t index) { return new ChangeRowAccessible(list, index); }) {}

    int childCount() const override { return static_cast<int>(list()->rowCount()); }
    QAccessibleInterface* child(int index) const override {
        // The range is checked while the index is still signed; after the cast, -1 would be a huge
        // row number.
        return index < 0 || index >= childCount() ? nullptr : rows_.child(static_cast<std::size_t>(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return rows_.indexOf(child); }
    QAccessibleInterface* childAt(int x, int y) const override {
        const auto index = list()->rowAt(list()->mapFromGlobal(QPoint(x, y)));
        return index ? child(static_cast<int>(*index)) : nullptr;
    }

private:
    HistoryChangeListView* list() const { return static_cast<HistoryChangeListView*>(widget()); }
    AccessibleChildren rows_;
};

// Qt offers each object to the installed factories, so anything but this list must give null to
// leave it to the others. The object's real type decides, not the class name passed in.
QAccessibleInterface* accessibleChangeList(const QString&, QObject* object) {
    if (auto* list = dynamic_cast<HistoryChangeListView*>(object)) return new ChangeListAccessible(list);
    return nullptr;
}

} // namespace

HistoryChangeListView::HistoryChangeListView(ProfileHistoryBrowser& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    // The static runs its initializer once, so the factory is installed a single time however many
    // lists are made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleChangeList);
        return true;
    }();
    (void)installed;
    // Without tracking, move events would come only while a button is held, and the cursor could
    // not change on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The edges always hold one entry more than there are rows. The single 0 gives the size hints
    // a last edge to read before the first refresh.
    tops_ = {0};
}

void HistoryChangeListView::refresh() {
    const std::vector<ProfileHistoryChange>& changes = browser_.selectedChanges();
    std::vector<HistoryChangeKind> kinds;
    kinds.reserve(changes.size());
    for (const ProfileHistoryChange& change : changes) kinds.push_back(HistoryChangeRow::kindOf(change));
    // Every refresh may change a row's texts or its highlight: rows are made again when drawn.
    rows_.assign(changes.size(), std::nullopt);
    rowsMade_ = 0;
    // A press begun before the refresh is dropped, since its index may now stand for another
    // change.
    pressed_.reset();
    // Heights depend on the kinds alone, so equal kinds keep the layout and the focused row, for
    // example when only the highlight moved. Otherwise the edges are summed again: rows 50 and 40
    // high give 0, 50, 90, and the widget becomes 90 high.
    if (kinds != kinds_) {
        focused_.reset();
        kinds_ = std::move(kinds);
        tops_.assign(1, 0);
        tops_.reserve(kinds_.size() + 1);
        for (const HistoryChangeKind kind : kinds_) tops_.push_back(tops_.back() + rowHeight(kind));
        setFixedHeight(static_cast<int>(std::ceil(tops_.back())));
        updateGeometry();
    }
    update();
}

// Fills the cache on first use even though it is const, and counts the rows made. The reference
// holds until the next refresh empties the cache. An index past the end throws from at().
const HistoryChangeRow& HistoryChangeListView::row(std::size_t index) const {
    std::optional<HistoryChangeRow>& row = rows_.at(index);
    if (!row) {
        row = HistoryChangeRow::of(browser_, browser_.selectedChanges().at(index));
        ++rowsMade_;
    }
    return *row;
}

// Needs only the kind, so refresh can lay out the whole list without making a row. The sums must
// match the lines that textSpots places: three lines with two gaps for a key, two lines with one
// gap otherwise, and never less than the icon.
double HistoryChangeListView::rowHeight(HistoryChangeKind kind) const {
    const double text = kind == HistoryChangeKind::key
                            ? lineHeight(captionFont()) + 2 * lineHeight(bodyFont()) + 2 * Row::lineSpacing
                            : lineHeight(headlineFont()) + lineHeight(captionFont()) + Row::lineSpacing;
    return std::max(text, Row::iconSize) + 2 * Row::verticalPadding;
}

// The index must be that of an existing row: the next edge is read as its bottom, without a check.
QRectF HistoryChangeListView::rowRect(std::size_t index) const {
    return {0, tops_[index], static_cast<double>(width()), tops_[index + 1] - tops_[index]};
}

std::optional<std::size_t> HistoryChangeListView::rowAt(QPointF point) const {
    if (point.x() < 0 || point.x() >= width() || kinds_.empty()) return std::nullopt;
    // Finds the first edge below the point; the row is the one before it. With edges 0, 50, 90, a
    // y of 50 finds 90 and gives row 1, so a shared edge belongs to the lower row. A y of 90 or
    // more, or below 0, gives none.
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), point.y());
    if (after == tops_.begin() || after == tops_.end()) return std::nullopt;
    return static_cast<std::size_t>(after - tops_.begin() - 1);
}

QSize HistoryChangeListView::sizeHint() const { return {320, static_cast<int>(std::ceil(tops_.back()))}; }
QSize HistoryChangeListView::minimumSizeHint() const { return {120, static_cast<int>(std::ceil(tops_.back()))}; }

// The one place where text positions are worked out, used for both painting and tooltips. The
// order is fixed, as paintRow reads by position: location, now, after for a key; headline, detail
// otherwise. Widths stop at 0 when the widget is too narrow.
std::vector<HistoryChangeListView::TextSpot> HistoryChangeListView::textSpots(std::size_t index) const {
    const Row& row = this->row(index);
    const QRectF frame = rowRect(index);
    const double left = frame.left() + Row::horizontalPadding + Row::iconSize + Row::spacing;
    const double width = std::max(0.0, frame.right() - Row::horizontalPadding - left);
    double top = frame.top() + Row::verticalPadding;
    std::vector<TextSpot> spots;
    if (row.kind == HistoryChangeKind::key) {
        spots.push_back({{left, top, width, lineHeight(captionFont())}, row.location, captionFont()});
        top += lineHeight(captionFont()) + Row::lineSpacing;
        const double valueLeft = left + Row::valueLabelWidth + Row::valueSpacing;
        const double valueWidth = std::max(0.0, left + width - valueLeft);
        for (const std::string* value : {&row.now, &row.after}) {
            spots.push_back({{valueLeft, top, valueWidth, lineHeight(bodyFont())}, *value, bodyFont()});
            top += lineHeight(bodyFont()) + Row::lineSpacing;
        }
    } else {
        spots.push_back({{left, top, width, lineHeight(headlineFont())}, row.headline, headlineFont()});
        top += lineHeight(headlineFont()) + Row::lineSpacing;
        spots.push_back({{left, top, width, lineHeight(captionFont())}, row.detail, captionFont()});
    }
    return spots;
}

void HistoryChangeListView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    rowsPainted_ = 0;
    const QRectF dirty = event->rect();
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), dirty.top());
    // Starts at the row that holds the top of the dirty area and stops at the first row below it.
    // With edges 0, 50, 90 and a dirty area from 60 to 80, only row 1 is painted, and row 0 need
    // not be made. A top past the last edge starts at the row count, so nothing is drawn.
    std::size_t index = first == tops_.begin() ? 0 : static_cast<std::size_t>(first - tops_.begin() - 1);
    for (; index < kinds_.size() && tops_[index] < dirty.bottom(); ++index) {
        paintRow(painter, index);
        ++rowsPainted_;
    }
}

void HistoryChangeListView::paintRow(QPainter& painter, std::size_t index) {
    const Row& row = this->row(index);
    const QRectF frame = rowRect(index);
    if (row.inspected) {
        QPainterPath fill;
        fill.addRoundedRect(frame.adjusted(0, 0.5, 0, -0.5), Row::cornerRadius, Row::cornerRadius);
        painter.fillPath(fill, KitStyle::color(Palette::selection));
    }
    if (hasFocus() && focused_ == index) {
        painter.setPen(QPen(KitStyle::color(Palette::accent, 0.7), 1));
        // One painter serves all the rows, and a brush left from earlier drawing would fill the
        // ring and cover the row.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(0.5, 1, -0.5, -1), Row::cornerRadius, Row::cornerRadius);
    }
    // The divider under every row but the last.
    if (index + 1 < kinds_.size()) {
        QColor line = KitStyle::color(Palette::hairline);
        line.setAlphaF(0.5);
        painter.fillRect(QRectF(frame.left(), frame.bottom() - 1, frame.width(), 1), line);
    }

    const QRectF icon(frame.left() + Row::horizontalPadding, frame.top() + Row::verticalPadding, Row::iconSize,
                      Row::iconSize);
    if (row.kind == HistoryChangeKind::key && row.icon == "keycap") {
        Keycap keycap = legendKeycap(row.keycap, Row::iconSize, Row::iconSize, 11);
        keycap.isLit = true;
        paintKeycap(painter, icon.topLeft(), keycap);
    } else {
        SymbolImages::paint(painter, icon, row.icon, 15, KitStyle::color(Palette::inkSecondary));
    }

    const std::vector<TextSpot> spots = textSpots(index);
    auto draw = [&](const TextSpot& spot, const PaletteColor& ink) {
        painter.setFont(spot.font);
        painter.setPen(KitStyle::color(ink));
        // Shortening in the middle keeps both the beginning and the end of a long text readable.
        const QString text = QFontMetricsF(spot.font).elidedText(viewText(spot.text), Qt::ElideMiddle,
                                                                 spot.rect.width(), Qt::TextSingleLine);
        painter.drawText(spot.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    if (row.kind == HistoryChangeKind::key) {
        draw(spots[0], Palette::inkTertiary);
        const std::string_view labels[] = {HistoryTexts::nowLabel, HistoryTexts::afterLabel};
        for (int line = 0; line < 2; ++line) {
            // Spot 0 is the location, so the values start at 1. Each label takes its top and
            // height from its value, which keeps the two on one line, and the second value gets
            // the stronger ink.
            const TextSpot& value = spots[static_cast<std::size_t>(line) + 1];
            const QRectF label(spots[0].rect.left(), value.rect.top(), Row::valueLabelWidth, value.rect.height());
            draw({label, std::string(labels[line]), captionFont()}, Palette::inkTertiary);
            draw(value, line == 1 ? Palette::ink : Palette::inkSecondary);
        }
    } else {
        draw(spots[0], Palette::ink);
        draw(spots[1], Palette::inkSecondary);
    }
}

bool HistoryChangeListView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto index = rowAt(help->pos());
    QString tip;
    if (index) {
        for (const TextSpot& spot : textSpots(*index)) {
            // The full text of a shortened spot comes first; the hint for inspecting shows only
            // when no such spot lies under the pointer.
            if (spot.rect.contains(help->pos()) && isElided(spot.font, spot.text, spot.rect.width())) {
                tip = plainToolTip(spot.text);
            }
        }
        if (tip.isEmpty() && row(*index).button) tip = plainToolTip(HistoryTexts::inspectTooltip);
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        // An ignored help event lets Qt offer the tooltip to the parent widget.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

void HistoryChangeListView::mouseMoveEvent(QMouseEvent* event) {
    const auto index = rowAt(event->position());
    setCursor(index && row(*index).button ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HistoryChangeListView::mousePressEvent(QMouseEvent* event) {
    const auto index = rowAt(event->position());
    pressed_ = index && row(*index).button ? index : std::nullopt;
    // A click beside the buttons is the detail column's (it clears the key).
    if (!pressed_) event->ignore();
}

void HistoryChangeListView::mouseReleaseEvent(QMouseEvent* event) {
    const auto index = rowAt(event->position());
    // The press is taken and cleared at once, so it ends with this release whatever the outcome.
    // Pressing row 2 and letting go over row 3 does nothing. Past the check below, the index is
    // known to hold a value.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed || index != pressed || event->button() != Qt::LeftButton) return;
    activate(*index);
}

QString HistoryChangeListView::accessibleText(std::size_t index) const {
    const Row& row = this->row(index);
    return QString::fromStdString(row.headline + ", " + row.detail);
}

// Callers need not know whether the row is a button: stale indexes and plain rows are ignored
// here.
void HistoryChangeListView::activate(std::size_t index) {
    const auto& changes = browser_.selectedChanges();
    if (index < changes.size() && row(index).button) browser_.inspect(changes[index]);
}

std::optional<std::size_t> HistoryChangeListView::nextButton(std::optional<std::size_t> from, bool forward) const {
    const std::size_t count = kinds_.size();
    std::size_t index = from ? *from : (forward ? count : 0);
    for (std::size_t step = 0; step < count; ++step) {
        // Counting modulo one more than the rows adds an empty slot after the last row. Going
        // forward from nothing starts in that slot, so the first step reaches row 0. From row 2 of
        // 3, the steps are the slot, row 0 and row 1; the starting row itself is never returned.
        // The kind is tested first, so other rows aren't made just to be passed over.
        index = forward ? (index + 1) % (count + 1) : (index + count) % (count + 1);
        if (index < count && kinds_[index] == HistoryChangeKind::key && row(index).button) return index;
    }
    return std::nullopt;
}

void HistoryChangeListView::focusRow(std::optional<std::size_t> index) {
    focused_ = index;
    if (index) {
        // The scroll area around the card shows the row.
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
                const QRect row = rowRect(*index).toAlignedRect();
                // The point must be in the coordinates of the scrolled widget, not of this list.
                // The margin of half the height plus 4 brings in the whole row: at 50 high it
                // reaches 29 above and below the centre.
                const QPoint centre = mapTo(area->widget(), row.center());
                area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 4);
                break;
            }
        }
    }
    update();
}

void HistoryChangeListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // When no other button is found the focus stays where it is. The arrow keys are used up
        // here either way and don't reach the base class.
        if (const auto next = nextButton(focused_, event->key() == Qt::Key_Down)) focusRow(next);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused_) activate(*focused_);
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void HistoryChangeListView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A remembered row that still exists keeps the focus; otherwise the first button gets it, or
    // none if there is no button.
    if (!focused_ || *focused_ >= kinds_.size()) focusRow(nextButton(std::nullopt, true));
    update();
}

// The focused row is remembered, so coming back returns to it; the repaint takes the ring away, as
// it is drawn only while the widget has focus.
void HistoryChangeListView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void HistoryChangeListView::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

} // namespace lorvo
