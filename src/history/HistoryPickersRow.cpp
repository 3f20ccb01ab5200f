// SPDX-License-Identifier: MIT
#include "history/HistoryPickersRow.h"

#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/ApplicationContextButton.h"
#include "ui/kit/KitStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace lorvo {

namespace {

// Builds the row of layer and application chips and fits it to the width the detail area offers.
// HistoryPickersRow::show compares the new pickers with shown_, the last ones it showed, and
// remakes only the strips whose chips differ. Chips must exist and be shown before the widths are
// measured, and the layer strip must have its width before it scrolls, so show keeps that order
// and stores shown_ last. Clicks change nothing here: they call the browser, and a later show
// brings the new selection back.
constexpr double chipHorizontalPadding = 12;
constexpr double chipVerticalPadding = 8;
constexpr double chipSpacing = 8;

QFont chipFont() { return KitStyle::font(TypeScale::label); }

// A strip that scrolls sideways without indicators and keeps the row's height.
QScrollArea* horizontalStrip(QHBoxLayout*& row, Insets insets, int spacing) {
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // Handed out through the reference so that the caller can add and remove chips later; the
    // layout itself belongs to content.
    row = horizontalStack(content, insets, spacing);
    row->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    // The content keeps the size that fitContent gives it; a resizable scroll area would set that
    // size itself.
    strip->setWidgetResizable(false);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strip->viewport()->setAutoFillBackground(false);
    strip->setWidget(content);
    strip->setFixedHeight(static_cast<int>(HistoryPickers::rowHeight));
    return strip;
}

void clear(QHBoxLayout& row) {
    // takeAt passes ownership of the item to the caller, and an item does not own its widget, so
    // each is disposed of by itself.
    while (QLayoutItem* item = row.takeAt(0)) {
        // Gone from sight at once; deleted later, since a chip's own click may be what replaced it.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Shows and places the strip's new chips now (a layout would show them a
// turn later), so that scrolling to one sees where it is.
void fitContent(QScrollArea& strip) {
    // Chips that clear() has hidden stay children of the content until their deferred deletion.
    // Hiding set their explicit show/hide flag, so only new chips, which were neither shown nor
    // hidden yet, are shown here.
    for (QWidget* chip : strip.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!chip->testAttribute(Qt::WA_WState_ExplicitShowHide)) chip->show();
    }
    QWidget& content = *strip.widget();
    content.layout()->activate();
    // As wide as the chips whole where the strip has the room, else as wide
    // as the strip, each chip shortened, down to their least.
    const bool fixed = strip.minimumWidth() == strip.maximumWidth();
    // A width just fixed by show() has not reached the viewport before the next layout pass, so
    // the fixed width itself is read; equal minimum and maximum widths are how a fixed one is
    // told.
    const int room = fixed ? strip.maximumWidth() : strip.viewport()->width();
    const QSize whole = content.sizeHint();
    const int least = content.minimumSizeHint().width();
    // With chips 300 wide whole and 150 at least, a room of 200 gives 200 and shortened names.
    // With a least of 220 the content stays 220 wide and the strip has to scroll.
    content.resize(std::max(least, std::min(whole.width(), room)), whole.height());
}

} // namespace

HistoryLayerChipButton::HistoryLayerChipButton(HistoryLayerChip chip, QWidget* parent)
    : QAbstractButton(parent), chip_(std::move(chip)) {
    setCheckable(true);
    // Mirrors the chip's selection into Qt's checked state. Painting reads chip_.selected, and
    // nextCheckState does nothing, so a click cannot make the two differ.
    setChecked(chip_.selected);
    setFont(chipFont());
    // Reached by Tab only; a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString::fromStdString(chip_.name));
    // Whole where the strip has the room, shorter (down to its minimum) where not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

namespace {

// The chip around a name `text` wide.
QSize chipSize(double text, const QFontMetricsF& metrics) {
    // A name 40 wide gives 2 * 12 + 24 + 8 + 40 = 96. With a font 15.2 high the 24 high glyph tile
    // decides the height: 2 * 8 + 24 = 40, which fits the row's 44. paintEvent lays the parts out
    // from the same constants, so a change here has to be matched there.
    const double width = 2 * chipHorizontalPadding + HistoryPickers::glyphBox + chipSpacing + text;
    const double height = 2 * chipVerticalPadding + std::max(HistoryPickers::glyphBox, std::ceil(metrics.height()));
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

// How much of a name a squeezed chip keeps: its first letters and the ellipsis.
constexpr int keptLetters = 3;

} // namespace

QSize HistoryLayerChipButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    return chipSize(std::ceil(metrics.horizontalAdvance(QString::fromStdString(chip_.name))), metrics);
}

QSize HistoryLayerChipButton::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    const QString name = QString::fromStdString(chip_.name);
    // Cutting a name of four letters to three and an ellipsis would gain nothing, so names that
    // short are never squeezed.
    if (name.size() <= keptLetters + 1) return sizeHint();
    const QString kept = name.left(keptLetters) + QChar(0x2026);
    // "Symbols" is measured as "Sym…", with one extra unit so that eliding at this width has room
    // to keep all three letters. The bound matters for narrow letters, where the shortened text
    // could come out wider than the whole name: a minimum must not exceed the hint.
    return chipSize(std::ceil(metrics.horizontalAdvance(kept)) + 1, metrics).boundedTo(sizeHint());
}

void HistoryLayerChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    if (chip_.selected) {
        QPainterPath fill;
        fill.addRoundedRect(frame, HistoryPickers::chipCornerRadius, HistoryPickers::chipCornerRadius);
        painter.fillPath(fill, KitStyle::color(Palette::selection));
    }
    if (hasFocus()) {
        // Half a unit inwards, so that the line, one unit wide, falls inside the widget and is not
        // clipped at its edges.
        painter.setPen(QPen(KitStyle::color(Palette::accent, 0.7), 1));
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), HistoryPickers::chipCornerRadius,
                                HistoryPickers::chipCornerRadius);
    }
    const QRectF box(chipHorizontalPadding, (frame.height() - HistoryPickers::glyphBox) / 2, HistoryPickers::glyphBox,
                     HistoryPickers::glyphBox);
    QPainterPath tile;
    tile.addRoundedRect(box, HistoryPickers::glyphCornerRadius, HistoryPickers::glyphCornerRadius);
    painter.fillPath(tile, KitStyle::color(Palette::surface));
    // A long glyph text (modifiers before the key) is set smaller to fit its tile whole.
    const QString glyph = QString::fromStdString(chip_.glyph);
    QFont glyphFont = font();
    // Tries sizes in half steps and stops at the first that leaves 3 of the tile's 24 free, so at
    // 21 or less. If none fits, the last size tried, still above 7, is used and the text may
    // overrun the tile.
    for (double size = TypeScale::label.size; size > 7; size -= 0.5) {
        glyphFont.setPointSizeF(size);
        if (QFontMetricsF(glyphFont).horizontalAdvance(glyph) <= box.width() - 3) break;
    }
    painter.setFont(glyphFont);
    painter.setPen(KitStyle::color(Palette::ink));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, glyph);
    // Back to the label font, since the glyph may have been set smaller.
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    // The tile ends at 12 + 24 = 36 and the name starts at 44. A chip 96 wide leaves it 96 - 36 -
    // 8 - 12 = 40, just the text width chipSize counted, so at full size nothing is elided.
    const QRectF name(box.right() + chipSpacing, 0, frame.width() - box.right() - chipSpacing - chipHorizontalPadding,
                      frame.height());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(QString::fromStdString(chip_.name), Qt::ElideRight, name.width()));
}

HistoryPickersRow::HistoryPickersRow(ProfileHistoryBrowser& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    setFixedHeight(static_cast<int>(HistoryPickers::rowHeight));
    QHBoxLayout* row = horizontalStack(this, {}, static_cast<int>(HistoryPickers::rowSpacing));
    layerStrip_ = horizontalStrip(layerRow_, {}, static_cast<int>(HistoryPickers::chipSpacing));
    layerStrip_->setAccessibleName(QString::fromUtf8(HistoryTexts::layerStripLabel.data()));
    row->addWidget(layerStrip_, 1);

    divider_ = new QWidget;
    divider_->setFixedSize(1, static_cast<int>(HistoryPickers::dividerHeight));
    fillBackground(*divider_, Palette::hairline);
    row->addWidget(divider_, 0, Qt::AlignVCenter);

    applicationPicker_ = new QWidget;
    QHBoxLayout* picker = horizontalStack(applicationPicker_, {}, static_cast<int>(HistoryPickers::applicationSpacing));
    // The default chip has a slot outside the scrolling strip, so it stays in view however far the
    // overrides are scrolled.
    defaultSlot_ = horizontalStack(nullptr, {}, 0);
    picker->addLayout(defaultSlot_);
    applicationStrip_ =
        horizontalStrip(applicationRow_, {0, 3, 0, 3}, static_cast<int>(HistoryPickers::applicationSpacing));
    picker->addWidget(applicationStrip_, 1);
    row->addWidget(applicationPicker_, 1);
}

void HistoryPickersRow::show(const HistoryPickers& pickers, double areaWidth) {
    const bool withApplications = pickers.applications.has_value();
    divider_->setVisible(withApplications);
    applicationPicker_->setVisible(withApplications);
    HistoryLayerChipButton* scrollTo = nullptr;
    // The chip is only remembered here: scrolling to it before the strip has its final width would
    // aim at the wrong place.
    if (!shown_ || shown_->layers != pickers.layers) scrollTo = showLayers(pickers.layers);
    // While the picker is hidden shown_ holds no applications, so its chips are made anew when it
    // comes back.
    if (withApplications && (!shown_ || shown_->applications != pickers.applications)) {
        showApplications(*pickers.applications);
    }
    if (withApplications) {
        // Both widths are the strips' wishes with every chip whole, taken after the chips were
        // remade, so they describe the new ones.
        const double layers = layerStrip_->widget()->sizeHint().width();
        const double applications = defaultSlot_->sizeHint().width() + HistoryPickers::applicationSpacing +
                                    applicationStrip_->widget()->sizeHint().width();
        layerStrip_->setFixedWidth(
            static_cast<int>(std::floor(HistoryPickers::layerStripWidth(areaWidth, layers, applications))));
    } else {
        // Undoes an earlier setFixedWidth, so that the strip can stretch over the whole row again.
        layerStrip_->setMinimumWidth(0);
        layerStrip_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The strip's width may have changed: its chips take what it has now.
    fitContent(*layerStrip_);
    if (scrollTo) layerStrip_->ensureWidgetVisible(scrollTo, 0, 0);
    // Stored last, because the comparisons above and showApplications still need the previous
    // pickers.
    shown_ = pickers;
}

HistoryLayerChipButton* HistoryPickersRow::showLayers(const std::vector<HistoryLayerChip>& chips) {
    // Read before the old chips are cleared, as they are the only record used here of which layer
    // was selected.
    const auto selectedBefore = [&]() -> std::optional<UUID> {
        for (const HistoryLayerChipButton* chip : layerChips_) {
            if (chip->chip().selected) return chip->chip().layerID;
        }
        return std::nullopt;
    }();
    clear(*layerRow_);
    layerChips_.clear();
    HistoryLayerChipButton* selected = nullptr;
    for (const HistoryLayerChip& each : chips) {
        auto* chip = new HistoryLayerChipButton(each);
        const UUID id = each.layerID;
        // Captures the layer's id rather than the layer, and looks it up in the version displayed
        // at the time of the click. If that version is gone or lacks the layer, the click does
        // nothing.
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, id] {
            const Profile* version = browser_.displayedVersion();
            if (!version) return;
            const auto layer = std::ranges::find(version->layers, id, &Layer::id);
            if (layer != version->layers.end()) browser_.selectPreviewLayer(*layer);
        });
        layerRow_->addWidget(chip, 0, Qt::AlignVCenter);
        layerChips_.push_back(chip);
        if (each.selected) selected = chip;
    }
    // A layout counts no hidden widgets, so the new chips have to be shown before show() asks for
    // the strip's width.
    fitContent(*layerStrip_);
    // Only a change to another chip scrolls; the strip's first showing does not.
    if (selected && selectedBefore && *selectedBefore != selected->chip().layerID) return selected;
    return nullptr;
}

void HistoryPickersRow::showApplications(const std::vector<HistoryApplicationChip>& chips) {
    // Comes from shown_, not from the chips. Empty means either that the default chip was selected
    // or that no picker was shown.
    const std::optional<std::string> selectedBefore =
        shown_ && shown_->applications ? [&]() -> std::optional<std::string> {
        for (const HistoryApplicationChip& chip : *shown_->applications) {
            if (chip.selected) return chip.id;
        }
        return std::nullopt;
    }()
        : std::nullopt;
    clear(*defaultSlot_);
    clear(*applicationRow_);
    applicationChips_.clear();
    ApplicationContextButton* selected = nullptr;
    for (const HistoryApplicationChip& each : chips) {
        auto* chip = new ApplicationContextButton(each.id, each.name, each.selected,
                                                  [this, id = each.id] { browser_.selectApplication(id); });
        // The chip without an identifier is the default one. It is never a target for scrolling,
        // having no place in the strip.
        if (!each.id) {
            defaultSlot_->addWidget(chip, 0, Qt::AlignVCenter);
        } else {
            applicationRow_->addWidget(chip, 0, Qt::AlignVCenter);
            if (each.selected) selected = chip;
        }
        applicationChips_.push_back(chip);
    }
    fitContent(*applicationStrip_);
    // Scrolls when the selection moves to another override, also from the default chip, but not on
    // the row's first showing, when shown_ is still empty.
    if (selected && selected->id() != selectedBefore && shown_) applicationStrip_->ensureWidgetVisible(selected, 0, 0);
}

} // namespace lorvo
