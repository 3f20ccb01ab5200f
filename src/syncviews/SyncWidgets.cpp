// SPDX-License-Identifier: MIT
#include "syncviews/SyncWidgets.h"

#include "syncviews/SyncTexts.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorBlockLooks.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/SymbolView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace lorvo {

// Provides the building blocks of the sync views: wrapping labels, padded boxes, cards,
// information rows, and two painted widgets. The functions build a small widget tree and return
// its root, leaving the caller to place it. SymbolTile paints everything itself, while
// ConflictRowButton leaves its content to child widgets and paints only the highlight behind them.
QLabel* wrappingLabel(std::string_view text, const QFont& font, bool secondary, QWidget* parent) {
    QLabel* label = plainLabel(viewText(text), font, secondary ? Palette::textSecondary : Palette::textPrimary, parent);
    label->setWordWrap(true);
    return label;
}

// The new box's layout adopts content, so a content made without a parent is owned from here on.
// Callers hide the returned box, not the content, to remove the padding as well.
QWidget* paddedHorizontally(QWidget* content, int horizontal, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(horizontal, 0, horizontal, 0);
    layout->addWidget(content);
    return box;
}

InspectorCard* syncCard(std::optional<std::string_view> title, QWidget* content, QWidget* parent) {
    // The title is copied into a string when there is one; std::nullopt gives a card without a
    // title, as for the sync switch.
    auto* card = new InspectorCard(title ? std::optional<std::string>(*title) : std::nullopt, std::nullopt, parent);
    card->addRow(content);
    return card;
}

SymbolTile::SymbolTile(std::string symbol, double symbolSize, double side, double cornerRadius, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize), side_(side), cornerRadius_(cornerRadius) {
    // Uses side_, which the initializer list has already set. The size is cut to whole pixels: a
    // side of 52 gives 52 by 52, and 52.5 would too.
    setFixedSize(sizeHint());
}

QSize SymbolTile::sizeHint() const { return {int(side_), int(side_)}; }

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(tile, KitStyle::color(Palette::controlFill));
    // Painted after the fill, so that the symbol lies on top of the tile.
    SymbolImages::paint(painter, QRectF(rect()), symbol_, symbolSize_, KitStyle::color(Palette::textPrimary));
}

ConflictRowButton::ConflictRowButton(const std::string& name, QWidget* parent) : QAbstractButton(parent) {
    // A hover change only asks for a repaint; paintEvent then reads the current state from hover_.
    hover_ = new HoverTracker(*this, [this](bool) { update(); });
    setCursor(Qt::PointingHandCursor);
    // The button's own text is never set, as child labels show the name, so assistive tools need
    // it given here.
    setAccessibleName(viewText(name));
    const QFont labelFont = KitStyle::font(TypeScale::label);
    setFont(labelFont);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(new SymbolView("square.stack.3d.up", 13, KitStyle::color(Palette::textPrimary), 0, this));
    name_ = new ElidedLabel(labelFont, KitStyle::color(Palette::textPrimary), this);
    name_->setText(name);
    // Lets presses on the name go to the button itself, as for the label below.
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(name_, 1);
    QLabel* review = plainLabel(viewText(SyncTexts::review), labelFont, Palette::textSecondary, this);
    review->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(review);
    layout->addWidget(new SymbolView("chevron.right", 10, KitStyle::color(Palette::textSecondary), 0, this));
}

const std::string& ConflictRowButton::name() const { return name_->text(); }

// Both sizes come from the layout made in the constructor, so they follow its margins and child
// widgets.
QSize ConflictRowButton::sizeHint() const { return layout()->sizeHint(); }
QSize ConflictRowButton::minimumSizeHint() const { return layout()->minimumSize(); }

void ConflictRowButton::paintEvent(QPaintEvent*) {
    // Draws nothing at rest, so the card shows through. isDown covers a press from the keyboard
    // with the pointer elsewhere.
    if (!hover_->hovering() && !isDown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    // Inset by 2 on each side, with a radius smaller by 2 to keep the corners parallel to the
    // card's: a 400 by 50 row gets a 396 by 46 fill.
    fill.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), InspectorMetrics::cardCornerRadius - 2,
                        InspectorMetrics::cardCornerRadius - 2);
    painter.fillPath(fill, KitStyle::color(Palette::rowHoverFill));
}

QWidget* informationRow(std::string_view symbol, std::string_view title, std::string_view detail, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Aligned to the top, so the symbol stays beside the title when the detail wraps onto more
    // lines.
    layout->addWidget(new SymbolView(std::string(symbol), 14, KitStyle::color(Palette::textSecondary), 20, row), 0,
                      Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(plainLabel(viewText(title), KitStyle::font(TypeScale::label), Palette::textPrimary, row));
    texts->addWidget(wrappingLabel(detail, KitStyle::font(TypeScale::caption), true, row));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace lorvo
