// SPDX-License-Identifier: MIT
#include "history/HistoryDetailColumn.h"

#include "history/HistoryChangeListView.h"
#include "history/HistoryPickersRow.h"
#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/CardFrame.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/TrackpadView.h"
#include "ui/kit/ViewText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

namespace {

// Builds the column's widgets once and from then on only changes their texts, inputs and
// visibility. The constructor stacks them, with makeKeyLine and makeCard filling in the member
// pointers, and ends with refresh, which reads the browser's state through HistoryPreview,
// HistoryKeyInspector and HistoryVersionCard. Input goes the other way: a key click or a press on
// the background only tells the browser, and the result shows here at the next refresh. The area
// size given by setAreaSize sets the preview's widths, while placeColumn centres the column
// through its margins.
QLabel* symbolLabel(std::string_view symbol, double size, const PaletteColor& ink) {
    auto* label = new QLabel;
    // The image is asked for in device pixels and then given the ratio, so it covers its size in
    // points: 9 points at a ratio of 2 ask for 18 pixels.
    const double ratio = label->devicePixelRatioF();
    QImage image = SymbolImages::image(symbol, static_cast<int>(std::ceil(size * ratio)), KitStyle::color(ink));
    image.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(image));
    label->setFixedSize(static_cast<int>(std::ceil(size)), static_cast<int>(std::ceil(size)));
    return label;
}

// The count badge: the text on a capsule of the tile fill.
class BadgeLabel final : public QLabel {
public:
    BadgeLabel() {
        // Plain text keeps a badge with angle brackets from being read as markup.
        setTextFormat(Qt::PlainText);
        setFont(KitStyle::font(11, FontWeight::medium));
        // The margins count in the label's size hint, which leaves the capsule room around the
        // text.
        setContentsMargins(6, 2, 6, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, KitStyle::color(Palette::ink));
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The capsule is outlined too, since the card beneath shares its fill.
        painter.setPen(QPen(KitStyle::color(Palette::hairline), 1));
        painter.setBrush(KitStyle::color(Palette::surface));
        // A pen 1 wide is centred on its path, so half a pixel is taken off each side to keep the
        // outline inside the widget. A label of 40 by 18 gives a capsule of 39 by 17 with a radius
        // of 8.5, which makes its ends half circles.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = capsule.height() / 2.0;
        painter.drawRoundedRect(capsule, radius, radius);
        // The label opens its own painter on this widget, and Qt allows only one at a time, so
        // this one must end first. The text then lies over the capsule.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// One line of selectable plain text cut in the middle when it does not fit,
// its whole text then in the tooltip.
class MiddleElidedLabel final : public QLabel {
public:
    MiddleElidedLabel() {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With an ignored width hint, the layout can make the label narrower than its text. It
        // also keeps the text set by elide from changing the width that elide has just measured.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setFont(KitStyle::font(HistoryKeyInspector::textSize, FontWeight::regular));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, KitStyle::color(Palette::inkSecondary));
        setPalette(palette);
    }

    // Text must come in through here and not through setText: each resize cuts whole_ anew and
    // would overwrite anything set directly.
    void setWholeText(const std::string& text) {
        whole_ = QString::fromStdString(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() {
        const QString shown = QFontMetricsF(font()).elidedText(whole_, Qt::ElideMiddle, std::max(0, width()));
        // A label without a width yet keeps its whole text and gets no tooltip; the first resize
        // then cuts it if needed.
        const bool cut = shown != whole_ && width() > 0;
        setText(cut ? shown : whole_);
        setToolTip(cut ? plainToolTip(whole_.toStdString()) : QString());
    }

    QString whole_;
};

} // namespace

// The order in which widgets are added is their order on screen. refresh must stay last, since it
// uses the pointers set before it.
HistoryDetailColumn::HistoryDetailColumn(ProfileHistoryBrowser& browser, KeyboardPresentation& keyboard,
                                         Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), browser_(browser), keyboardPresentation_(keyboard) {
    const int inset = static_cast<int>(HistoryPreview::inset);
    column_ = verticalStack(this, {inset, inset, inset, inset}, static_cast<int>(HistoryPreview::spacing));

    pickers_ = new HistoryPickersRow(browser_);
    column_->addWidget(pickers_);

    KeyboardViewInputs inputs;
    // refresh starts from the keyboard's current inputs and leaves these two flags alone, so they
    // are set only here.
    inputs.isInteractive = true;
    inputs.isReadOnly = true;
    // Until setAreaSize is called, this uses the default area of 1000 by 600.
    inputs.width = ProfileHistoryBrowser::previewKeyboardWidth(areaSize_.width(), areaSize_.height());
    keyboard_ = new KeyboardLayoutView(keyboardPresentation_, inputs);
    QObject::connect(keyboard_, &KeyboardLayoutView::keyClicked, this,
                     [this](const QString& name) { browser_.toggleKey(name.toStdString()); });
    column_->addWidget(keyboard_, 0, Qt::AlignHCenter);

    // The editor's trackpad picture, read-only: no selection and nothing inherited.
    trackpad_ = new TrackpadView(keyboardPresentation_, scheduler, this);
    column_->addWidget(trackpad_, 0, Qt::AlignHCenter);

    keyLine_ = makeKeyLine();
    column_->addWidget(keyLine_);
    card_ = makeCard();
    column_->addWidget(card_);
    // A column shorter than the area keeps its parts together at the top.
    column_->addStretch(1);
    refresh();
}

// Holds two alternatives in one row: the prompt with the legend, or a key's name, arrow, mapping
// and source. refreshKeyLine shows one set and hides the other.
QWidget* HistoryDetailColumn::makeKeyLine() {
    auto* line = new QWidget;
    line->setMinimumHeight(static_cast<int>(HistoryKeyInspector::minimumHeight));
    QHBoxLayout* row = horizontalStack(line, {}, static_cast<int>(HistoryKeyInspector::spacing));
    const double size = HistoryKeyInspector::textSize;
    keyPrompt_ = plainLabel(HistoryTexts::inspectPrompt, size, FontWeight::regular, Palette::inkSecondary);
    keyName_ = plainLabel({}, size, FontWeight::medium, Palette::ink);
    keyArrow_ = symbolLabel("arrow.right", 9, Palette::inkSecondary);
    // The member is a plain QLabel pointer because this type is local to the file. refreshKeyLine
    // casts it back, so no other type may be put here.
    keyMapping_ = new MiddleElidedLabel;
    keySource_ = plainLabel({}, size, FontWeight::regular, Palette::inkSecondary);
    row->addWidget(keyPrompt_);
    row->addWidget(keyName_);
    row->addWidget(keyArrow_);
    // The stretch factor gives the mapping all spare width. While it is hidden, the zero stretch
    // below expands instead and pushes the legend to the far end.
    row->addWidget(keyMapping_, 1);
    row->addSpacing(4);
    row->addStretch(0);
    row->addWidget(keySource_);

    // A widget of its own lets the symbol and its text be hidden with one call.
    changedLegend_ = new QWidget;
    QHBoxLayout* legend = horizontalStack(changedLegend_, {}, 4);
    legend->addWidget(symbolLabel("diamond.fill", 10, Palette::inkSecondary));
    legend->addWidget(plainLabel(HistoryTexts::changedLegend, size, FontWeight::regular, Palette::inkSecondary));
    row->addWidget(changedLegend_);
    return line;
}

QWidget* HistoryDetailColumn::makeCard() {
    auto* card = new CardFrame(HistoryVersionCard::cornerRadius);
    const int padding = static_cast<int>(HistoryVersionCard::padding);
    QVBoxLayout* stack =
        verticalStack(card, {padding, padding, padding, padding}, static_cast<int>(HistoryVersionCard::spacing));
    // Made without a parent, because addLayout below hands it to the card's stack.
    QHBoxLayout* header = horizontalStack(nullptr, {}, 8);
    cardTitle_ = plainLabel({}, 14, FontWeight::semibold, Palette::ink);
    cardBadge_ = new BadgeLabel;
    header->addWidget(cardTitle_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(cardBadge_, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    cardNotice_ = new QWidget;
    QHBoxLayout* notice = horizontalStack(cardNotice_, {}, 6);
    cardNoticeSymbol_ = symbolLabel("checkmark.circle", 13, Palette::inkSecondary);
    cardBody_ = plainLabel({}, 12, FontWeight::regular, Palette::inkSecondary);
    cardBody_->setWordWrap(true);
    notice->addWidget(cardNoticeSymbol_, 0, Qt::AlignTop);
    notice->addWidget(cardBody_, 1);
    stack->addWidget(cardNotice_);

    changeList_ = new HistoryChangeListView(browser_);
    stack->addWidget(changeList_);
    return card;
}

// The margins are placed before the refresh, which subtracts them to find the keyboard's room. An
// unchanged size does nothing.
void HistoryDetailColumn::setAreaSize(QSizeF size) {
    if (size == areaSize_) return;
    areaSize_ = size;
    placeColumn();
    refresh();
}

void HistoryDetailColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeColumn();
}

void HistoryDetailColumn::placeColumn() {
    // At most 960 points wide with its inset, centred in the area.
    const int inset = static_cast<int>(HistoryPreview::inset);
    // With a maximum of 960, a width of 1200 adds 120 to the inset on each side; a width of 800
    // gives a negative difference, which is raised to 0 and leaves the inset alone.
    const int side = inset + std::max(0, (width() - static_cast<int>(HistoryPreview::maximumColumnWidth)) / 2);
    const QMargins margins(side, inset, side, inset);
    if (column_->contentsMargins() != margins) column_->setContentsMargins(margins);
}

// Qt also hands up presses that a child ignored, so a child over which the selection should stay
// has to accept its press.
void HistoryDetailColumn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) browser_.clearSelectedKey();
    QWidget::mousePressEvent(event);
}

// Without a preview the pickers, keyboard, trackpad and key line are hidden and keep their last
// contents.
void HistoryDetailColumn::refresh() {
    const std::optional<HistoryPreview> preview = HistoryPreview::of(browser_);
    pickers_->setVisible(preview.has_value());
    keyboard_->setVisible(preview.has_value());
    keyLine_->setVisible(preview.has_value());
    trackpad_->setVisible(preview && !preview->gestures.empty());
    if (preview) {
        if (auto pickers = HistoryPickers::of(browser_)) pickers_->show(*pickers, areaSize_.width());
        const double width = ProfileHistoryBrowser::previewKeyboardWidth(areaSize_.width(), areaSize_.height());
        KeyboardViewInputs inputs = keyboard_->inputs();
        inputs.mappings = preview->mappings;
        inputs.inherited = preview->inherited;
        inputs.selected = browser_.selectedKey();
        inputs.triggerName = preview->triggerName;
        inputs.triggerKey = preview->triggerKey;
        // A scroll bar that takes room (the desktop's do, unlike overlay ones)
        // narrows the column below the area: the keyboard keeps within it.
        const int room =
            contentsRect().width() - column_->contentsMargins().left() - column_->contentsMargins().right();
        // The smallest limit wins: a preview width of 700 with 680 of room gives 680, if the
        // maximum is larger. Before the column has a usable width, room can be 0 or less and is
        // left out, so it cannot make the keyboard vanish.
        inputs.width = std::min({width, HistoryPreview::maximumKeyboardWidth, room > 0 ? double(room) : width});
        inputs.changedKeys = preview->changedKeys;
        keyboard_->setInputs(std::move(inputs));
        if (!preview->gestures.empty()) {
            // Worked out from the area's width, not from inputs, which has been moved from by now.
            // The height follows from the rounded width, so the two fit together.
            const int trackpadWidth = static_cast<int>(std::round(HistoryPreview::trackpadWidth(width)));
            trackpad_->setFixedSize(trackpadWidth, trackpad_->heightForWidth(trackpadWidth));
            trackpad_->setInputs({preview->gestures, {}, std::nullopt, true, false});
        }
        refreshKeyLine();
    }
    // Outside the branch, because the card stays visible without a preview.
    refreshCard();
}

void HistoryDetailColumn::refreshKeyLine() {
    const auto line = HistoryKeyInspector::of(browser_);
    if (!line) return;
    const bool prompt = line->prompt.has_value();
    keyPrompt_->setVisible(prompt);
    changedLegend_->setVisible(prompt);
    keyName_->setVisible(!prompt);
    keyArrow_->setVisible(!prompt);
    keyMapping_->setVisible(!prompt);
    keySource_->setVisible(!prompt);
    keyLine_->setAccessibleName(QString::fromStdString(line->accessibleText()));
    // The hidden labels keep the last key's texts until another key is inspected.
    if (prompt) return;
    keyName_->setText(QString::fromStdString(line->name));
    keySource_->setText(viewText(HistoryKeyInspector::sourceText(line->source)));
    static_cast<MiddleElidedLabel*>(keyMapping_)->setWholeText(line->mapping);
}

void HistoryDetailColumn::refreshCard() {
    const HistoryVersionCard card = HistoryVersionCard::of(browser_, false);
    cardTitle_->setText(QString::fromStdString(card.title));
    cardBadge_->setVisible(card.badge.has_value());
    if (card.badge) cardBadge_->setText(QString::fromStdString(*card.badge));
    cardNotice_->setVisible(card.body.has_value());
    // The notice and the list exclude each other: a card with a body shows no changes.
    changeList_->setVisible(!card.body);
    if (card.body) {
        cardBody_->setText(QString::fromStdString(*card.body));
        // Only whether bodySymbol is empty counts here; the image stays the one made in makeCard.
        cardNoticeSymbol_->setVisible(!card.bodySymbol.empty());
    }
    // Refreshed even while hidden, so the list does not hold on to the changes of the version
    // shown before.
    changeList_->refresh();
}

} // namespace lorvo
