// SPDX-License-Identifier: MIT
#include "history/HistoryMainColumnView.h"

#include "history/HistoryActionButton.h"
#include "history/HistoryDetailColumn.h"
#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Builds the header and a stack of two pages, then switches and fills them from the browser's
// state. The message page comes first and the versions page, with its detail area and restore bar,
// second; refresh relies on that order. It reads HistoryMainColumn and HistoryRestoreBar and
// writes into the widgets made by makeMessageView and makeVersionsView, so both must have run
// before it. Buttons only call the browser, and their effect shows here at the next refresh. The
// scroll area's resizes reach the detail column through eventFilter.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    fillBackground(*line, Palette::hairline);
    return line;
}

// A symbol image as a label, drawn at `size` points in `ink` for the label's screen.
void showSymbol(QLabel& label, std::string_view symbol, double size, const PaletteColor& ink) {
    const double ratio = label.devicePixelRatioF();
    // Rounded up to whole device pixels: 13 points at a ratio of 1.5 are 19.5, so 20 are asked
    // for. Without the ratio set below, Qt would take each pixel for a point and draw the symbol
    // too large on a dense screen.
    QImage image = SymbolImages::image(symbol, static_cast<int>(std::ceil(size * ratio)), KitStyle::color(ink));
    image.setDevicePixelRatio(ratio);
    label.setPixmap(QPixmap::fromImage(image));
}

} // namespace

HistoryMainColumnView::HistoryMainColumnView(ProfileHistoryBrowser& browser, std::function<void()> openHelp,
                                             KeyboardPresentation& keyboard, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), browser_(browser), openHelp_(std::move(openHelp)) {
    QVBoxLayout* column = verticalStack(this, {}, 0);

    auto* header = new QWidget;
    header->setFixedHeight(66);
    QHBoxLayout* headerRow = horizontalStack(header, {24, 0, 24, 0}, 10);
    auto* titleBlock = new QWidget;
    QVBoxLayout* titles = verticalStack(titleBlock, {}, 3);
    title_ = plainLabel({}, TypeScale::display.size, FontWeight::semibold, Palette::ink);
    subtitle_ = plainLabel({}, 11, FontWeight::regular, Palette::inkSecondary);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow->addWidget(titleBlock, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    back_ = new HistoryActionButton(std::string(HistoryTexts::backToEditing), false, "arrow.left");
    QObject::connect(back_, &QPushButton::clicked, this, [this] { browser_.close(); });
    headerRow->addWidget(back_, 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(divider());

    content_ = new QStackedWidget;
    // The order of these two calls fixes the page numbers used in refresh: 0 for the message, 1
    // for the versions.
    content_->addWidget(makeMessageView());
    content_->addWidget(makeVersionsView(keyboard, scheduler));
    column->addWidget(content_, 1);
    refresh();
}

QWidget* HistoryMainColumnView::makeMessageView() {
    auto* view = new QWidget;
    QVBoxLayout* outer = verticalStack(view, {}, 0);

    auto* message = new QWidget;
    QVBoxLayout* stack = verticalStack(message, {30, 30, 30, 30}, 16);
    // This stretch and its equal at the end of the stack centre the message vertically.
    stack->addStretch(1);
    messageSymbol_ = new QLabel;
    messageSymbol_->setAlignment(Qt::AlignCenter);
    messageTitle_ = plainLabel({}, 20, FontWeight::semibold, Palette::ink);
    messageTitle_->setAlignment(Qt::AlignCenter);
    messageTitle_->setWordWrap(true);
    messageText_ = plainLabel({}, 13, FontWeight::regular, Palette::inkSecondary);
    messageText_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageText_->setWordWrap(true);
    messageText_->setMaximumWidth(360);
    messageText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* back = new QPushButton(QString::fromUtf8(HistoryTexts::backToEditing.data()));
    // Only the pointer is passed on, without a length, so the text must end in a null character,
    // as a literal does. The help link below needs the same.
    back->setObjectName(QStringLiteral("messageBackToEditing"));
    RoundedActionStyle::apply(*back, false);
    QObject::connect(back, &QPushButton::clicked, this, [this] { browser_.close(); });
    // The wrapping texts take the whole width (the message at most 360 pt,
    // centred), so that their height follows the lines they need.
    stack->addWidget(messageSymbol_, 0, Qt::AlignHCenter);
    stack->addWidget(messageTitle_);
    auto* messageRow = new QHBoxLayout;
    messageRow->addStretch(1);
    // The factor of 100 against 1 on each side gives the text nearly the whole row until its
    // maximum stops it. A row of 300 leaves it about 294; a row of 600 leaves it 360, with 120 on
    // each side.
    messageRow->addWidget(messageText_, 100);
    messageRow->addStretch(1);
    stack->addLayout(messageRow);
    stack->addWidget(back, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    outer->addWidget(message, 1);

    // Outside the message, centred at the bottom of the column.
    auto* help = new QLabel;
    help->setTextFormat(Qt::RichText);
    // The link target is only a marker: the handler below ignores it and calls openHelp_. The
    // label reads rich text, so markup characters in the link's words would be interpreted.
    help->setText(QStringLiteral("<a href=\"help\">%1</a>").arg(QString::fromUtf8(HistoryTexts::helpLink.data())));
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    help->setFont(KitStyle::font(13, FontWeight::regular));
    QPalette palette = help->palette();
    palette.setColor(QPalette::Link, KitStyle::color(Palette::accent));
    help->setPalette(palette);
    help->setAlignment(Qt::AlignHCenter);
    help->setContentsMargins(0, 0, 0, 24);
    QObject::connect(help, &QLabel::linkActivated, this, [this] {
        // Calling an empty std::function throws, hence the test, although refresh also hides the
        // link in that case.
        if (openHelp_) openHelp_();
    });
    help_ = help;
    outer->addWidget(help_);
    return view;
}

QWidget* HistoryMainColumnView::makeVersionsView(KeyboardPresentation& keyboard, Scheduler& scheduler) {
    auto* view = new QWidget;
    QVBoxLayout* stack = verticalStack(view, {}, 0);

    // The detail column must exist before the event filter is installed, since the filter uses it
    // at the area's first resize.
    detail_ = new HistoryDetailColumn(browser_, keyboard, scheduler);
    detailArea_ = verticalScrollArea(detail_);
    // The area's own size sets the keyboard's width.
    detailArea_->installEventFilter(this);
    // Takes all the height that the divider and the fixed bar leave.
    stack->addWidget(detailArea_, 1);

    stack->addWidget(divider());
    auto* bar = new QWidget;
    bar->setFixedHeight(64);
    QHBoxLayout* row = horizontalStack(bar, {28, 0, 28, 0}, 16);
    QHBoxLayout* statusRow = horizontalStack(nullptr, {}, 6);
    statusSymbol_ = new QLabel;
    status_ = plainLabel({}, 12, FontWeight::regular, Palette::inkSecondary);
    statusRow->addWidget(statusSymbol_);
    statusRow->addWidget(status_);
    row->addLayout(statusRow);
    row->addStretch(1);
    restore_ = new HistoryActionButton(std::string(HistoryTexts::restoreButton), true);
    QObject::connect(restore_, &QPushButton::clicked, this, [this] { browser_.requestRestore(); });
    row->addWidget(restore_, 0, Qt::AlignVCenter);
    stack->addWidget(bar);
    return view;
}

// Runs before the area handles its own resize. The size is that of the whole area, scroll bar
// included, which is why the detail column also checks its own room. The base call lets the event
// through, so the area still lays itself out.
bool HistoryMainColumnView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == detailArea_ && event->type() == QEvent::Resize) {
        detail_->setAreaSize(QSizeF(static_cast<QResizeEvent*>(event)->size()));
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryMainColumnView::refresh() {
    const HistoryMainColumn column = HistoryMainColumn::of(browser_);
    title_->setText(QString::fromStdString(column.title));
    subtitle_->setText(QString::fromStdString(column.subtitle));

    if (column.content == HistoryContent::versions) {
        // Forgetting the message makes the next one be filled in again, and shownMessage reports
        // none meanwhile.
        shownMessage_.reset();
        content_->setCurrentIndex(1);
        const HistoryRestoreBar bar = HistoryRestoreBar::of(browser_);
        const QString status = QString::fromStdString(bar.status);
        // Writing only on a change leaves an announcement in the accessible name alone when a
        // refresh brings the same status.
        if (status_->text() != status) {
            status_->setText(status);
            status_->setAccessibleName(status);
        }
        // Drawn at every refresh of the versions, so it follows the ratio of the screen the label
        // is on by then.
        showSymbol(*statusSymbol_, bar.symbol, 13, Palette::inkSecondary);
        restore_->setEnabled(bar.restoreEnabled);
        // Reached only for the versions; while a message shows, the detail column is not brought
        // up to date.
        detail_->refresh();
        return;
    }
    // The texts depend on the content kind alone and openHelp_ is set only at construction, so the
    // same kind needs no new work.
    if (shownMessage_ != column.content) {
        shownMessage_ = column.content;
        const HistoryContentMessage message = HistoryMainColumn::message(column.content);
        showSymbol(*messageSymbol_, message.symbol, 34, Palette::inkSecondary);
        messageTitle_->setText(QString::fromUtf8(message.title.data(), static_cast<qsizetype>(message.title.size())));
        messageText_->setText(
            QString::fromUtf8(message.message.data(), static_cast<qsizetype>(message.message.size())));
        // Needs both: an unreadable history asks for the link, but without an openHelp_ function
        // it stays hidden.
        help_->setVisible(message.hasHelpLink && openHelp_);
    }
    // Switched last, so the page already holds its new texts when it appears.
    content_->setCurrentIndex(0);
}

} // namespace lorvo
