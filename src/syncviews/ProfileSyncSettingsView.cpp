// SPDX-License-Identifier: MIT
#include "syncviews/ProfileSyncSettingsView.h"

#include "sync/PostgresRecordServer.h"
#include "sync/ProfileSyncController.h"
#include "syncviews/ProfileSyncConflictView.h"
#include "syncviews/SyncTexts.h"
#include "syncviews/SyncWidgets.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LocaleHistoryCalendar.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

namespace lorvo {

namespace {

// Builds the Sync page's widgets once and then keeps them in step with the content that page_
// supplies. A publish from the controller runs redraw at once and redrawSoon queues a second pass;
// redraw takes one content value, shows or hides each block, and hands the review lines and
// conflict rows to helpers that rebuild them when they change. Clicks go the other way, into
// page_. Choosing a conflict opens a single dialog, whose finished signal leads to sheetClosed.
QFont bodyFont() { return KitStyle::font(TypeScale::body); }
QFont captionFont() { return KitStyle::font(TypeScale::caption); }
QFont labelFont() { return KitStyle::font(TypeScale::label); }

// The layout's constructor installs it on owner, so owner must not have a layout yet.
QVBoxLayout* stack(QWidget* owner, int margin, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// A label with a symbol before it, as the review's lines and the waiting card's title are.
QWidget* symbolLabel(std::string_view symbol, std::string_view text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SymbolView(std::string(symbol), 12, KitStyle::color(Palette::textPrimary), 0, row));
    QLabel* label = plainLabel(viewText(text), labelFont(), Palette::textPrimary, row);
    label->setWordWrap(true);
    // The stretch of 1 gives the label all the width the symbol leaves, and a long text wraps
    // within it.
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// page_ is built from *calendar_, so calendar_ must stay declared before page_ in the class and
// must never be null; a null argument is replaced by the system locale's calendar for that reason.
ProfileSyncSettingsView::ProfileSyncSettingsView(ProfileSyncController& sync,
                                                 std::shared_ptr<const HistoryCalendar> calendar, QWidget* parent,
                                                 OpenHelp openHelp)
    : QWidget(parent), sync_(&sync),
      calendar_(calendar ? std::move(calendar)
                         : std::make_shared<const LocaleHistoryCalendar>(LocaleHistoryCalendar::system())),
      openHelp_(std::move(openHelp)), page_(sync, *calendar_) {
    setObjectName("syncPage");
    // Has to come before the subscription and the first redraw: redraw uses the widget pointers
    // without checking them, and they are null until build has run.
    build();
    subscription_ = sync.observe([this] {
        redraw();
        redrawSoon();
    });
    // The first draw is made here, so the page is filled in without waiting for the controller to
    // publish.
    redraw();
}

ProfileSyncSettingsView::~ProfileSyncSettingsView() {
    // The sheet goes first, without telling a page that is going too.
    if (sheet_) {
        // Drops the finished connection, so deleting the sheet cannot run sheetClosed on a view
        // that is being destroyed.
        sheet_->disconnect(this);
        // The sheet is a child widget, and QWidget's own destructor would delete it only after
        // page_ is gone, although the sheet was built on page_. Deleting it here keeps page_ alive
        // for as long as the sheet exists.
        delete sheet_;
    }
}

ProfileSyncConflictView* ProfileSyncSettingsView::sheet() const { return sheet_; }

// Runs once, from the constructor. Widgets are stacked top to bottom in the order they are added,
// and nearly all blocks exist from the start: redraw later decides which are visible and fills the
// labels created here with empty text. Only the review lines and the conflict rows are created
// afterwards, into the two layouts kept as members.
void ProfileSyncSettingsView::build() {
    QVBoxLayout* page = stack(this, 0, 20);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new SymbolTile("icloud", 26, 52, 16, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(viewText(SyncTexts::pageTitle),
                                 KitStyle::font(FontToken{18, FontWeight::semibold, FontDesign::rounded}),
                                 Palette::textPrimary, this));
    titles->addWidget(plainLabel(viewText(SyncTexts::pageSubtitle), captionFont(), Palette::textSecondary, this));
    header->addLayout(titles, 1);
    page->addLayout(header);

    // Switch card.
    auto* switchRow = new QWidget;
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(16, 16, 16, 16);
    switchLayout->setSpacing(16);
    auto* switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(4);
    switchTexts->addWidget(plainLabel(viewText(SyncTexts::switchTitle), bodyFont(), Palette::textPrimary, switchRow));
    statusLine_ = plainLabel("", captionFont(), Palette::textSecondary, switchRow);
    statusLine_->setObjectName("statusLine");
    switchTexts->addWidget(statusLine_);
    switchLayout->addLayout(switchTexts, 1);
    switchLayout->addSpacing(8);
    progress_ = new PickerBusyIndicator(switchRow);
    progress_->setObjectName("progress");
    switchLayout->addWidget(progress_);
    switch_ = new AppSwitch(std::string(SyncTexts::switchTitle), switchRow);
    switch_->setObjectName("syncSwitch");
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        page_.setSyncOn(on);
        // The switch shows the stored flag, which turning it on does not set yet.
        redraw();
    });
    switchLayout->addWidget(switch_);
    page->addWidget(syncCard(std::nullopt, switchRow, this));

    auto* cancel = new QuietButton(std::string(SyncTexts::cancel), this);
    cancel->setObjectName("cancelChecking");
    // The same call as the review card's Cancel: stopping the check and declining the review both
    // go through cancelReview.
    connect(cancel, &QPushButton::clicked, this, [this] { page_.cancelReview(); });
    auto* cancelRow = new QWidget(this);
    auto* cancelLayout = new QHBoxLayout(cancelRow);
    cancelLayout->setContentsMargins(12, 0, 12, 0);
    cancelLayout->addWidget(cancel);
    cancelLayout->addStretch(1);
    // The whole row is kept rather than the button, so that hiding it takes the margins along and
    // leaves no empty strip in the page.
    cancelChecking_ = cancelRow;
    page->addWidget(cancelChecking_);

    // The sync block: unavailable, no server yet, the review card, or the status lines.
    unavailable_ = paddedHorizontally(wrappingLabel(SyncTexts::unavailable, captionFont(), true), 12, this);
    unavailable_->setObjectName("unavailable");
    page->addWidget(unavailable_);

    auto* noServer = new QWidget;
    QVBoxLayout* noServerLayout = stack(noServer, 0, 8);
    noServerLayout->addWidget(wrappingLabel(SyncServerSetting::noServerText, captionFont(), true, noServer));
    noServerLayout->addWidget(helpButton(noServer));
    noServer_ = paddedHorizontally(noServer, 12, this);
    noServer_->setObjectName("noServer");
    page->addWidget(noServer_);

    auto* review = new QWidget;
    QVBoxLayout* reviewLayout = stack(review, 16, 12);
    reviewFirstLine_ = wrappingLabel("", bodyFont(), false, review);
    reviewFirstLine_->setObjectName("reviewFirstLine");
    reviewLayout->addWidget(reviewFirstLine_);
    // The lines have a container of their own, so they can be replaced or hidden without touching
    // the first line above or the footnote below.
    reviewLines_ = new QWidget(review);
    reviewLinesLayout_ = stack(reviewLines_, 0, 12);
    reviewLayout->addWidget(reviewLines_);
    reviewLayout->addWidget(wrappingLabel(SyncTexts::reviewFootnote, captionFont(), true, review));
    auto* reviewButtons = new QHBoxLayout;
    auto* cancelReview = new QuietButton(std::string(SyncTexts::cancel), review);
    cancelReview->setObjectName("cancelReview");
    connect(cancelReview, &QPushButton::clicked, this, [this] { page_.cancelReview(); });
    reviewButtons->addWidget(cancelReview);
    reviewButtons->addStretch(1);
    auto* connectProfiles = new PrimaryButton(std::string(SyncTexts::connectProfiles), review);
    connectProfiles->setObjectName("connectProfiles");
    connect(connectProfiles, &QAbstractButton::clicked, this, [this] { page_.confirmReview(); });
    reviewButtons->addWidget(connectProfiles);
    reviewLayout->addLayout(reviewButtons);
    reviewCard_ = syncCard(SyncTexts::reviewTitle, review, this);
    reviewCard_->setObjectName("reviewCard");
    page->addWidget(reviewCard_);

    auto* messageBox = new QWidget;
    QVBoxLayout* messageLayout = stack(messageBox, 0, 8);
    messageLabel_ = wrappingLabel("", captionFont(), true, messageBox);
    messageLabel_->setObjectName("message");
    messageLayout->addWidget(messageLabel_);
    // A second help button besides the one in the no-server block. Both read helpSection_ when
    // clicked, so they open whatever section the latest redraw stored.
    messageHelp_ = helpButton(messageBox);
    messageLayout->addWidget(messageHelp_);
    message_ = paddedHorizontally(messageBox, 12, this);
    page->addWidget(message_);

    auto* lastSync = new QWidget;
    auto* lastSyncLayout = new QHBoxLayout(lastSync);
    lastSyncLayout->setContentsMargins(0, 0, 0, 0);
    lastSynced_ = plainLabel("", captionFont(), Palette::textSecondary, lastSync);
    lastSynced_->setObjectName("lastSynced");
    lastSyncLayout->addWidget(lastSynced_);
    lastSyncLayout->addStretch(1);
    lastSyncLayout->addSpacing(8);
    syncNow_ = new QuietButton(std::string(SyncTexts::syncNow), lastSync);
    syncNow_->setObjectName("syncNow");
    connect(syncNow_, &QPushButton::clicked, this, [this] { page_.syncNow(); });
    lastSyncLayout->addWidget(syncNow_);
    lastSyncRow_ = paddedHorizontally(lastSync, 12, this);
    page->addWidget(lastSyncRow_);

    // Created without a parent; adding it to the row's layout below makes the row its owner. The
    // button is kept for its enabled state and the box around it for its visibility.
    reviewConnection_ = new QuietButton(std::string(SyncTexts::reviewConnection));
    reviewConnection_->setObjectName("reviewConnection");
    connect(reviewConnection_, &QPushButton::clicked, this, [this] { page_.reviewConnection(); });
    auto* reviewConnectionRow = new QWidget;
    auto* reviewConnectionLayout = new QHBoxLayout(reviewConnectionRow);
    reviewConnectionLayout->setContentsMargins(0, 0, 0, 0);
    reviewConnectionLayout->addWidget(reviewConnection_);
    reviewConnectionLayout->addStretch(1);
    reviewConnectionBox_ = paddedHorizontally(reviewConnectionRow, 12, this);
    page->addWidget(reviewConnectionBox_);

    // Waiting changes.
    auto* waiting = new QWidget;
    QVBoxLayout* waitingLayout = stack(waiting, 16, 8);
    waitingLayout->addWidget(symbolLabel("keyboard", SyncTexts::waitingTitle, waiting));
    waitingLayout->addWidget(wrappingLabel(SyncTexts::waitingDetail, captionFont(), true, waiting));
    auto* apply = new QuietButton(std::string(SyncTexts::applyWaiting), waiting);
    apply->setObjectName("applyWaiting");
    connect(apply, &QPushButton::clicked, this, [this] { page_.applyWaitingChanges(); });
    auto* applyRow = new QHBoxLayout;
    applyRow->addWidget(apply);
    applyRow->addStretch(1);
    waitingLayout->addLayout(applyRow);
    waitingCard_ = syncCard(std::nullopt, waiting, this);
    waitingCard_->setObjectName("waitingCard");
    page->addWidget(waitingCard_);

    // Conflicts.
    auto* rows = new QWidget;
    // No margin or spacing here, because each ConflictRowButton brings its own 16 pixel margins
    // and its hover fill needs the full row.
    conflictRowsLayout_ = stack(rows, 0, 0);
    conflictCard_ = syncCard(SyncTexts::conflictsTitle, rows, this);
    conflictCard_->setObjectName("conflictCard");
    page->addWidget(conflictCard_);

    // What sync carries and what stays here.
    auto* information = new QWidget(this);
    auto* informationLayout = new QVBoxLayout(information);
    informationLayout->setContentsMargins(12, 0, 12, 0);
    informationLayout->setSpacing(12);
    informationLayout->addWidget(
        informationRow("square.stack.3d.up", SyncTexts::syncedTitle, SyncTexts::syncedDetail, information));
    informationLayout->addWidget(
        informationRow("laptopcomputer", SyncTexts::localTitle, SyncTexts::localDetail, information));
    page->addWidget(information);
    // Takes up the spare height, so the blocks stay together at the top when the page is taller
    // than its content.
    page->addStretch(1);
}

QWidget* ProfileSyncSettingsView::helpButton(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QuietButton(std::string(SyncTexts::openHelp), row);
    button->setObjectName("openHelp");
    connect(button, &QPushButton::clicked, this, [this] {
        // Checked at click time: without a section from the last redraw the click does nothing.
        if (openHelp_ && helpSection_) openHelp_(*helpSection_);
    });
    layout->addWidget(button);
    layout->addStretch(1);
    // The row needs its parent by now, since showing a widget without one would open it as a
    // window. For the message block redraw sets the visibility again, with further conditions; the
    // no-server block keeps this one.
    row->setVisible(static_cast<bool>(openHelp_));
    return row;
}

void ProfileSyncSettingsView::redrawSoon() {
    // The controller publishes before the operation that changed its fields
    // ends, so the values it does not publish (the running work, the stored
    // flag) may still change: a second look once it has returned keeps the
    // buttons from staying disabled after the work ended, or enabled while it runs.
    if (redrawPending_) return;
    redrawPending_ = true;
    // With this as the context object, the queued call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before redrawing, so a publish during that redraw can queue another pass.
        redrawPending_ = false;
        redraw();
    });
}

// Safe to call repeatedly, since it sets every widget from the content and not from what was shown
// before. It must run on the path of each change, because nothing else updates the blocks.
void ProfileSyncSettingsView::redraw() {
    using Block = ProfileSyncSettingsContent::Block;
    // Read once, so that all the widgets below are drawn from the same state.
    const ProfileSyncSettingsContent content = page_.content();

    statusLine_->setText(viewText(content.statusLine));
    progress_->setVisible(content.isChecking);
    cancelChecking_->setVisible(content.isChecking);
    {
        // Setting the switch must not look like a click. When the user turns it on and the stored
        // flag is still off, this puts it back to off; a toggled signal from that would call
        // setSyncOn(false) and then redraw again.
        const QSignalBlocker quiet(switch_);
        switch_->setOn(content.switchOn);
    }
    switch_->setEnabled(content.switchEnabled);

    helpSection_ = content.helpSection;
    // The block has a single value, so at most one of the unavailable and no-server texts shows;
    // with Block::status neither does.
    unavailable_->setVisible(content.block == Block::unavailable);
    noServer_->setVisible(content.block == Block::noServer);
    // Needs a way to open help, a section to open, and the status block. In the no-server block
    // this button would double the one already there.
    messageHelp_->setVisible(openHelp_ && content.helpSection && content.block == Block::status);
    reviewCard_->setVisible(content.review.has_value());
    if (content.review) showReview(*content.review);
    message_->setVisible(content.message.has_value());
    messageLabel_->setText(viewText(content.message.value_or("")));
    lastSyncRow_->setVisible(content.lastSync.has_value());
    // There are three cases: no lastSync hides the row, lastSync without a text shows just the
    // button, and lastSync with a text shows both.
    if (content.lastSync) {
        lastSynced_->setVisible(content.lastSync->text.has_value());
        lastSynced_->setText(viewText(content.lastSync->text.value_or("")));
        syncNow_->setEnabled(content.lastSync->syncNowEnabled);
    }
    // One optional carries two answers: no value hides the row, false shows it with the button
    // disabled, and true shows it enabled.
    reviewConnectionBox_->setVisible(content.reviewConnectionEnabled.has_value());
    reviewConnection_->setEnabled(content.reviewConnectionEnabled.value_or(false));
    waitingCard_->setVisible(content.showsWaitingCard);
    conflictCard_->setVisible(!content.conflictRows.empty());
    // Also called with an empty list, so that the old rows are removed and shownRows_ is up to
    // date when conflicts return.
    showConflicts(content.conflictRows);

    // True means the open sheet has to close. reject then ends in sheetClosed, which clears
    // sheet_; otherwise the sheet stays open and redraws itself with the page.
    if (page_.redraw()) {
        if (sheet_) sheet_->reject();
    } else if (sheet_) {
        sheet_->redraw();
    }
}

void ProfileSyncSettingsView::showReview(const ProfileSyncSettingsContent::Review& review) {
    reviewFirstLine_->setText(viewText(review.firstLine));
    // The count check matters for a first review without lines: it equals the initial empty
    // shownPreview_, but the layout holds 0 items, so the code goes on and hides the empty
    // container.
    if (review.lines == shownPreview_ && reviewLinesLayout_->count() > 0) return;
    shownPreview_ = review.lines;
    while (QLayoutItem* item = reviewLinesLayout_->takeAt(0)) {
        // Deleting at once is fine for these rows, as they hold only a symbol and a label and send
        // no click that could have led here.
        delete item->widget();
        delete item;
    }
    for (const std::string& line : review.lines) {
        reviewLinesLayout_->addWidget(symbolLabel("square.stack.3d.up", line, reviewLines_));
    }
    reviewLines_->setVisible(!review.lines.empty());
}

void ProfileSyncSettingsView::showConflicts(const std::vector<ProfileSyncSettingsContent::ConflictRow>& rows) {
    // Most redraws change no conflict, and returning here keeps the existing buttons, with their
    // focus and pressed state.
    if (rows == shownRows_) return;
    shownRows_ = rows;
    while (QLayoutItem* item = conflictRowsLayout_->takeAt(0)) {
        // Later: the row may be the sender of the click that got here.
        if (QWidget* row = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now to keep it from
            // showing beside the new ones.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    for (const auto& row : rows) {
        auto* button = new ConflictRowButton(row.name);
        button->setObjectName("conflictRow");
        // The id is copied into the handler, because rows belongs to the content of one redraw and
        // is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { openSheet(id); });
        conflictRowsLayout_->addWidget(button);
    }
}

void ProfileSyncSettingsView::openSheet(const UUID& id) {
    // Only one sheet at a time, and none when the page does not accept the id. The selection comes
    // first because the sheet is built on page_ and reads its conflict from there.
    if (sheet_ || !page_.selectConflict(id)) return;
    sheet_ = new ProfileSyncConflictView(page_, this);
    connect(sheet_, &QDialog::finished, this, [this] { sheetClosed(); });
    // open returns at once, unlike exec, so publishes keep reaching redraw while the sheet is up.
    sheet_->open();
}

void ProfileSyncSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before redraw, so that what the page reads again on appearing is already in the content
    // drawn.
    page_.appeared();
    redraw();
}

void ProfileSyncSettingsView::hideEvent(QHideEvent* event) {
    // reject emits finished, so the sheet is taken down through sheetClosed, as with any other way
    // of closing it.
    if (sheet_) sheet_->reject();
    QWidget::hideEvent(event);
}

void ProfileSyncSettingsView::sheetClosed() {
    page_.dismissSheet();
    // Not deleted directly, because this runs inside the sheet's own finished signal. Clearing
    // sheet_ at once lets openSheet make a new sheet before the old one is gone.
    if (sheet_) sheet_->deleteLater();
    sheet_ = nullptr;
}

} // namespace lorvo
