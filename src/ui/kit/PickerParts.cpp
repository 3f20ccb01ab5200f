// SPDX-License-Identifier: MIT
#include "ui/kit/PickerParts.h"

#include "app/ApplicationIcon.h"
#include "ui/kit/ApplicationControlLooks.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace lorvo {
namespace {

// Builds the parts of a picker sheet: labels, a header, buttons, a search field, an empty-state
// view, a busy indicator and a list of sections and rows. The widgets report to their owner
// through callbacks such as onTextChanged, onReturn, onClear and onActivate, each of which may be
// unset. In the list, the model holds the items, the mouse handlers change the press and hover
// state, and the delegate reads both when it paints. Painting also asks for icons; missing ones
// are looked up on a later event loop turn, cached by bundle id and followed by a repaint.
QColor color(const PaletteColor& token, double opacity = 1) { return KitStyle::color(token, opacity); }

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
}

// The clear button inside the search field: the symbol, no frame.
class ClearSearchButton final : public QAbstractButton {
public:
    explicit ClearSearchButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::ArrowCursor);
        // A click must not pull the keyboard focus out of the text being edited.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::paint(painter, QRectF(rect()), "xmark.circle.fill", 14, color(Palette::textTertiary));
    }
};

} // namespace

QLabel* plainLabel(const FontToken& font, const PaletteColor& ink, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Left to itself, QLabel guesses whether a text is rich; plain format shows a name with angle
    // brackets as it is written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitStyle::font(font));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(ink));
    label->setPalette(palette);
    return label;
}

// The labels and the button are children of header.widget and go with it; the returned struct only
// points at them.
SheetHeader makeSheetHeader(std::string_view title, std::string_view subtitle, double spacing,
                            std::string_view closeLabel, Qt::Alignment closeAlignment, QWidget* parent) {
    SheetHeader header{};
    header.widget = new QWidget(parent);
    auto* row = new QHBoxLayout(header.widget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(static_cast<int>(spacing));
    header.title = plainLabel(TypeScale::headline, Palette::textPrimary, header.widget);
    header.title->setText(viewText(title));
    header.subtitle = plainLabel(TypeScale::label, Palette::textSecondary, header.widget);
    header.subtitle->setText(viewText(subtitle));
    header.subtitle->setWordWrap(true);
    texts->addWidget(header.title);
    texts->addWidget(header.subtitle);
    // The stretch gives the texts all spare width, so the subtitle wraps late and the close button
    // keeps its own size at the end of the row.
    row->addLayout(texts, 1);
    header.close = new SheetCloseButton(closeLabel, header.widget);
    row->addWidget(header.close, 0, closeAlignment);
    return header;
}

// The text button.

PickerTextButton::PickerTextButton(std::string_view title, const FontToken& font, const PaletteColor& ink,
                                   QWidget* parent)
    : QAbstractButton(parent), ink_(ink) {
    setText(viewText(title));
    setFont(KitStyle::font(font));
    // Tab reaches the button, while a click on it leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

// Rounded up so that the title is never cut, plus 2 on each side, which leaves room for the focus
// ring. A title 41.2 wide and 15.5 high gives 46 by 20.
QSize PickerTextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 4,
            static_cast<int>(std::ceil(metrics.height())) + 4};
}

void PickerTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // Dimmed while pressed, as a plain button shows its press.
    painter.setPen(color(ink_, isDown() ? 0.6 : (isEnabled() ? 1.0 : 0.4)));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color(Palette::accent, 0.8), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}

// The close button.

SheetCloseButton::SheetCloseButton(std::string_view accessibilityLabel, QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(viewText(accessibilityLabel));
    setFixedSize(sizeHint());
    // Escape is its key; the sheet's first focus goes to the search field.
    setFocusPolicy(Qt::NoFocus);
}

bool SheetCloseButton::hitButton(const QPoint& position) const {
    const QPointF centre = QRectF(rect()).center();
    const double dx = position.x() + 0.5 - centre.x();
    const double dy = position.y() + 0.5 - centre.y();
    return dx * dx + dy * dy <= side * side / 4;
}

void SheetCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(Palette::controlFill));
    painter.drawEllipse(QRectF(rect()));
    SymbolImages::paint(painter, QRectF(rect()), "xmark", 16, color(Palette::textSecondary));
    if (hasFocus()) {
        painter.setPen(QPen(color(Palette::accent, 0.8), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// The search field.

PickerSearchField::PickerSearchField(std::string_view placeholder, Shape shape, QWidget* parent)
    : QWidget(parent), shape_(shape) {
    auto* row = new QHBoxLayout(this);
    const int padding = static_cast<int>(shape.padding);
    // With a fixed height the vertical padding is dropped and the layout centres the row in that
    // height; without one, the padding is what gives the field its height.
    row->setContentsMargins(padding, shape.height ? 0 : padding, padding, shape.height ? 0 : padding);
    row->setSpacing(static_cast<int>(shape.spacing));
    if (shape.height) setFixedHeight(static_cast<int>(*shape.height));

    auto* glass = new QWidget(this);
    glass->setFixedSize(16, 16);
    // A click on the symbol falls through to the field itself.
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glass is a bare QWidget without a paint method of its own: eventFilter() draws it and
    // knows it by the object name set below.
    glass->installEventFilter(this);
    glass->setObjectName(QStringLiteral("glass"));
    row->addWidget(glass);

    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setPlaceholderText(viewText(placeholder));
    edit_->setFont(KitStyle::font(TypeScale::body));
    edit_->setAccessibleName(viewText(placeholder));
    QPalette palette = edit_->palette();
    // The line edit must not paint a background, or it would cover the rounded fill that
    // paintEvent() draws behind it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color(Palette::textPrimary));
    palette.setColor(QPalette::PlaceholderText, color(Palette::textTertiary));
    edit_->setPalette(palette);
    // The outline's colour depends on the edit's focus, and the filter is how this widget learns
    // that it changed.
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);

    if (shape.clearButton) {
        clear_ = new ClearSearchButton(this);
        clear_->setAccessibleName(QStringLiteral("Clear search"));
        clear_->setFixedSize(16, 16);
        // Hidden until the owner calls setClearButtonShown(); the field does not follow its own
        // text here.
        clear_->hide();
        row->addWidget(clear_);
        connect(clear_, &QAbstractButton::clicked, this, [this] {
            // The text is not cleared here: that is left to the owner's callback. The focus then
            // returns to the edit so that typing can go on.
            if (onClear) onClear();
            edit_->setFocus();
        });
    }
    // textChanged also fires when the text is set from code, so an owner that writes to the edit
    // gets its own change back through this callback.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& value) {
        if (onTextChanged) onTextChanged(value.toStdString());
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (onReturn) onReturn();
    });
}

void PickerSearchField::setClearButtonShown(bool shown) {
    // A shape without a clear button never creates one, and the call then does nothing.
    if (clear_) clear_->setVisible(shown);
}

// Focus changes of the edit only trigger a repaint and then go on their normal way. The glass's
// paint event is answered with true, which ends it here: the symbol is all that gets drawn.
bool PickerSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    if (watched->objectName() == QStringLiteral("glass") && event->type() == QEvent::Paint) {
        auto* glass = static_cast<QWidget*>(watched);
        QPainter painter(glass);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::paint(painter, QRectF(glass->rect()), "magnifyingglass", 14, color(Palette::textTertiary));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PickerSearchField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    // The fill comes before the outline, which would otherwise be half covered at its inner side.
    fillRounded(painter, frame, shape_.cornerRadius, color(Palette::controlFill));
    if (shape_.outlined) {
        // Inside the edge: half the line's width in from it.
        const PaletteColor& line = edit_->hasFocus() ? Palette::hairlineStrong : Palette::hairline;
        painter.setPen(QPen(color(line), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), shape_.cornerRadius - 0.5,
                                shape_.cornerRadius - 0.5);
    }
}

// The unavailable view.

PickerUnavailableView::PickerUnavailableView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(6);
    // Equal stretches at both ends keep the block centred vertically.
    column->addStretch(1);
    // Room for the symbol, which is painted and not part of the layout: 36 for its side and 12 for
    // the gap above the title, the same numbers paintEvent() uses.
    column->addSpacing(48);
    title_ = plainLabel(TypeScale::headline, Palette::textPrimary, this);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    description_ = plainLabel(TypeScale::label, Palette::textSecondary, this);
    description_->setAlignment(Qt::AlignHCenter);
    description_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addStretch(1);
}

// Replaces the content only. Despite sharing its name with QWidget::show(), it does not make the
// view visible.
void PickerUnavailableView::show(std::string_view symbol, std::string_view title, std::string_view description) {
    symbol_ = std::string(symbol);
    title_->setText(viewText(title));
    description_->setText(viewText(description));
    // The labels repaint themselves, but the symbol is drawn by this widget and needs its own
    // request.
    update();
}

void PickerUnavailableView::paintEvent(QPaintEvent*) {
    // The symbol sits just above the title.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = 36;
    // Placed from the title's laid-out position, so it moves along when the title wraps. With a
    // width of 300 and the title's top at 148, the symbol's corner is at (132, 100).
    const QRectF frame((width() - side) / 2, title_->geometry().top() - side - 12, side, side);
    SymbolImages::paint(painter, frame, symbol_, side, color(Palette::textSecondary));
}

// The busy indicator.

PickerBusyIndicator::PickerBusyIndicator(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(sizeHint());
    // Twelve steps of 80 ms make one turn in 960 ms.
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
}

// The timer runs only while the indicator is visible, so a hidden one causes no wakeups.
void PickerBusyIndicator::showEvent(QShowEvent*) { timer_->start(); }
void PickerBusyIndicator::hideEvent(QHideEvent*) { timer_->stop(); }

void PickerBusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Twelve spokes, the newest brightest.
    for (int spoke = 0; spoke < 12; ++spoke) {
        // How many steps ago this spoke was the newest. In C++ the remainder of a negative number
        // is negative, hence the added 12: at step 2, spoke 5 gives -3, then 9. Opacity falls from
        // 1 at age 0 to about 0.21 at age 11, so no spoke vanishes.
        const double age = ((step_ - spoke) % 12 + 12) % 12;
        painter.save();
        // With the origin in the centre, the same short line is turned by 30 degrees for each
        // spoke; save and restore keep the turns from adding up.
        painter.translate(centre);
        painter.rotate(spoke * 30.0);
        painter.setPen(QPen(color(Palette::textSecondary, 1.0 - age / 14.0), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -6), QPointF(0, -10.5));
        painter.restore();
    }
}

// The list.

class PickerList::Model final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    std::vector<PickerListItem> items;

    int rowCount(const QModelIndex& parent) const override {
        // The list is flat: only the invisible root has rows, an item has none.
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(items.size())) return {};
        const PickerListItem& item = items[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        // The delegate reads the items directly; this text serves Qt and assistive technology.
        case Qt::AccessibleTextRole: return QString::fromStdString(item.text);
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        // A section heading is enabled, so it is not shown as greyed out, but it cannot be
        // selected.
        if (items[static_cast<std::size_t>(index.row())].kind == PickerListItem::Kind::section)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    // The swap has to happen between the two calls. They make the view drop its indexes, the
    // current one included, which would otherwise point into the old items.
    void reset(std::vector<PickerListItem> next) {
        beginResetModel();
        items = std::move(next);
        endResetModel();
    }
};

// Measures and paints both kinds of item. It keeps no state about rows: press, hover and scale are
// read from the list at each paint, so a change there shows only after the viewport is updated.
class PickerList::Delegate final : public QStyledItemDelegate {
public:
    Delegate(PickerList& list, const PickerRowShape& shape)
        : QStyledItemDelegate(&list), list_(list), shape_(shape), body_(KitStyle::font(TypeScale::body)),
          section_(KitStyle::font(TypeScale::captionStrong)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const PickerListItem& item = list_.items()[static_cast<std::size_t>(index.row())];
        const int width = option.rect.width();
        if (item.kind == PickerListItem::Kind::section) {
            // Rounded up as a whole, so the heading's font always has its full height between the
            // two paddings.
            const double height = shape_.sectionTop + QFontMetricsF(section_).height() + shape_.sectionBottom;
            return {width, static_cast<int>(std::ceil(height))};
        }
        // The gap between rows belongs to the item above it: a height of 44 with a spacing of 2
        // takes 46, of which paint() uses the upper 44.
        return {width, static_cast<int>(shape_.height + shape_.spacing)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const PickerListItem& item = list_.items()[static_cast<std::size_t>(index.row())];
        // The view uses one painter for all items, so each way out of this method has to restore
        // it, or the font and scale would leak into the next item.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        if (item.kind == PickerListItem::Kind::section) {
            painter->setFont(section_);
            painter->setPen(color(Palette::textSecondary));
            const QRectF area =
                QRectF(option.rect)
                    .adjusted(shape_.sectionPadding, shape_.sectionTop, -shape_.sectionPadding, -shape_.sectionBottom);
            painter->drawText(
                area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetricsF(section_).elidedText(QString::fromStdString(item.text), Qt::ElideRight, area.width()));
            painter->restore();
            return;
        }
        const QRectF row(option.rect.x(), option.rect.y(), option.rect.width(), shape_.height);
        // A row held down with the pointer dragged off it no longer looks pressed, though it is
        // still remembered as the pressed one.
        const bool pressed = list_.pressed_ == index.row() && list_.pressInside_;
        const bool hovered = list_.hovered_ == index.row();
        const ApplicationControlLook look = applicationControlLook(pressed, hovered, ReduceMotion::isOn());
        // scaled_ outlives pressed_: after the release the row is no longer pressed but still
        // growing back to full size.
        const double scale = list_.scaled_ == index.row() ? list_.pressScale_ : 1.0;
        if (scale != 1) {
            // Scaling works from the origin, so the origin is moved to the row's centre and back
            // again; the row then shrinks evenly towards its middle.
            painter->translate(row.center());
            painter->scale(scale, scale);
            painter->translate(-row.center());
        }
        if (option.state & QStyle::State_HasFocus && list_.hasFocus()) {
            painter->setPen(QPen(color(Palette::accent, 0.6), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(row.adjusted(1, 1, -1, -1), ApplicationControlMetrics::veilCornerRadius,
                                     ApplicationControlMetrics::veilCornerRadius);
        }

        // From here x moves in from the left and `right` from the right, and the name gets what is
        // left. For a row 300 wide with padding 10, an icon of 28 and an icon spacing of 10, x
        // ends at 48. A trailing symbol brings `right` from 290 to 278 and then to 270, leaving
        // 222 for the name.
        double x = row.left() + shape_.padding;
        const QRectF iconFrame(x, row.center().y() - shape_.iconSize / 2, shape_.iconSize, shape_.iconSize);
        // icon() never loads anything during the paint; until the lookup has run it gives null.
        paintApplicationIcon(*painter, iconFrame, list_.icon(item.iconBundleID, item.iconURL).get());
        x = iconFrame.right() + shape_.iconSpacing;

        double right = row.right() - shape_.padding;
        if (!shape_.trailingSymbol.empty()) {
            const double side = 12;
            const QRectF symbol(right - side, row.center().y() - side / 2, side, side);
            SymbolImages::paint(*painter, symbol, shape_.trailingSymbol, 11, color(Palette::textTertiary));
            // The flexible space before it never gets narrower than 8.
            right = symbol.left() - 8;
        }
        painter->setFont(body_);
        painter->setPen(color(Palette::textPrimary));
        // In a very narrow list `right` can fall left of x; the width is then zero rather than
        // negative.
        const QRectF name(x, row.top(), std::max(0.0, right - x), row.height());
        painter->drawText(
            name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(body_).elidedText(QString::fromStdString(item.text), Qt::ElideRight, name.width()));
        // The veil comes last because it has to lie over icon, text and symbol alike. An opacity
        // of 0.2 becomes an alpha of 51.
        if (look.veilOpacity > 0) {
            fillRounded(*painter, row, ApplicationControlMetrics::veilCornerRadius,
                        QColor(255, 255, 255, static_cast<int>(std::round(look.veilOpacity * 255))));
        }
        painter->restore();
    }

private:
    PickerList& list_;
    // Refers to the list's own shape_, not to a copy, so it has to be given the member, which
    // lives as long as the list.
    const PickerRowShape& shape_;
    QFont body_;
    QFont section_;
};

PickerList::PickerList(PickerRowShape shape, QWidget* parent)
    : QListView(parent), shape_(shape), model_(new Model(this)), animation_(new QVariantAnimation(this)) {
    setModel(model_);
    setItemDelegate(new Delegate(*this, shape_));
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and rows could not light
    // up under the pointer.
    setMouseTracking(true);
    // The view's own selection is off: a row is chosen through onActivate, and its looks come from
    // the delegate.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleScrollBar(*verticalScrollBar());
    // Headings and rows differ in height, so the view has to ask for each item's size.
    setUniformItemSizes(false);
    setFocusPolicy(Qt::TabFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    // Together with the two calls above, this leaves the list without a background, so whatever
    // lies behind it shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    animation_->setEasingCurve(easeOutCurve());
    // Each tick stores the scale and repaints; the delegate applies it to the scaled_ row only.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressScale_ = value.toDouble();
        viewport()->update();
    });
}

PickerList::~PickerList() = default;

// Press, hover and scale are kept as row numbers of the old items, so all of them are dropped
// before the new ones arrive. If this happens during a press, the release finds no pressed row and
// activates nothing. Icons already looked up are kept.
void PickerList::setItems(std::vector<PickerListItem> items) {
    pressed_.reset();
    scaled_.reset();
    pressInside_ = false;
    hovered_.reset();
    pressScale_ = 1;
    animation_->stop();
    model_->reset(std::move(items));
}

const std::vector<PickerListItem>& PickerList::items() const { return model_->items; }

// In viewport coordinates, so it changes with scrolling. A position past the end gives an invalid
// index and thus an empty rectangle.
QRect PickerList::itemRect(std::size_t position) const { return visualRect(model_->index(static_cast<int>(position))); }

// Returns the cached icon, or queues a lookup and returns null for now. An empty bundle id means
// no icon and is never queued.
std::shared_ptr<Image> PickerList::icon(const std::string& bundleID, const std::optional<std::filesystem::path>& url) {
    if (bundleID.empty()) return nullptr;
    if (const auto found = icons_.find(bundleID); found != icons_.end()) return found->second;
    // Looked up on a later turn, after this drawing: the list shows at once.
    if (pendingIcons_.emplace(bundleID, url).second && pendingIcons_.size() == 1) {
        QTimer::singleShot(0, this, [this] {
            auto pending = std::move(pendingIcons_);
            // A moved-from container may still hold something, and the test for the first id
            // relies on it being empty.
            pendingIcons_.clear();
            // The result is stored whatever it is, even null, so an id without an icon is not
            // queued again at every paint.
            for (const auto& [id, location] : pending) icons_[id] = ApplicationIcon::cachedIcon(id, location);
            viewport()->update();
        });
    }
    return nullptr;
}

// `to` only gives the direction: 1 lets the row grow back, anything else presses it. The actual
// scale and time come from the control look, which takes reduced motion into account.
void PickerList::animatePress(double to) {
    animation_->stop();
    const ApplicationControlLook look = applicationControlLook(to != 1, false, ReduceMotion::isOn());
    // No time to animate: the end value is set directly, and the repaint the animation would have
    // caused is asked for here.
    if (look.pressAnimation <= 0) {
        pressScale_ = look.scale;
        viewport()->update();
        return;
    }
    animation_->setDuration(static_cast<int>(look.pressAnimation * 1000));
    // Starts at the scale reached so far, so a quick release turns the movement round without a
    // jump.
    animation_->setStartValue(pressScale_);
    animation_->setEndValue(look.scale);
    animation_->start();
}

// False for headings and for the invalid index that indexAt() gives over empty space, so callers
// need no check of their own.
bool PickerList::isRow(const QModelIndex& index) const {
    return index.isValid() && model_->items[static_cast<std::size_t>(index.row())].kind == PickerListItem::Kind::row;
}

void PickerList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a row is handled here, and QListView does not see it; other buttons,
    // headings and empty space keep the standard behaviour.
    if (event->button() == Qt::LeftButton && isRow(index)) {
        pressed_ = scaled_ = index.row();
        pressInside_ = true;
        // Another row may still be growing back. scaled_ now means the new row, which has to start
        // at full size and not at the other one's scale.
        pressScale_ = 1;
        animatePress(ApplicationControlMetrics::pressedScale);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// A row is activated on release, and only if the pointer is over it; dragging off before letting
// go cancels the press.
void PickerList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        const int row = *pressed_;
        const bool inside = pressInside_;
        // The press is over before onActivate runs, so a callback that replaces the items or looks
        // at the list finds no press left.
        pressed_.reset();
        pressInside_ = false;
        // The row grows back; it stays the scaled one until then.
        animatePress(1);
        if (inside && onActivate) {
            // A copy, because the callback may call setItems(), which would leave a reference to
            // the old item dangling.
            const PickerListItem item = model_->items[static_cast<std::size_t>(row)];
            onActivate(item);
        }
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void PickerList::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Headings and empty space count as no row, so moving onto them also ends the hover.
    const std::optional<int> hovered = isRow(index) ? std::optional<int>(index.row()) : std::nullopt;
    if (hovered != hovered_) {
        hovered_ = hovered;
        viewport()->update();
    }
    // Dragged off the pressed row it grows back; back onto it, it shrinks again.
    if (pressed_) {
        // Over no row `hovered` is empty and never equals the pressed one, so leaving the list
        // counts as outside too.
        const bool inside = hovered == pressed_;
        // Acts only when the pointer crosses the row's edge; restarting the animation at each move
        // would keep it from finishing.
        if (inside != pressInside_) {
            pressInside_ = inside;
            animatePress(inside ? ApplicationControlMetrics::pressedScale : 1.0);
        }
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PickerList::leaveEvent(QEvent* event) {
    // No further moves arrive once the pointer is gone, and the last row would stay lit. The press
    // is left alone: a held button still decides at its release.
    hovered_.reset();
    viewport()->update();
    QListView::leaveEvent(event);
}

// Return, Enter and Space activate the current row just as a click does, but without the press
// animation. On a heading, or with no callback set, the key goes on to QListView.
void PickerList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        const PickerListItem& item = model_->items[static_cast<std::size_t>(currentIndex().row())];
        if (item.kind == PickerListItem::Kind::row && onActivate) {
            // Copied for the same reason as on release: the callback may replace the items.
            const PickerListItem chosen = item;
            onActivate(chosen);
            return;
        }
    }
    QListView::keyPressEvent(event);
}

bool PickerList::viewportEvent(QEvent* event) {
    // Qt sends tooltip requests to the viewport, so their position already fits indexAt().
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && !model_->items[static_cast<std::size_t>(index.row())].help.empty()) {
            // Escaped: a name is plain text, whatever it looks like.
            const QString tip =
                QStringLiteral("<p style='white-space:pre'>%1</p>")
                    .arg(QString::fromStdString(model_->items[static_cast<std::size_t>(index.row())].help)
                             .toHtmlEscaped());
            // Given the row's rectangle, Qt takes the tip away as soon as the pointer leaves that
            // row.
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        } else {
            // Over an item without help, a tip left from another row has to go.
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace lorvo
