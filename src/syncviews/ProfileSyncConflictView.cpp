// SPDX-License-Identifier: MIT
#include "syncviews/ProfileSyncConflictView.h"

#include "syncviews/ProfileSyncSettingsPage.h"
#include "syncviews/SyncTexts.h"
#include "syncviews/SyncWidgets.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>

namespace lorvo {

namespace {

// The primary button draws the same whether or not it can be used; while
// it cannot, it is dimmed here so that its state is plain to see.
constexpr double disabledOpacity = 0.45;

} // namespace

// Builds the fixed-size conflict dialog once and refills it from the page's open sheet at each
// redraw(). The constructor creates the labels, the card container and both buttons that redraw()
// writes to, so its own redraw() call has to come last. A click on the left or right button goes
// through choose() to the page, whose answer decides between closing the dialog and drawing it
// again. The "done" button rejects the dialog without resolving the conflict.
ProfileSyncConflictView::ProfileSyncConflictView(ProfileSyncSettingsPage& page, QWidget* parent)
    : QDialog(parent), page_(&page) {
    setObjectName("conflictSheet");
    setWindowModality(Qt::WindowModal);
    // In this class width and height are the static constants, 520 and 450, which hide QWidget's
    // functions of the same names.
    setFixedSize(width, height);
    fillBackground(*this, Palette::windowBackground);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->addWidget(
        plainLabel(viewText(SyncTexts::sheetTitle), KitStyle::font(TypeScale::display), Palette::textPrimary, this));
    header->addStretch(1);
    auto* done = new QuietButton(std::string(SyncTexts::done), this);
    done->setObjectName("done");
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(done);
    layout->addLayout(header);

    layout->addWidget(wrappingLabel(SyncTexts::sheetSubtitle, KitStyle::font(TypeScale::body), true, this));

    // Created without a parent; scroll->setWidget() below takes ownership.
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(14);
    area_ = wrappingLabel("", KitStyle::font(TypeScale::body), false, body);
    area_->setObjectName("area");
    bodyLayout->addWidget(area_);
    cards_ = new QWidget(body);
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(14);
    bodyLayout->addWidget(cards_);
    note_ = wrappingLabel(SyncTexts::selectedNote, KitStyle::font(TypeScale::caption), true, body);
    note_->setObjectName("note");
    bodyLayout->addWidget(note_);
    message_ = wrappingLabel("", KitStyle::font(TypeScale::caption), true, body);
    message_->setObjectName("message");
    bodyLayout->addWidget(message_);
    bodyLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    // Lets body follow the viewport's width, so that the labels wrap to it and long comparisons
    // scroll vertically.
    scroll->setWidgetResizable(true);
    styleScrollArea(*scroll);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns automatic background filling on for the widget it is
    // given.
    body->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    left_ = new QuietButton("", this);
    left_->setObjectName("left");
    connect(left_, &QPushButton::clicked, this, [this] { choose(true); });
    buttons->addWidget(left_);
    buttons->addStretch(1);
    right_ = new PrimaryButton("", this);
    right_->setObjectName("right");
    connect(right_, &QAbstractButton::clicked, this, [this] { choose(false); });
    buttons->addWidget(right_);
    layout->addLayout(buttons);

    redraw();
}

void ProfileSyncConflictView::redraw() {
    const std::optional<ProfileSyncConflictSheet> sheet = page_->sheet();
    const std::optional<ProfileSyncConflictContent> content = sheet ? sheet->content() : std::nullopt;
    // With no open sheet, or once its conflict is gone, the widgets keep what they last showed.
    // Closing the dialog is not done here.
    if (!content) return;

    area_->setVisible(content->area.has_value());
    area_->setText(viewText(content->area.value_or("")));

    // takeAt() only detaches an item from the layout, so the card and the item each need their own
    // delete, the card first because it is reached through the item. The loop ends when takeAt(0)
    // returns null on the empty layout.
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ProfileSyncConflictContent::Card& card : content->cards) {
        auto* lines = new QWidget;
        auto* linesLayout = new QVBoxLayout(lines);
        linesLayout->setContentsMargins(14, 14, 14, 14);
        linesLayout->setSpacing(8);
        linesLayout->addWidget(wrappingLabel(card.headline, KitStyle::font(TypeScale::label), false, lines));
        linesLayout->addWidget(wrappingLabel(card.mac, KitStyle::font(TypeScale::body), false, lines));
        linesLayout->addWidget(wrappingLabel(card.icloud, KitStyle::font(TypeScale::body), true, lines));
        cardsLayout_->addWidget(syncCard(std::nullopt, lines, cards_));
    }
    cards_->setVisible(!content->cards.empty());

    // Only the visibility changes here, because the label got its text in the constructor, the
    // same SyncTexts::selectedNote that the sheet puts in its note.
    note_->setVisible(content->note.has_value());
    message_->setVisible(content->message.has_value());
    message_->setText(viewText(content->message.value_or("")));

    left_->setText(viewText(content->left));
    right_->setText(viewText(content->right));
    right_->setEnabled(content->rightEnabled);
    if (content->rightEnabled) {
        // Passing null removes the dimming and deletes the effect, which the button owns. The
        // branch below installs one only if none is there, so two disabled redraws in a row share
        // a single effect.
        right_->setGraphicsEffect(nullptr);
    } else if (!right_->graphicsEffect()) {
        auto* dimmed = new QGraphicsOpacityEffect(right_);
        dimmed->setOpacity(disabledOpacity);
        right_->setGraphicsEffect(dimmed);
    }
}

void ProfileSyncConflictView::choose(bool keepLocal) {
    // A false result leaves the dialog open, and the redraw picks up a newer version of the
    // conflict or a message from the controller.
    if (page_->chooseInSheet(keepLocal)) {
        accept();
    } else {
        redraw();
    }
}

} // namespace lorvo
