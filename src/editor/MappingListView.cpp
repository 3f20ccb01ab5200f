// SPDX-License-Identifier: MIT
#include "editor/MappingListView.h"

#include "editing/AppModel.h"
#include "editor/ApplicationLabelButton.h"
#include "ui/kit/CardFrame.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KeyMenu.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/MappingRowView.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TooltipWidgets.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lorvo {
namespace {

// Used by both the size hint and the placing of a key's row; the two must agree or the row gets
// less room than it asked for.
constexpr int entryPadding = 6;
constexpr double entryCornerRadius = 12;
constexpr double gestureSymbolFrame = 28;

// Runs in the entry's own paint event, so the fill lies beneath the child widgets, which Qt paints
// after their parent.
void paintSelection(QWidget& entry, bool selected) {
    if (!selected) return;
    QPainter painter(&entry);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(entry.rect()), entryCornerRadius, entryCornerRadius);
    painter.fillPath(path, KitStyle::color(Palette::rowSelectionFill));
}

} // namespace

// The button is checkable so that its checked state can mirror the selection, but a click does not
// toggle it: `nextCheckState` is empty, and the state changes only when `setEntry` brings a new
// one.
MappingKeyEntry::MappingKeyEntry(AppModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    row_ = new MappingRowView({}, {}, this);
    // Mouse events pass through the row to the button, which makes the whole entry one click
    // target.
    row_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The key is read at the time of the click, since a refill may have given this widget another
    // key.
    connect(this, &QAbstractButton::clicked, this, [this] { model_.selectKey(entry_.key); });
}

// The row is rebuilt only when something it shows has changed, so a mere change of selection costs
// a repaint.
void MappingKeyEntry::setEntry(const MappingListState::KeyEntry& entry) {
    // This must be worked out before `entry_` is overwritten. A field added to the row's data has
    // to be compared here too, or a change to it alone would not reach the screen.
    const bool rowChanged = entry.row.source != entry_.row.source || entry.row.caption != entry_.row.caption ||
                            entry.row.destination != entry_.row.destination ||
                            entry.row.macAction != entry_.row.macAction;
    entry_ = entry;
    if (rowChanged) row_->setRow(entry_.row);
    setChecked(entry_.isSelected);
    // The name is taken from the row, so it has to follow `setRow`.
    setAccessibleName(row_->accessibleName());
    TooltipModifier::set(*this, entry_.tooltip);
    update();
}

QSize MappingKeyEntry::sizeHint() const {
    const QSize row = row_->sizeHint();
    return {row.width() + 2 * entryPadding, row.height() + 2 * entryPadding};
}

// The row is in no layout, so each resize has to place it by hand, inset by the padding that the
// size hint added.
void MappingKeyEntry::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    row_->setGeometry(rect().adjusted(entryPadding, entryPadding, -entryPadding, -entryPadding));
}

void MappingKeyEntry::paintEvent(QPaintEvent*) { paintSelection(*this, entry_.isSelected); }

// `popup` returns at once, so the menu lives on the heap and deletes itself on closing. Without
// that attribute each closed menu would stay as a child until the entry went.
void MappingKeyEntry::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new KeyMenu(model_, entry_.key, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Unlike a key's entry, this one arranges its parts with a layout, so it needs no resize handler.
// The arrow and the empty texts are placeholders until `setEntry` fills them.
MappingGestureEntry::MappingGestureEntry(AppModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(entryPadding, entryPadding, entryPadding, entryPadding);
    row->setSpacing(10);
    symbol_ = new SymbolView("arrow.up", 13, KitStyle::color(Palette::textSecondary), gestureSymbolFrame, this);
    symbol_->setFixedSize(int(gestureSymbolFrame), int(gestureSymbolFrame));
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_ = new ElidedLabel(KitStyle::font(TypeScale::body), KitStyle::color(Palette::textPrimary), this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(title_);
    subtitle_ = plainLabel(QString(), KitStyle::font(TypeScale::caption), Palette::textTertiary, this);
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(subtitle_);
    // The stretch gives the two lines of text all the width that the arrow leaves.
    row->addLayout(lines, 1);
    connect(this, &QAbstractButton::clicked, this, [this] { selectGesture(model_, entry_.gesture); });
}

void MappingGestureEntry::setEntry(const MappingListState::GestureEntry& entry) {
    entry_ = entry;
    symbol_->setSymbol(entry_.symbol);
    title_->setText(entry_.title);
    subtitle_->setText(QString::fromStdString(entry_.subtitle));
    setChecked(entry_.isSelected);
    // Spoken with the direction first, as in "Swipe up, " followed by the mapping's text.
    setAccessibleName(QString::fromStdString(entry_.subtitle + ", " + entry_.title));
    update();
}

// The layout's margins are already part of its hint, so no padding is added as it is for a key's
// entry.
QSize MappingGestureEntry::sizeHint() const { return layout()->sizeHint(); }

void MappingGestureEntry::paintEvent(QPaintEvent*) { paintSelection(*this, entry_.isSelected); }

// The number of rows depends on how many columns fit, so the policy declares that the height
// follows from the width.
MappingGridView::MappingGridView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {

// Keeps as many entry widgets as there are entries, and refills them.
template <class Entry, class Value>
void refill(std::vector<Entry*>& shown, const std::vector<Value>& values, AppModel& model, QWidget& parent) {
    // Surplus widgets go from the back, and each pointer leaves the vector right after its widget
    // is deleted, so none is left dangling.
    while (shown.size() > values.size()) {
        delete shown.back();
        shown.pop_back();
    }
    while (shown.size() < values.size()) {
        shown.push_back(new Entry(model, &parent));
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        shown.back()->show();
    }
    // Widgets are matched to values by position, not by key: when an earlier entry disappears, the
    // later ones move up one widget each.
    for (std::size_t n = 0; n < values.size(); ++n) shown[n]->setEntry(values[n]);
}

} // namespace

void MappingGridView::setEntries(const MappingListState& state) {
    // Entries are kept and refilled: a change of selection redraws, it does not rebuild.
    refill(keys_, state.keyEntries(), model_, *this);
    refill(gestures_, state.gestureEntries(), model_, *this);
    // The enclosing layout must learn that the height may have changed. If the grid keeps its size
    // no resize event follows, so the entries are also placed directly.
    updateGeometry();
    place();
}

// Keys first, then swipes. `heights` must use the same order, because `place` pairs the two lists
// by index.
std::vector<QWidget*> MappingGridView::items() const {
    std::vector<QWidget*> items(keys_.begin(), keys_.end());
    items.insert(items.end(), gestures_.begin(), gestures_.end());
    return items;
}

// Three keys and two swipes give three times the key height, then twice the swipe height. An empty
// group adds nothing, so its 0 is not used.
std::vector<double> MappingGridView::heights() const {
    // Every key entry is as tall as the first, and so is every swipe's.
    const double key = keys_.empty() ? 0 : keys_.front()->sizeHint().height();
    const double gesture = gestures_.empty() ? 0 : gestures_.front()->sizeHint().height();
    std::vector<double> heights(keys_.size(), key);
    heights.insert(heights.end(), gestures_.size(), gesture);
    return heights;
}

// Rounded up, so that a fraction of a pixel cannot cut off the last row.
int MappingGridView::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(MappingGrid::contentHeight(heights(), width)));
}

// At the minimum column width exactly one column fits, so the suggested height is that of all
// entries stacked.
QSize MappingGridView::sizeHint() const {
    const int width = static_cast<int>(MappingGrid::minimumColumnWidth);
    return {width, heightForWidth(width)};
}

// A zero minimum lets the surrounding layout make the grid smaller than its hint.
QSize MappingGridView::minimumSizeHint() const { return {0, 0}; }

void MappingGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// `frames` has one item for each widget, since `heights` counts the same two vectors as `items`.
void MappingGridView::place() {
    const auto all = items();
    const auto frames = MappingGrid::layout(heights(), width());
    for (std::size_t n = 0; n < all.size(); ++n) {
        const MappingGrid::Item& item = frames[n];
        // The width is rounded down while x is rounded to the nearest pixel. At 401 wide the
        // columns are 192.5, and the second starts at 208.5, drawn at 209: with 192 it ends at
        // 401, while 193 would pass the edge.
        all[n]->setGeometry(QRect(QPoint(int(std::lround(item.x)), int(std::lround(item.y))),
                                  QSize(int(std::floor(item.width)), int(std::lround(item.height)))));
    }
}

// Builds the fixed frame once, with empty texts; `setState` fills it and can be called again for
// each new state.
MappingListView::MappingListView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("mappingList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    title_ = plainLabel(QString(), KitStyle::font(TypeScale::captionStrong), Palette::textSecondary, this);
    title_->setObjectName(QStringLiteral("mappingListTitle"));
    header->addWidget(title_, 0, Qt::AlignVCenter);
    count_ = plainLabel(QString(), KitStyle::font(TypeScale::captionDigits), Palette::textTertiary, this);
    count_->setObjectName(QStringLiteral("mappingListCount"));
    header->addWidget(count_, 0, Qt::AlignVCenter);
    // The stretch keeps the title and count at the left and pushes the button to the right end.
    header->addStretch(1);
    add_ = new ApplicationLabelButton({std::string(MappingListState::addMappingSymbol),
                                       std::string(MappingListState::addMappingTitle), 12, 5, 6, 4, 12,
                                       &Palette::textSecondary},
                                      this);
    add_->setObjectName(QStringLiteral("addMapping"));
    TooltipModifier::set(*add_, std::string(MappingListState::addMappingTooltip));
    // The callback is looked up at each click, so the owner may set it after construction; until
    // then a click does nothing. The button itself is passed as the anchor.
    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (onAddMapping) onAddMapping(add_);
    });
    header->addWidget(add_, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    card_ = new CardFrame(MappingGrid::cornerRadius, this);
    card_->setObjectName(QStringLiteral("mappingCard"));
    auto* body = new QVBoxLayout(card_);
    const int padding = static_cast<int>(MappingGrid::padding);
    body->setContentsMargins(padding, padding, padding, padding);
    empty_ = plainLabel(QString(), KitStyle::font(TypeScale::body), Palette::textTertiary, card_);
    empty_->setObjectName(QStringLiteral("mappingListEmpty"));
    empty_->setWordWrap(true);
    body->addWidget(empty_);
    // The grid shares the card with the empty text, and `setState` shows one or the other.
    grid_ = new MappingGridView(model_, card_);
    grid_->setObjectName(QStringLiteral("mappingGrid"));
    body->addWidget(grid_);
    stack->addWidget(card_);
}

void MappingListView::setState(const MappingListState& state) {
    title_->setText(QString::fromStdString(state.title()));
    count_->setText(QString::fromStdString(state.countText()));
    const auto empty = state.emptyText();
    empty_->setVisible(empty.has_value());
    if (empty) empty_->setText(QString::fromStdString(*empty));
    grid_->setVisible(!empty);
    // Runs for an empty state as well, so that the widgets of the previous entries are removed and
    // not just hidden.
    grid_->setEntries(state);
}

} // namespace lorvo
