// SPDX-License-Identifier: MIT
#include "windows/LayerPreviewView.h"

#include "app/ApplicationIcon.h"
#include "ui/kit/ApplicationIconView.h"
#include "ui/kit/ControlPainting.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {
namespace {

using Look = LayerPreview;

// Draws the panel's layer preview and passes clicks and hover back to its owner. A call to present
// hands the chips to a hand-placed row of buttons, the mappings to the keyboard view and the
// swipes to a grid of tiles, and each part first compares them with what it already holds. The
// chip row decides at each present and each resize whether all names fit. Nothing here changes the
// choice itself: a click goes out through onChoose, and the chips look different only once a later
// present brings new contents.
QFont chipFont() { return KitStyle::font(Look::chipFontSize, FontWeight::medium); }

// One layer's chip: its trigger and, where the row has room, its name.
class ChipButton final : public QAbstractButton {
public:
    // The font set here is the one widths() measures and paintEvent draws with, so that the placed
    // width and the drawn text agree.
    ChipButton(QWidget* parent) : QAbstractButton(parent) {
        setFont(chipFont());
        // Tab reaches a chip but a click does not focus it, so the focus ring marks keyboard use.
        setFocusPolicy(Qt::TabFocus);
        // Checked stands for the previewed chip; clicks do not flip it.
        setCheckable(true);
    }

    // Also runs on a button already on show, with new contents for the same layer. The row must be
    // placed again afterwards, since the texts decide the widths.
    void present(const LayerChip& chip) {
        chip_ = chip;
        setAccessibleName(QString::fromStdString(chip.name));
        // setChecked does not emit clicked, so presenting a chip does not come back as a choice.
        setChecked(chip.isPreviewed);
        update();
    }
    const LayerChip& chip() const { return chip_; }

    // A chip without trigger gives 0 for it, which stands for none in ChipTextWidths.
    Look::ChipTextWidths widths() const {
        const QFontMetricsF metrics(font());
        return {chip_.trigger ? metrics.horizontalAdvance(QString::fromStdString(*chip_.trigger)) : 0.0,
                metrics.horizontalAdvance(QString::fromStdString(chip_.name))};
    }
    void setShowsName(bool shows) {
        showsName_ = shows;
        update();
    }
    bool showsName() const { return showsName_; }

    std::function<void(std::optional<UUID>)> onHover;

protected:
    // QAbstractButton calls this on a click and would flip the checked state. Left empty, the
    // state follows present alone.
    void nextCheckState() override {}
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        // Called after the base class has done its part, as the callback may lead back into
        // present.
        if (onHover) onHover(chip_.id);
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        if (onHover) onHover(std::nullopt);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        if (chip_.fill != LayerChip::Fill::none) {
            const PaletteColor& fill =
                chip_.fill == LayerChip::Fill::selection ? Palette::rowSelectionFill : Palette::rowHoverFill;
            ControlPainting::fill(painter, bounds, Look::chipCornerRadius, KitStyle::color(fill));
        }
        painter.setFont(font());
        painter.setPen(KitStyle::color(chip_.isPreviewed ? Palette::textPrimary : Palette::textSecondary));
        const QFontMetricsF metrics(font());
        // x is the left edge of what is drawn next. In a chip 100 wide with a trigger 14 wide, the
        // name starts at 8 + 14 + 6 = 28 and has 92 - 28 = 64 left.
        double x = Look::chipPadding;
        const double right = bounds.width() - Look::chipPadding;
        if (chip_.trigger) {
            const QString trigger = QString::fromStdString(*chip_.trigger);
            const double width = metrics.horizontalAdvance(trigger);
            // The extra point keeps rounding from cutting off the last glyph.
            painter.drawText(QRectF(x, 0, width + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, trigger);
            x += width + Look::chipLabelSpacing;
        }
        if (showsName_) {
            // One line; a name longer than the row's room ends in an ellipsis.
            const QString name =
                metrics.elidedText(QString::fromStdString(chip_.name), Qt::ElideRight, std::max(0.0, right - x));
            painter.drawText(QRectF(x, 0, right - x + 1, bounds.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        }
        if (hasFocus()) {
            painter.setPen(QPen(KitStyle::color(Palette::accent, 0.6), 1));
            painter.setBrush(Qt::NoBrush);
            // The pen is 1 wide and centred on the path, so half a point of inset keeps the whole
            // stroke inside the button.
            painter.drawPath(ControlPainting::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), Look::chipCornerRadius));
        }
    }

private:
    LayerChip chip_;
    bool showsName_ = true;
};

} // namespace

// The chips, placed by hand: every name while the full row fits the width,
// else only the previewed chip's.
class LayerPreviewView::ChipRowView final : public QWidget {
public:
    explicit ChipRowView(LayerPreviewView& owner) : owner_(owner) {
        setFixedHeight(static_cast<int>(Look::chipHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Buttons are matched by layer and position: a changed name or trigger reuses them, while an
    // added, removed or reordered layer rebuilds the whole row.
    void present(const std::vector<LayerChip>& chips) {
        // The same layers keep their buttons, so hover and focus stay put.
        bool same = chips.size() == buttons_.size();
        // The test of same comes first: with differing counts it stops the loop before buttons_ is
        // read past its end.
        for (std::size_t i = 0; same && i < chips.size(); ++i) same = buttons_[i]->chip().id == chips[i].id;
        if (!same) {
            // A button may be the one whose click brought this change: it goes
            // once the click is done, and is out of sight now.
            for (ChipButton* button : buttons_) {
                button->hide();
                button->deleteLater();
            }
            buttons_.clear();
            for (std::size_t i = 0; i < chips.size(); ++i) {
                auto* button = new ChipButton(this);
                // The layer is read from the button at the time of the click, so a reused button
                // reports what it was last given.
                QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
                    if (owner_.onChoose) owner_.onChoose(button->chip().id);
                });
                button->onHover = [this](std::optional<UUID> id) {
                    if (owner_.onHover) owner_.onHover(id);
                };
                // Qt leaves a child hidden when it is added to a parent already on screen, so each
                // new button is shown explicitly.
                button->show();
                buttons_.push_back(button);
            }
        }
        // Contents go in before place(), which reads each chip's texts and preview mark.
        for (std::size_t i = 0; i < chips.size(); ++i) buttons_[i]->present(chips[i]);
        place();
    }

    LayerPreview::ChipRow row() const { return row_; }
    // The pointers stay owned by the row and go stale once a different set of layers rebuilds it.
    std::vector<QWidget*> buttons() const { return {buttons_.begin(), buttons_.end()}; }

    // A width of 0 lets the layout shrink the row below its full length. Asking for the text's
    // width would widen the panel and the compact form would not come into use.
    QSize sizeHint() const override { return {0, static_cast<int>(Look::chipHeight)}; }
    QSize minimumSizeHint() const override { return {0, static_cast<int>(Look::chipHeight)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    // Works in two passes: measure all chips and pick the row's form, then lay them out from the
    // left. It also stores that form for row().
    void place() {
        std::vector<Look::ChipTextWidths> widths;
        for (const ChipButton* button : buttons_) widths.push_back(button->widths());
        row_ = LayerPreview::chipRow(widths, width());
        // What the chips without their names leave the one named chip.
        double others = 0;
        // With a width of 200 and two nameless chips of 30 each, others is 2 * (30 + 4) = 68,
        // which leaves 132 for the named chip.
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (!LayerPreview::showsName(buttons_[i]->chip(), row_))
                others += LayerPreview::chipWidth(widths[i], false) + Look::chipSpacing;
        }
        double x = 0;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            ChipButton* button = buttons_[i];
            const bool named = LayerPreview::showsName(button->chip(), row_);
            double chipWidth = LayerPreview::chipWidth(widths[i], named);
            // A named chip that would need 160 is cut to those 132 and its name is elided when
            // painted. It does not go below its nameless width, so the trigger keeps its room even
            // in a very narrow row.
            if (row_ == LayerPreview::ChipRow::compact && named)
                chipWidth = std::max(LayerPreview::chipWidth(widths[i], false), std::min(chipWidth, width() - others));
            button->setShowsName(named);
            // The width is rounded up so that text is not cut, while x itself stays unrounded so
            // that rounding errors do not add up along the row. The spacing absorbs the
            // difference.
            button->setGeometry(static_cast<int>(std::round(x)), 0, static_cast<int>(std::ceil(chipWidth)),
                                static_cast<int>(Look::chipHeight));
            x += chipWidth + Look::chipSpacing;
        }
    }

    LayerPreviewView& owner_;
    std::vector<ChipButton*> buttons_;
    LayerPreview::ChipRow row_ = LayerPreview::ChipRow::full;
};

// One assigned swipe: its direction, then the icon of what it opens and the
// mapping's text, over a filled rounded rectangle.
class LayerPreviewView::SwipeTileView final : public QWidget {
public:
    // The tile keeps its own copy of the content, but symbol and title are only views, so the text
    // behind them must outlive the tile.
    explicit SwipeTileView(const SwipeTileContent& tile) : tile_(tile) {
        setFont(KitStyle::font(Look::chipFontSize, FontWeight::medium));
        setFixedHeight(static_cast<int>(Look::tileHeight));
        // A small minimum lets the columns get narrower than the texts; paintEvent then shortens
        // the mapping.
        setMinimumWidth(static_cast<int>(Look::tileMinimumColumnWidth));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // One element for assistive technology: the direction and its output.
        setAccessibleName(viewText(tile_.title) + QStringLiteral(", ") + QString::fromStdString(tile_.mappingText));
        // The icon is looked up once, here. When it is null, the tile is measured and painted
        // without room for one.
        if (tile_.iconBundleID) icon_ = ApplicationIcon::cachedIcon(*tile_.iconBundleID);
        setToolTip(ControlPainting::plainToolTip(tile_.mappingText));
    }

    // The width at which nothing is cut. Padding, arrow and gaps take 44, an icon 24 more; with a
    // title of 40 and a mapping of 60.3 that makes 168.3, rounded up to 169.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        const double width = 2 * Look::tilePadding + Look::tileArrowWidth + Look::tileSpacing +
                             metrics.horizontalAdvance(viewText(tile_.title)) + Look::tileSpacing +
                             (icon_ ? Look::tileIconSize + Look::tileSpacing : 0) +
                             metrics.horizontalAdvance(QString::fromStdString(tile_.mappingText));
        return {static_cast<int>(std::ceil(width)), static_cast<int>(Look::tileHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        ControlPainting::fill(painter, bounds, Look::tileCornerRadius, KitStyle::color(Palette::controlFill));
        const QFontMetricsF metrics(font());
        painter.setFont(font());
        const QColor secondary = KitStyle::color(Palette::textSecondary);
        double x = Look::tilePadding;
        SymbolImages::paint(painter, QRectF(x, 0, Look::tileArrowWidth, bounds.height()), tile_.symbol,
                            Look::chipFontSize, secondary);
        x += Look::tileArrowWidth + Look::tileSpacing;
        const QString title = viewText(tile_.title);
        const double titleWidth = metrics.horizontalAdvance(title);
        painter.setPen(secondary);
        painter.drawText(QRectF(x, 0, titleWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        x += titleWidth + Look::tileSpacing;

        // The output sits at the trailing edge; a long one is cut in the middle.
        const double right = bounds.width() - Look::tilePadding;
        // In a tile 200 wide with a title of 40, x is now 76 and right is 192. An icon takes 24 of
        // the space between, so the mapping may use 92.
        const double iconRoom = icon_ ? Look::tileIconSize + Look::tileSpacing : 0;
        const QString mapping = metrics.elidedText(QString::fromStdString(tile_.mappingText), Qt::ElideMiddle,
                                                   std::max(0.0, right - x - iconRoom));
        // Measured again after shortening, because the icon is placed from the text as drawn: a
        // mapping of 60 puts it at 192 - 60 - 8 - 16 = 108.
        const double mappingWidth = metrics.horizontalAdvance(mapping);
        painter.setPen(KitStyle::color(Palette::textPrimary));
        painter.drawText(QRectF(right - mappingWidth - 1, 0, mappingWidth + 2, bounds.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, mapping);
        if (icon_) {
            const double iconX = right - mappingWidth - Look::tileSpacing - Look::tileIconSize;
            paintApplicationIcon(
                painter,
                QRectF(iconX, (bounds.height() - Look::tileIconSize) / 2, Look::tileIconSize, Look::tileIconSize),
                icon_.get());
        }
    }

private:
    SwipeTileContent tile_;
    std::shared_ptr<Image> icon_;
};

LayerPreviewView::LayerPreviewView(KeyboardPresentation& keyboard, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(Look::spacing));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Look::chipSpacing));
    chips_ = new ChipRowView(*this);
    // The stretch gives the chips all the width that the fixed-size count leaves over.
    row->addWidget(chips_, 1);
    row->addSpacing(static_cast<int>(Look::countSpacerMinimum));
    count_ = new QLabel;
    // Plain text keeps QLabel from reading the string as markup.
    count_->setTextFormat(Qt::PlainText);
    // Digits of one width, so that the count does not shift the chips as it changes.
    count_->setFont(KitStyle::font(FontToken{Look::countFontSize, FontWeight::regular, FontDesign::standard, true}));
    QPalette palette = count_->palette();
    palette.setColor(QPalette::WindowText, KitStyle::color(Palette::textTertiary));
    count_->setPalette(palette);
    count_->setContentsMargins(0, 0, static_cast<int>(Look::countTrailingPadding), 0);
    count_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(count_);
    // The chips and the count were created without a parent; adding their row to the view's own
    // layout makes them its children.
    column->addLayout(row);

    KeyboardViewInputs inputs;
    inputs.width = Look::keyboardWidth;
    inputs.isInteractive = false;
    keyboard_ = new KeyboardLayoutView(keyboard, inputs);
    // The alignment keeps the keyboard at its own width instead of stretching it with the column.
    column->addWidget(keyboard_, 0, Qt::AlignLeft);

    tileGrid_ = new QWidget;
    grid_ = new QGridLayout(tileGrid_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(static_cast<int>(Look::tileSpacing));
    grid_->setVerticalSpacing(static_cast<int>(Look::tileSpacing));
    column->addWidget(tileGrid_);
    // Hidden from the start, because presentTiles returns early when the first preview has no
    // swipes and would not hide it.
    tileGrid_->hide();
}

void LayerPreviewView::present(const LayerPreview& preview) {
    count_->setText(QString::fromStdString(preview.countText));
    chips_->present(preview.chips);

    // Starts from the current inputs so that the width and the other settings made in the
    // constructor stay as they are.
    KeyboardViewInputs inputs = keyboard_->inputs();
    if (inputs.mappings != preview.mappings || inputs.triggerKey != preview.triggerKey) {
        inputs.mappings = preview.mappings;
        inputs.triggerKey = preview.triggerKey;
        keyboard_->setInputs(std::move(inputs));
    }
    presentTiles(preview.tiles, preview.tileColumns());
}

// The column count is not compared, as it follows from the number of tiles.
void LayerPreviewView::presentTiles(const std::vector<SwipeTileContent>& tiles, std::size_t columns) {
    if (tiles == tiles_) return;
    tiles_ = tiles;
    // takeAt hands over the layout item but deleting that leaves its widget alive, so both are
    // deleted.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The grid remembers stretches after its items are gone. Going from two tiles to one, the
    // empty second column would otherwise still claim half the width.
    for (int column = 0; column < 2; ++column) grid_->setColumnStretch(column, 0);
    // Without a swipe nothing is drawn, and no gap is left for it.
    tileGrid_->setVisible(!tiles.empty());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Fills row by row: three tiles in two columns land at (0, 0), (0, 1) and (1, 0). Without
        // tiles columns is 0, but then the loop does not run and nothing is divided by it.
        grid_->addWidget(new SwipeTileView(tiles[i]), static_cast<int>(i / columns), static_cast<int>(i % columns));
    }
    for (std::size_t column = 0; column < columns; ++column) grid_->setColumnStretch(static_cast<int>(column), 1);
    // The section's height follows at once, not after a turn of the event loop.
    tileGrid_->updateGeometry();
}

// The form chosen when the chips were last placed, by a present or a resize.
LayerPreview::ChipRow LayerPreviewView::chipRow() const { return chips_->row(); }

std::vector<QWidget*> LayerPreviewView::chipButtons() const { return chips_->buttons(); }

} // namespace lorvo
