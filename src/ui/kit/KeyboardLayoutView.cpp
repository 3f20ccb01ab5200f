// SPDX-License-Identifier: MIT
#include "ui/kit/KeyboardLayoutView.h"

#include "app/ApplicationIcon.h"
#include "ui/kit/AccessibleChildren.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KeyMenu.h"
#include "ui/kit/KeycapPainter.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/MaskBlur.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace lorvo {
namespace {

// Draws the keyboard and turns mouse, keyboard and accessibility input into clicks on keys.
// Geometry and content are kept apart: relayout() places the cells for a width and shape,
// recomputeCells() fills a second list with what each cell shows, and both lists share one index.
// Hover, press and focus are held as such indexes, so they are dropped or mapped again whenever
// the layout is replaced. Painting reads the two lists, and activation from mouse, keyboard or
// assistive technology meets in activate(), which emits the key's name.
QRectF toQt(const KitRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// The view's accessible keys: one child per key cell, found by its index.
class KeyAccessible : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    KeyAccessible(KeyboardLayoutView* view, std::size_t index) : AccessibleLeaf(view), view_(view), index_(index) {}

    // The guarded pointer turns null when the view is destroyed, and a change of shape can leave
    // fewer cells than this index. The other methods check this before they touch a cell.
    bool isValid() const override { return view_ && index_ < view_->cells().size(); }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        const KeyCell& cell = view_->cells()[index_];
        switch (kind) {
        case QAccessible::Name:
            // A cell that is no button is read out by its printed legend instead of the spoken
            // label.
            return QString::fromStdString(cell.isButton ? cell.accessibilityLabel : cell.keycap.label);
        case QAccessible::Value: return cell.isButton ? QString::fromStdString(cell.accessibilityValue) : QString();
        case QAccessible::Help: return QString::fromStdString(cell.help);
        default: return {};
        }
    }

    QRect rect() const override {
        if (!isValid()) return {};
        return view_->globalCellFrame(index_);
    }
    QAccessible::Role role() const override {
        if (!isValid()) return QAccessible::NoRole;
        return view_->cells()[index_].isButton ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const KeyCell& cell = view_->cells()[index_];
        state.selected = cell.isSelected;
        state.selectable = cell.isSelected;
        state.focusable = cell.isButton;
        // An empty focused cell compares unequal to any index, so no separate test is needed.
        state.focused = cell.isButton && view_->hasFocus() && view_->focusedCell() == index_;
        state.hasPopup = cell.hasMenu;
        state.disabled = cell.keycap.isInactive;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The action interface is offered for buttons alone, so a display-only key presents itself
        // as plain text with nothing to press.
        if (type == QAccessible::ActionInterface && isValid() && view_->cells()[index_].isButton)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override {
        // The check is repeated here because a caller may still hold the interface from a time
        // when this cell was a button.
        if (!isValid() || !view_->cells()[index_].isButton) return;
        if (name == pressAction()) view_->activate(index_);
        if (name == setFocusAction()) view_->focusCell(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<KeyboardLayoutView> view_;
    std::size_t index_;
};

// The view itself: a group whose children are the keys.
class KeyboardAccessible : public QAccessibleWidget {
public:
    explicit KeyboardAccessible(KeyboardLayoutView* view)
        : QAccessibleWidget(view, QAccessible::Grouping),
          keys_([view](std::size_t index) { return new KeyAccessible(view, index); }) {}

    int childCount() const override { return static_cast<int>(view()->cells().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // The cells of every shape are found by position.
        return keys_.child(static_cast<std::size_t>(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return keys_.indexOf(child); }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in screen coordinates and is mapped into the view before the hit test.
        // A point that hits no cell gives no child.
        const auto index = view()->cellAt(view()->mapFromGlobal(QPoint(x, y)));
        return index ? child(static_cast<int>(*index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const auto index = view()->focusedCell();
        return view()->hasFocus() && index ? child(static_cast<int>(*index)) : nullptr;
    }

private:
    KeyboardLayoutView* view() const { return static_cast<KeyboardLayoutView*>(widget()); }
    AccessibleChildren keys_;
};

QAccessibleInterface* accessibleKeyboard(const QString&, QObject* object) {
    if (auto* view = qobject_cast<KeyboardLayoutView*>(object)) return new KeyboardAccessible(view);
    // Null tells Qt that this factory does not handle the object, so it can go on to others.
    return nullptr;
}

} // namespace

KeyboardLayoutView::KeyboardLayoutView(KeyboardPresentation& keyboard, Inputs inputs, QWidget* parent)
    : QWidget(parent), keyboard_(keyboard), inputs_(std::move(inputs)) {
    // The static initialiser runs once per process, so further views do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleKeyboard);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The observation ends with the view, so the callback never outlives it.
    observation_ = keyboard_.observe([this](KeyboardPresentation::Field field) {
        // relayout() also refills the cells. New legends leave the frames as they are, so for them
        // refilling the cells is enough.
        if (field == KeyboardPresentation::Field::shape) relayout();
        if (field == KeyboardPresentation::Field::legends) recomputeCells();
    });
    // Sizing comes first because relayout() reads the widget's width, which a fixed board width
    // has set by then.
    applySizing();
    relayout();
}

KeyboardLayoutView::~KeyboardLayoutView() {
    // Asks for an existing controller so that closing a view does not create one just to hide
    // nothing.
    if (auto* controller = Tooltips::existingController(); controller && shownTooltip_) controller->hide(shownTooltip_);
}

void KeyboardLayoutView::setInputs(Inputs inputs) {
    // Compared before the move below, while the old width is still there.
    const bool resized = inputs.width != inputs_.width;
    inputs_ = std::move(inputs);
    if (resized) applySizing();
    // relayout() refills the cells itself when it builds a new board. When it returns false the
    // geometry is unchanged, but the new mappings or selection still have to reach the cells.
    if (!relayout()) recomputeCells();
}

void KeyboardLayoutView::applySizing() {
    if (inputs_.width) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // sizeHint() works from the stored width, so the new inputs must be in place before this
        // call.
        setFixedSize(sizeHint());
    } else {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A fixed size sets both the minimum and the maximum, so both are released when the view
        // goes back to a flexible width.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

bool KeyboardLayoutView::hasHeightForWidth() const { return !inputs_.width; }

int KeyboardLayoutView::heightForWidth(int width) const {
    // Rounds up, since a height cut to whole pixels would clip a fraction of the board's lower
    // edge.
    return static_cast<int>(std::ceil(BoardSizing{inputs_.width}.viewHeight(width)));
}

QSize KeyboardLayoutView::sizeHint() const {
    const BoardSizing sizing{inputs_.width};
    const double width = sizing.preferredViewWidth();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(sizing.viewHeight(width)))};
}

QSize KeyboardLayoutView::minimumSizeHint() const {
    if (inputs_.width) return sizeHint();
    return {0, 0};
}

QRectF KeyboardLayoutView::boardRect() const { return toQt(BoardSizing{inputs_.width}.boardRect(width(), height())); }

QRectF KeyboardLayoutView::cellFrame(std::size_t index) const {
    // Cell frames are relative to the board's corner, so they are moved by where the board lies in
    // the view. An index out of range throws here.
    return toQt(layout_.cells.at(index).frame).translated(boardRect().topLeft());
}

QRect KeyboardLayoutView::globalCellFrame(std::size_t index) const {
    // The aligned rectangle is the smallest whole-pixel one that contains the frame, so no part of
    // a key's edge is lost.
    return cellFrame(index).toAlignedRect().translated(mapToGlobal(QPoint(0, 0)));
}

std::optional<std::size_t> KeyboardLayoutView::cellAt(QPointF point) const {
    const QPointF origin = boardRect().topLeft();
    // The reverse of cellFrame(): takes the board's corner off the point, because the layout tests
    // in board coordinates.
    return layout_.cellAt({point.x() - origin.x(), point.y() - origin.y()});
}

bool KeyboardLayoutView::relayout() {
    const double boardWidth = BoardSizing{inputs_.width}.boardWidth(width());
    const auto shape = keyboard_.shape();
    // The counter forces the first build. After that an equal width and shape keep the layout, and
    // the caller learns from false that the cells were not refilled either.
    if (layoutsMade_ > 0 && layout_.width == boardWidth && layout_.shape == shape) return false;
    std::optional<std::string> focusedName;
    // The name is saved before the layout is replaced, because the same key may have another index
    // on the new board. A key without a name loses its focus.
    if (focused_) focusedName = layout_.cells[*focused_].key.name;
    layout_ = BoardLayout::make(boardWidth, shape);
    ++layoutsMade_;
    // Painting checks the cached shadow by size and density, which says nothing of the corner
    // radius, so a new layout discards it.
    shadow_ = {};
    // The old indexes mean nothing on the new board. With the press gone, releasing the button
    // later clicks no key.
    pressed_.reset();
    hovered_.reset();
    showTooltip(std::nullopt);
    tooltipReferences_.clear();
    // The focused key keeps its focus across a change of size or shape when the new board has it.
    focused_.reset();
    if (focusedName) focused_ = layout_.cellNamed(*focusedName);
    // The cells must match the new layout before the event below goes out, since a listener may
    // ask for the children at once.
    recomputeCells();
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    return true;
}

void KeyboardLayoutView::recomputeCells() {
    // Holds references to the presentation and the mappings, which is fine for a local that is
    // done with when this function returns.
    const KeyCellInputs cellInputs{.keyboard = keyboard_,
                                   .mappings = inputs_.mappings,
                                   .inherited = inputs_.inherited,
                                   .selected = inputs_.selected,
                                   .selectedKeys = inputs_.selectedKeys,
                                   .triggerName = inputs_.triggerName,
                                   .triggerKey = inputs_.triggerKey,
                                   .isInteractive = inputs_.isInteractive,
                                   .isReadOnly = inputs_.isReadOnly,
                                   .hasEditingModel = inputs_.editingModel != nullptr,
                                   .changedKeys = inputs_.changedKeys};
    cells_.clear();
    cells_.reserve(layout_.cells.size());
    for (const BoardCell& board : layout_.cells) {
        // One cell is made per board cell, in the same order. The rest of the view indexes both
        // lists with one number.
        KeyCell cell = keyCell(board.key, board.frame.width, board.frame.height, layout_.unit, board.notch, cellInputs);
        if (cell.iconBundleID) cell.keycap.secondaryImage = ApplicationIcon::cachedIcon(*cell.iconBundleID);
        cells_.push_back(std::move(cell));
    }
    // Focus and press survive a refill as long as their key is still a button. The indexes are
    // valid because relayout() has already cleared or mapped them for the current board.
    if (focused_ && !cells_[*focused_].isButton) focused_.reset();
    if (pressed_ && !cells_[*pressed_].isButton) pressed_.reset();
    setFocusPolicy(inputs_.isInteractive ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take away focus that the view already has, so it is given up
    // explicitly.
    if (!inputs_.isInteractive && hasFocus()) clearFocus();
    update();
}

void KeyboardLayoutView::resizeEvent(QResizeEvent*) { relayout(); }

void KeyboardLayoutView::paintShadow(QPainter& painter, const QRectF& board) {
    constexpr double blurRadius = 18;
    constexpr double offsetDown = 8;
    constexpr double opacity = 0.3;
    // The device's density, which is not the screen's when rendering into an image.
    const double density = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    // The blur needs its radius as a margin on each side: a board of 600 by 200 gets an image of
    // 636 by 236.
    const QSizeF size(board.width() + 2 * blurRadius, board.height() + 2 * blurRadius);
    const QSize pixels = (size * density).toSize();
    // The deck is opaque, so only the shadow's rim around it is drawn: the
    // image's middle lies under the deck and would cost a blend per pixel.
    const QRectF whole(QPointF(board.x() - blurRadius, board.y() - blurRadius + offsetDown), size);
    const double corner = 2 * layout_.cornerRadius;
    // Insetting by twice the corner radius keeps this rectangle clear of the deck's rounded
    // corners, where the shadow shows through. With a radius of 10 the inset is 20; a board under
    // 40 high would then have no hidden part.
    const QRectF hidden = board.adjusted(corner, corner, -corner, -corner);
    // Blurring is the costly step, so the image is kept and made again when the pixel size or
    // density changes.
    if (shadow_.size() != pixels || shadow_.devicePixelRatio() != density) {
        QImage mask(pixels, QImage::Format_Alpha8);
        mask.fill(0);
        {
            // The inner scope ends this painter before the mask's bytes are blurred in place.
            QPainter shape(&mask);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.scale(density, density);
            shape.setPen(Qt::NoPen);
            shape.setBrush(QColor(0, 0, 0, static_cast<int>(255 * opacity)));
            shape.drawPath(keycapPath(KeycapOutline{layout_.cornerRadius, 0, 0},
                                      QRectF(blurRadius, blurRadius, board.width(), board.height())));
        }
        // Three box passes of a third of the radius each spread about as far as the radius.
        blurMask({mask.bits(), mask.width(), mask.height(), mask.bytesPerLine()},
                 static_cast<int>(std::lround(blurRadius * density / 3)));
        // Black through the mask: premultiplied, only the alpha is left. The
        // middle, under the deck, is never drawn (see below): it stays clear.
        const QRectF under((hidden.topLeft() - whole.topLeft()) * density, hidden.size() * density);
        // Both corners of this rectangle are inclusive, and it stays two whole pixels inside the
        // hidden part. If that runs from 40.5 to 200.5, columns 43 to 197 are cleared, so the
        // strips' edges still have shadow pixels beside them.
        const QRect middle(
            QPoint(static_cast<int>(std::ceil(under.left())) + 2, static_cast<int>(std::ceil(under.top())) + 2),
            QPoint(static_cast<int>(std::floor(under.right())) - 3, static_cast<int>(std::floor(under.bottom())) - 3));
        shadow_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        const uchar* alpha = mask.constBits();
        // Lines may be padded, so both images are stepped by their bytes per line and not by their
        // width.
        const qsizetype alphaLine = mask.bytesPerLine(), shadedLine = shadow_.bytesPerLine();
        uchar* shaded = shadow_.bits();
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar* from = alpha + y * alphaLine;
            auto* row = reinterpret_cast<QRgb*>(shaded + y * shadedLine);
            int x = 0;
            const auto shade = [&](int end) {
                // Moves the mask's value into the alpha byte; the colour bytes stay 0, which is
                // premultiplied black.
                for (; x < end; ++x) row[x] = QRgb(from[x]) << 24;
            };
            if (!hidden.isEmpty() && !middle.isEmpty() && y >= middle.top() && y <= middle.bottom()) {
                shade(middle.left());
                // The new image starts with undefined contents, so the clear middle has to be
                // written too. The right edge is inclusive, hence the + 1 for the end of the
                // range.
                std::fill(row + x, row + middle.right() + 1, QRgb(0));
                x = middle.right() + 1;
            }
            shade(pixels.width());
        }
        // Lets the image be drawn at its logical size, and is the density that the cache test
        // above compares on the next paint.
        shadow_.setDevicePixelRatio(density);
    }
    if (hidden.isEmpty()) {
        painter.drawImage(whole.topLeft(), shadow_);
        return;
    }
    // The top and bottom strips span the full width, and the side strips fill just the height
    // between them. They must not overlap, as the translucent shadow would be blended twice there
    // and look darker.
    const QRectF parts[] = {
        {whole.left(), whole.top(), whole.width(), hidden.top() - whole.top()},
        {whole.left(), hidden.bottom(), whole.width(), whole.bottom() - hidden.bottom()},
        {whole.left(), hidden.top(), hidden.left() - whole.left(), hidden.height()},
        {hidden.right(), hidden.top(), whole.right() - hidden.right(), hidden.height()},
    };
    for (const QRectF& part : parts) {
        const QRectF source = part.translated(-whole.topLeft());
        // The target is in logical units but the source rectangle is in image pixels, so it is
        // scaled by the density.
        painter.drawImage(part, shadow_, QRectF(source.topLeft() * density, source.size() * density));
    }
}

void KeyboardLayoutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF board = boardRect();
    // The shadow is painted before the deck, which then covers its inner part.
    if (BoardSizing{inputs_.width}.isElevated()) paintShadow(painter, board);
    paintDeck(painter, board, layout_.cornerRadius);

    const bool reduceMotion = ReduceMotion::isOn();
    auto paintCell = [&](std::size_t i) {
        const BoardCell& place = layout_.cells[i];
        const KeyCell& cell = cells_[i];
        // The pressed look needs the pointer over the key, so dragging off shows the key released
        // while the press is still held.
        const KeyPressLook look = keyPressLook(pressed_ == i && pressedInside_, reduceMotion);
        const QPointF origin = board.topLeft() + QPointF(place.frame.x, place.frame.y + look.offsetDown);
        painter.save();
        painter.setOpacity(look.opacity);
        paintKeycap(painter, origin, cell.keycap);
        if (cell.badge) {
            const double size = ChangeBadge::pointSize, pad = ChangeBadge::padding;
            // Measured from the cell's right edge: in a cell 40 wide the mark covers 31 to 36. It
            // starts from the shifted origin, so it moves with a pressed key.
            const QRectF mark(origin.x() + place.frame.width - pad - size, origin.y() + pad, size, size);
            SymbolImages::paint(painter, mark, ChangeBadge::symbol, size, ControlPainting::color(cell.badge->color));
        }
        painter.restore();
    };
    // The tall Return comes last: it covers the gap it hangs into.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (!layout_.cells[i].drawnAbove) paintCell(i);
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (layout_.cells[i].drawnAbove) paintCell(i);

    // Drawn after the keys because the ring reaches 3 units beyond its own cell on each side and
    // neighbours would cover it. Clicking with the mouse switches it off; moving by keyboard
    // switches it on.
    if (focused_ && showsFocusRing_ && hasFocus()) {
        const QRectF frame = cellFrame(*focused_);
        const double grow = KeyFocusRing::outset;
        const QRectF ring = frame.adjusted(-grow, -grow, grow, grow);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(KitStyle::color(Palette::accent), KeyFocusRing::lineWidth));
        painter.drawPath(keycapPath(KeycapOutline{KeyFocusRing::cornerRadius, 0, 0}, ring));
    }
}

bool KeyboardLayoutView::event(QEvent* event) {
    switch (event->type()) {
    // The kit's tooltip stands in for the desktop's own.
    case QEvent::ToolTip: return true;
    // Takes the tooltip down with the view, then lets the base class handle the event as usual.
    case QEvent::Hide: showTooltip(std::nullopt); break;
    default: break;
    }
    return QWidget::event(event);
}

void KeyboardLayoutView::showTooltip(std::optional<std::size_t> index) {
    // A controller is created just for showing; hiding makes do with one that exists.
    auto* controller = index ? &Tooltips::controller() : Tooltips::existingController();
    if (shownTooltip_ && controller) controller->hide(shownTooltip_);
    shownTooltip_.reset();
    // The old tooltip is already gone at this point, so moving onto a key without help leaves none
    // behind.
    if (!index || cells_[*index].help.empty()) return;
    // One invisible-to-the-mouse child serves all cells and is moved over the hovered one. Without
    // that attribute it would take the mouse events and the view would lose the hover.
    if (!tooltipAnchor_) {
        tooltipAnchor_ = new QWidget(this);
        tooltipAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);
        tooltipAnchor_->setFocusPolicy(Qt::NoFocus);
        tooltipAnchorHandle_ = std::make_shared<WidgetTooltipAnchor>(*tooltipAnchor_);
    }
    // The anchor is put over the cell before the controller is asked to show, so the tooltip has
    // the right place to refer to.
    tooltipAnchor_->setGeometry(cellFrame(*index).toAlignedRect());
    tooltipAnchor_->show();
    // relayout() empties this list, so it is sized again here to one slot per cell. Coming back to
    // a cell on the same board reuses its reference.
    if (tooltipReferences_.size() != cells_.size()) tooltipReferences_.assign(cells_.size(), nullptr);
    auto& reference = tooltipReferences_[*index];
    if (!reference) {
        reference = std::make_shared<TooltipReference>();
        reference->view = tooltipAnchorHandle_;
    }
    shownTooltip_ = reference;
    controller->show(cells_[*index].help, reference);
}

void KeyboardLayoutView::setHovered(std::optional<std::size_t> index) {
    // Mouse moves within one cell stop here, so its tooltip is not started again with each of
    // them.
    if (index == hovered_) return;
    hovered_ = index;
    // A set callback replaces the built-in tooltip: it gets the key's name, screen frame and text,
    // or nothing when there is no help to show.
    if (!onHelp) return showTooltip(index);
    if (!index || cells_[*index].help.empty()) return onHelp(std::nullopt);
    onHelp(KeyHelp{layout_.cells[*index].key.name.value_or(""), globalCellFrame(*index),
                   QString::fromStdString(cells_[*index].help)});
}

void KeyboardLayoutView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const auto index = cellAt(event->position());
    showsFocusRing_ = false;
    // An ignored press goes on to the parent widget, so clicks on the deck or on a display-only
    // key are not swallowed.
    if (!index || !cells_[*index].isButton) return event->ignore();
    pressed_ = index;
    pressedInside_ = true;
    focused_ = index;
    announceFocus();
    update();
}

void KeyboardLayoutView::mouseMoveEvent(QMouseEvent* event) {
    const auto index = cellAt(event->position());
    setHovered(index);
    if (pressed_) {
        // The pressed index is kept when the pointer leaves, so returning to the same key before
        // the release brings the pressed look back.
        const bool inside = index == pressed_;
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            update();
        }
    }
}

void KeyboardLayoutView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    // The index is copied and the press cleared before activation, since a slot on the click may
    // set new inputs and so rebuild the cells. Releasing elsewhere ends the press without a click.
    const std::size_t index = *pressed_;
    const bool inside = cellAt(event->position()) == index;
    pressed_.reset();
    update();
    if (inside) activate(index);
}

void KeyboardLayoutView::leaveEvent(QEvent*) { setHovered(std::nullopt); }

void KeyboardLayoutView::activate(std::size_t index) {
    if (index >= cells_.size() || !cells_[index].isButton) return;
    const auto& name = layout_.cells[index].key.name;
    // The name is converted into a separate string before the signal goes out, so a slot that
    // replaces the layout does not pull it away. Keys without a name emit nothing.
    if (name) emit keyClicked(QString::fromStdString(*name));
}

void KeyboardLayoutView::focusCell(std::size_t index) {
    if (index >= cells_.size() || !cells_[index].isButton) return;
    // Set before the focus request: focusInEvent() keeps a focused cell that is already there for
    // this reason, and would otherwise pick the first button.
    focused_ = index;
    showsFocusRing_ = true;
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    announceFocus();
    update();
}

std::optional<std::size_t> KeyboardLayoutView::nextButton(std::optional<std::size_t> from, bool forward) const {
    const auto count = static_cast<std::ptrdiff_t>(cells_.size());
    // With no start, the index begins one step outside the list, at -1 or at the count, so the
    // first step lands on the first or last cell. The type is signed so that walking backwards can
    // reach -1 and stop.
    std::ptrdiff_t i = from ? static_cast<std::ptrdiff_t>(*from) : (forward ? -1 : count);
    for (i += forward ? 1 : -1; i >= 0 && i < count; i += forward ? 1 : -1)
        if (cells_[static_cast<std::size_t>(i)].isButton) return static_cast<std::size_t>(i);
    return std::nullopt;
}

void KeyboardLayoutView::announceFocus() {
    if (!focused_ || !hasFocus() || !QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child number is the cell's index, the same one that KeyboardAccessible::child() takes.
    event.setChild(static_cast<int>(*focused_));
    QAccessible::updateAccessibility(&event);
}

void KeyboardLayoutView::focusInEvent(QFocusEvent* event) {
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Tabbing in starts at the first key, or at the last when going backwards.
        focused_ = nextButton(std::nullopt, event->reason() == Qt::TabFocusReason);
        showsFocusRing_ = true;
    } else if (!focused_) {
        // For other reasons, such as the window becoming active again, the earlier key is kept,
        // and the first button is taken when there is none.
        focused_ = nextButton(std::nullopt, true);
    }
    announceFocus();
    update();
}

void KeyboardLayoutView::focusOutEvent(QFocusEvent*) {
    // Losing focus during a press cancels it, because the release then finds no pressed key.
    pressed_.reset();
    update();
}

bool KeyboardLayoutView::focusNextPrevChild(bool next) {
    // Tab walks the keys first; past the last (or first) key it leaves the board.
    if (hasFocus()) {
        // True tells Qt that the focus move is done, so the widget keeps its focus while the inner
        // one moves. With no further button the base class looks for the next widget.
        if (const auto index = nextButton(focused_, next)) {
            focused_ = index;
            showsFocusRing_ = true;
            announceFocus();
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void KeyboardLayoutView::keyPressEvent(QKeyEvent* event) {
    // Repeats are left out so that holding Space clicks once. Other keys go to the base class,
    // which lets a parent handle them.
    if (focused_ && !event->isAutoRepeat() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
        showsFocusRing_ = true;
        activate(*focused_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void KeyboardLayoutView::contextMenuEvent(QContextMenuEvent* event) {
    std::optional<std::size_t> index;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // A menu opened from the keyboard belongs to the focused key and appears at its centre,
        // since the pointer may be anywhere.
        index = focused_;
        if (index) at = mapToGlobal(cellFrame(*index).center().toPoint());
    } else {
        index = cellAt(event->pos());
    }
    // Without a key, a menu for it or a model to run the commands, the event is ignored and passes
    // to the parent.
    if (!index || !cells_[*index].hasMenu || !inputs_.editingModel) return event->ignore();
    // popup() returns at once, so the menu must outlive this function. It deletes itself on
    // closing, and the view as its parent removes it if the view goes first.
    auto* menu = new KeyMenu(*inputs_.editingModel, layout_.cells[*index].key.name, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

} // namespace lorvo
