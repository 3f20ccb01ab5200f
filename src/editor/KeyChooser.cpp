// SPDX-License-Identifier: MIT
#include "editor/KeyChooser.h"

#include "ui/kit/ControlPainting.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LayoutItems.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TooltipWidgets.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

namespace {

// Builds a searchable grid of keys and the small field that opens it in a popover. KeyChooser asks
// its KeyChooserState which groups match the search text and makes the cells anew whenever the
// text, the selection or the keyboard presentation changes. A click travels from the cell through
// onChoose to the owner; the grid marks a new key only once setSelection is called.
// CompactKeyField closes that loop for its popover by selecting the key itself before it passes
// the choice on.
constexpr double cellCornerRadius = 12;
constexpr int cellPadding = 6;
constexpr double minimumScale = 0.6;
constexpr int popoverWidth = 300;
constexpr int popoverPadding = 10;
constexpr int popoverColumns = 8;
constexpr int popoverHeight = 170;

QFont cellFont(bool selected) { return KitStyle::font(12, selected ? FontWeight::semibold : FontWeight::regular); }

// The search field: a magnifying glass and a borderless text field on a rounded fill.
class SearchField : public QWidget {
public:
    explicit SearchField(QWidget* parent) : QWidget(parent) {
        setFixedHeight(32);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(6);
        row->addWidget(new SymbolView(std::string(KeyChooserState::searchSymbol), 10,
                                      KitStyle::color(Palette::textTertiary), 0, this));
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("keySearch"));
        field->setFrame(false);
        field->setFont(KitStyle::font(TypeScale::body));
        field->setPlaceholderText(QString::fromUtf8(KeyChooserState::searchPlaceholder.data(),
                                                    qsizetype(KeyChooserState::searchPlaceholder.size())));
        // The text field's own base is transparent so that the rounded fill painted by this widget
        // shows through behind the text.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, KitStyle::color(Palette::textPrimary));
        palette.setColor(QPalette::PlaceholderText, KitStyle::color(Palette::textTertiary));
        field->setPalette(palette);
        row->addWidget(field, 1);
    }
    QLineEdit* field;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlPainting::fill(painter, QRectF(rect()), 12, KitStyle::color(Palette::controlFill));
        ControlPainting::strokeInside(painter, QRectF(rect()), 12, {use(Palette::separator), 0.5});
    }
};

} // namespace

KeyChooserCell::KeyChooserCell(std::string key, const std::string& label, bool isSelected, QWidget* parent)
    : QAbstractButton(parent), key_(std::move(key)), selected_(isSelected) {
    setObjectName(QStringLiteral("keyCell"));
    setText(QString::fromStdString(label));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measures the legend at full size and scales the font by room / natural when it is too wide. A
// 44-wide cell has room for 40: a legend of 50 is scaled by 0.8, while one of 100 would need 0.4,
// stops at 0.6 and is left for paintEvent to cut.
QFont KeyChooserCell::shownFont() const {
    QFont font = cellFont(selected_);
    // At least 1, so the scale stays positive for a cell that has no width yet.
    const double room = std::max(1.0, double(width()) - 4);
    const double natural = QFontMetricsF(font).horizontalAdvance(text());
    if (natural > room) font.setPointSizeF(font.pointSizeF() * std::max(minimumScale, room / natural));
    return font;
}

// The height comes from the semibold font whether or not the cell is selected, so choosing a key
// does not shift the rows. The width of 10 is nominal: the grid's equal column stretch decides the
// real one.
QSize KeyChooserCell::sizeHint() const {
    const QFontMetricsF metrics(cellFont(true));
    return {10, int(std::ceil(metrics.height())) + 2 * cellPadding};
}

QSize KeyChooserCell::minimumSizeHint() const { return sizeHint(); }

void KeyChooserCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPainting::fill(painter, QRectF(rect()), cellCornerRadius,
                          KitStyle::color(selected_ ? Palette::selectionFill : Palette::controlFill));
    const QFont font = shownFont();
    painter.setFont(font);
    painter.setPen(KitStyle::color(selected_ ? Palette::selectionText : Palette::textPrimary));
    // Elided with the already shrunk font and the same 4 of margin as shownFont(), so a legend
    // that fitted by shrinking is normally drawn whole.
    const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, std::max(0, width() - 4));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// The column count is raised to at least 1 because rebuild() divides by it. The closing rebuild()
// fills the grid for an empty search, and it needs search_ and groupsLayout_ to exist by then.
KeyChooser::KeyChooser(KeyboardPresentation& keyboard, int columns, std::optional<int> height, bool isSource,
                       QWidget* parent)
    : QWidget(parent), keyboard_(keyboard), state_(keyboard, isSource), columns_(std::max(1, columns)) {
    setObjectName(QStringLiteral("keyChooser"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* search = new SearchField(this);
    search_ = search->field;
    stack->addWidget(search);

    // Created without a parent: the scroll area takes ownership in setWidget(), and without a
    // height the else branch makes it a child of the chooser.
    groups_ = new QWidget;
    groups_->setObjectName(QStringLiteral("keyGroups"));
    groupsLayout_ = new QVBoxLayout(groups_);
    groupsLayout_->setContentsMargins(0, 0, 0, 4);
    groupsLayout_->setSpacing(10);
    if (height) {
        scroll_ = new QScrollArea(this);
        styleScrollArea(*scroll_);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll_->setFixedHeight(*height);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(groups_);
        scroll_->viewport()->setAutoFillBackground(false);
        groups_->setAutoFillBackground(false);
        stack->addWidget(scroll_);
    } else {
        groups_->setParent(this);
        stack->addWidget(groups_);
    }
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    // Key events go to the focused text field first, so Escape has to be caught there and not in
    // the chooser's own handlers.
    search_->installEventFilter(this);
    // Legends and display names are both shown and searched, so a change to the presentation can
    // alter which keys match as well as their text.
    keyboardChanges_ = keyboard_.observe([this](KeyboardPresentation::Field) { rebuild(); });
    rebuild();
}

bool KeyChooser::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes Escape arrive as a
    // plain KeyPress, and that second event clears the text; without the first step a window
    // shortcut on Escape would win.
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (watched == search_ && escape && !search_->text().isEmpty()) {
        event->accept();
        if (event->type() == QEvent::KeyPress) search_->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyChooser::setSelection(std::string selection) {
    if (selection == selection_) return;
    selection_ = std::move(selection);
    rebuild();
}

// Empties the layout and fills it again from the current search text and selection_. Cells carry
// no state across a rebuild, so pointers to them must not be kept.
void KeyChooser::rebuild() {
    dropLayoutItems(*groupsLayout_);
    // The old label has just been dropped with the layout's items; noMatchLabel() stays null
    // unless this pass finds no group.
    noMatch_ = nullptr;
    const std::string query = search_->text().toStdString();
    const std::vector<KeyChooserState::Group> groups = state_.visibleGroups(query);
    for (const KeyChooserState::Group& group : groups) {
        auto* box = new QWidget(groups_);
        box->setObjectName(QStringLiteral("keyGroup"));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(5);
        QLabel* title = plainLabel(QString::fromStdString(group.title), KitStyle::font(TypeScale::captionStrong),
                                   Palette::textSecondary, box);
        title->setObjectName(QStringLiteral("keyGroupTitle"));
        boxLayout->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        // Every column gets the same stretch, even those a short group leaves empty, so a group of
        // three keys lines up with full rows above and below.
        for (int column = 0; column < columns_; ++column) grid->setColumnStretch(column, 1);
        int index = 0;
        for (const std::string& key : group.keys) {
            auto* cell =
                new KeyChooserCell(key, state_.cellLabel(key), KeyChooserState::isSelected(key, selection_), box);
            TooltipModifier::set(*cell, state_.cellTooltip(key));
            // The legend may be a bare symbol, so assistive technology is given the display name
            // in place of the button's text.
            cell->setAccessibleName(QString::fromStdString(state_.cellTooltip(key)));
            // The key is captured by copy because the groups vector ends with this call. onChoose
            // is tested at click time, so it may be set after construction.
            connect(cell, &QAbstractButton::clicked, this, [this, key] {
                if (onChoose) onChoose(key);
            });
            // Filled row by row: with 8 columns, index 10 goes to row 1, column 2.
            grid->addWidget(cell, index / columns_, index % columns_);
            ++index;
        }
        boxLayout->addLayout(grid);
        groupsLayout_->addWidget(box);
    }
    if (groups.empty()) {
        noMatch_ = plainLabel(QString::fromStdString(KeyChooserState::noMatchText(query)),
                              KitStyle::font(TypeScale::body), Palette::textTertiary, groups_);
        noMatch_->setObjectName(QStringLiteral("noKeysMatch"));
        noMatch_->setAlignment(Qt::AlignCenter);
        noMatch_->setWordWrap(true);
        noMatch_->setContentsMargins(0, 16, 0, 16);
        groupsLayout_->addWidget(noMatch_);
    }
    // The scroll area stretches its content to at least the viewport's height; this spacer takes
    // the surplus so that a few matches stay at the top. It is added each time because the layout
    // starts out empty.
    if (scroll_) groupsLayout_->addStretch(1);
}

// The popover is a child of its anchor, so it cannot outlive it, and it is destroyed on closing.
// Holders need a guarded pointer such as the field's QPointer.
KeyChooserPopover::KeyChooserPopover(KeyboardPresentation& keyboard, QWidget* anchor, bool isSource)
    : QFrame(anchor, Qt::Popup), anchor_(anchor) {
    setObjectName(QStringLiteral("keyChooserPopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    fillBackground(*this, Palette::sidebarBackground);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(popoverPadding, popoverPadding, popoverPadding, popoverPadding);
    chooser_ = new KeyChooser(keyboard, popoverColumns, popoverHeight, isSource, this);
    chooser_->setFixedWidth(popoverWidth);
    layout->addWidget(chooser_);
}

// The size has to be settled first, since centring uses the width: under a 148-wide anchor, a
// 320-wide popover starts at 74 - 160 = -86 from the anchor's left edge.
void KeyChooserPopover::present() {
    adjustSize();
    QPoint below = anchor_->mapToGlobal(QPoint(anchor_->width() / 2 - width() / 2, anchor_->height() + 4));
    if (const QScreen* screen = anchor_->screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max covers a popover wider than the screen: std::clamp needs its upper bound
        // not to be below the lower one, and the left edge then wins.
        below.setX(std::clamp(below.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(below);
    show();
    chooser_->searchField()->setFocus(Qt::PopupFocusReason);
}

CompactKeyField::CompactKeyField(KeyboardPresentation& keyboard, QWidget* parent)
    : QAbstractButton(parent), keyboard_(keyboard), face_(new PopupFieldLabel({}, this)) {
    setObjectName(QStringLiteral("compactKeyField"));
    // The face covers the whole button, so without this it would take the clicks meant for the
    // button.
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(32);
    setMinimumWidth(148);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { present(); });
}

// Does not call onChoose, so setting a key from code is not reported as the user's choice. An open
// popover is kept in step.
void CompactKeyField::setSelection(std::string key) {
    selection_ = std::move(key);
    face_->setTitle(keyboard_.displayName(selection_));
    setAccessibleDescription(QString::fromStdString(face_->title()));
    if (popover_) popover_->chooser()->setSelection(selection_);
}

QSize CompactKeyField::sizeHint() const { return {148, 32}; }

// The face is in no layout and has to follow the button's size by hand.
void CompactKeyField::resizeEvent(QResizeEvent*) { face_->setGeometry(rect()); }

// QAbstractButton leaves this pure virtual; the face is a child widget and does the drawing.
void CompactKeyField::paintEvent(QPaintEvent*) {}

void CompactKeyField::present() {
    if (popover_) return;
    popover_ = new KeyChooserPopover(keyboard_, this);
    popover_->chooser()->setSelection(selection_);
    // The field and the open grid show the new key before the owner hears of it, so a callback
    // that reads selection() gets the chosen value.
    popover_->chooser()->onChoose = [this](const std::string& key) {
        setSelection(key);
        if (onChoose) onChoose(key);
    };
    popover_->present();
}

} // namespace lorvo
