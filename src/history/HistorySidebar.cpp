// SPDX-License-Identifier: MIT
#include "history/HistorySidebar.h"

#include "history/HistoryRowButton.h"
#include "history/HistoryTexts.h"
#include "history/HistoryWidgets.h"
#include "ui/kit/KitStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// A one-line label that shows as much of its text as fits, the rest elided,
// with the whole text as its tooltip.
class ElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString& text) {
        // Kept apart from the label's own text, which may hold only the shortened form.
        full_ = text;
        setToolTip(plainToolTip(text.toStdString()));
        elide();
    }
    // No least width, so a long text is elided instead of forcing its surroundings wider.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Always cut from the full text, so widening the label brings letters back.
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }

    QString full_;
};

} // namespace

HistorySidebar::HistorySidebar(ProfileHistoryBrowser& browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setFixedWidth(width);
    fillBackground(*this, Palette::sidebarBackground);
    // The sidebar's own inset, around the header, list and footnote.
    QVBoxLayout* outer = verticalStack(this, {12, 12, 0, 12}, 0);
    QVBoxLayout* header = verticalStack(nullptr, {18, 36, 18, 18}, 4);
    header->addWidget(plainLabel(HistoryTexts::listTitle, TypeScale::display.size, FontWeight::semibold, Palette::ink));
    auto* line = new ElidedLabel;
    // Keeps a profile line that looks like markup from being rendered as such.
    line->setTextFormat(Qt::PlainText);
    line->setFont(KitStyle::font(12, FontWeight::regular));
    QPalette secondary = line->palette();
    secondary.setColor(QPalette::WindowText, KitStyle::color(Palette::inkSecondary));
    line->setPalette(secondary);
    // refresh() casts profileLine_ back to ElidedLabel, so no other kind of label may be put here.
    profileLine_ = line;
    header->addWidget(profileLine_);
    outer->addLayout(header);

    content_ = new QWidget;
    rowsLayout_ = verticalStack(content_, {10, 0, 10, 12}, 3);
    rowsLayout_->setAlignment(Qt::AlignTop);
    scroll_ = verticalScrollArea(content_);
    outer->addWidget(scroll_, 1);

    QLabel* footnote = plainLabel(HistoryTexts::footnote, 10, FontWeight::regular, Palette::inkSecondary);
    footnote->setWordWrap(true);
    footnote->setContentsMargins(18, 18, 18, 18);
    footnote->setToolTip(plainToolTip(HistoryTexts::footnoteTooltip));
    outer->addWidget(footnote);
    // Comes last, as it fills the profile line, the rows layout and the scroll area made above.
    refresh();
}

// Lists the day titles and saved versions in order, so a day with two versions gives three
// entries. Equal shapes mean the same widgets can be reused. The current row is left out because
// it is always there, and each row in a section must have a savedID.
std::vector<std::string> HistorySidebar::shapeOf(const HistoryVersionList& list) {
    std::vector<std::string> shape;
    for (const HistoryDaySection& section : list.sections) {
        shape.push_back("#" + section.title);
        for (const HistoryRow& row : section.rows) shape.push_back(row.value.savedID->uuidString());
    }
    return shape;
}

void HistorySidebar::rebuild(const HistoryVersionList& list) {
    // Asked before the rows are deleted, since the focus goes with the row that held it.
    const bool hadFocus = content_->isAncestorOf(QApplication::focusWidget());
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    const auto addRow = [&](const HistoryRow& row) {
        auto* button = new HistoryRowButton(content_);
        button->setRow(row);
        const ProfileHistoryBrowser::Selection value = row.value;
        // The value is copied into the handlers because list and its rows may be gone by the time
        // one runs.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, value] {
            browser_.select(value);
            browser_.setFocusedVersion(value);
        });
        button->onFocus = [this, value] { browser_.setFocusedVersion(value); };
        button->onMove = [this](ProfileHistoryBrowser::MoveDirection direction) { browser_.moveSelection(direction); };
        rowsLayout_->addWidget(button);
        // Shown now rather than on the layout's next turn, so that it can take focus at once.
        button->show();
        // The current row first, then the sections from top to bottom. refresh() updates rows by
        // index and relies on list.rows() having this same order.
        rows_.push_back(button);
    };
    addRow(list.currentRow);
    for (const HistoryDaySection& section : list.sections) {
        QLabel* heading = plainLabel(section.title, 11, FontWeight::medium, Palette::inkSecondary, content_);
        heading->setContentsMargins(10, 20, 10, 5);
        rowsLayout_->addWidget(heading);
        heading->show();
        for (const HistoryRow& row : section.rows) addRow(row);
    }
    shape_ = shapeOf(list);
    // Forgets the focus already shown, so that the focus step in refresh() sees a difference and
    // hands the keyboard to the new row.
    if (hadFocus) shownFocus_.reset();
}

// Gives null when no row stands for the value, which callers have to check.
HistoryRowButton* HistorySidebar::row(const ProfileHistoryBrowser::Selection& value) const {
    for (HistoryRowButton* button : rows_) {
        if (button->row().value == value) return button;
    }
    return nullptr;
}

// Brings the widgets in line with the browser: first the rows, then the focus, then the scroll
// position. The last two look up buttons in rows_, so they must follow any rebuild.
void HistorySidebar::refresh() {
    const HistoryVersionList list = HistoryVersionList::of(browser_);
    static_cast<ElidedLabel*>(profileLine_)->setFullText(QString::fromStdString(list.profileLine));
    // A list without saved versions has an empty shape, equal to the initial shape_. The check for
    // no rows makes sure the current row is built even then.
    if (shapeOf(list) != shape_ || rows_.empty()) {
        rebuild(list);
    } else {
        const std::vector<const HistoryRow*> rows = list.rows();
        // Updating in place keeps the keyboard focus and the scroll position, which a rebuild
        // would disturb.
        for (std::size_t i = 0; i < rows.size() && i < rows_.size(); ++i) rows_[i]->setRow(*rows[i]);
    }
    if (browser_.focusedVersion() != shownFocus_) {
        // Recorded before setFocus, because taking focus calls onFocus, which reports the same
        // version to the browser again.
        shownFocus_ = browser_.focusedVersion();
        // The focused row takes the keyboard, also from the restore button
        // that a restore has just disabled.
        if (shownFocus_ && isVisible()) {
            if (HistoryRowButton* focused = row(*shownFocus_); focused && !focused->hasFocus()) {
                focused->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    // Scrolls only when the selection changed, so other refreshes do not pull the list back from
    // where the user has scrolled it.
    if (browser_.selection() != shownSelection_) {
        shownSelection_ = browser_.selection();
        if (shownSelection_) {
            if (HistoryRowButton* selected = row(*shownSelection_)) scroll_->ensureWidgetVisible(selected, 0, 0);
        }
    }
}

} // namespace lorvo
