/*
 * Builds the reusable pieces of the settings forms: captioned cards, rows with a trailing control,
 * a status line and a pop-up field. Pages make a control, hand it to a row and the row to a card;
 * each step reparents the widget, so Qt's parent tree owns it all and controls can start without a
 * parent. Text arrives as UTF-8 std::string and passes through settingsText() on its way to Qt.
 * Setters may be called repeatedly with fresh state, and several of them skip the write when
 * nothing changed.
 */
#include "windows/SettingsBlocks.h"

#include "editor/CardFrame.h"
#include "editor/PlainLabel.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// A hairline between two rows, inset on both sides.
class RowDivider : public QWidget {
public:
    static constexpr int inset = 16;
    RowDivider() { setFixedHeight(1); }

protected:
    // The line keeps the inset free at both ends: in a card 400 wide it starts at x = 16 and is
    // 368 long.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The separator token itself: at a third of it the line would vanish into the card's fill.
        painter.fillRect(QRect(inset, 0, width() - 2 * inset, 1), KitStyle::color(Palette::separator));
    }
};

} // namespace

// The size is passed explicitly because a string_view need not end in a null character.
QString settingsText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void setLabelInk(QLabel& label, const QColor& ink) {
    QPalette palette = label.palette();
    // Setting an equal palette again would cost a needless palette change on each refresh, so an
    // unchanged ink returns early.
    if (palette.color(QPalette::WindowText) == ink) return;
    palette.setColor(QPalette::WindowText, ink);
    label.setPalette(palette);
}

SettingsCard::SettingsCard(const std::string& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto* caption =
        plainLabel(settingsText(title), KitStyle::font(TypeScale::captionStrong), Palette::textSecondary, this);
    caption->setContentsMargins(textInset, 0, textInset, 0);
    column->addWidget(caption);
    // The rows' layout sits on the frame, not on the card, so added rows become children of body_
    // while the caption and footer stay outside it.
    body_ = new CardFrame(cornerRadius, this);
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(body_);
}

void SettingsCard::addRow(QWidget* row) {
    // Dividers count as items too, so three rows make five items; the count is zero just before
    // the first row.
    if (rows_->count() > 0) rows_->addWidget(new RowDivider);
    rows_->addWidget(row);
}

void SettingsCard::setFooter(const std::string& footer) {
    // The label is made on the first call, so footer() is null until then. Later calls only
    // replace its text. Being appended to the card's column, it lands below the body.
    if (!footer_) {
        footer_ = plainLabel({}, KitStyle::font(TypeScale::caption), Palette::textTertiary, this);
        footer_->setWordWrap(true);
        footer_->setContentsMargins(textInset, 0, textInset, 0);
        layout()->addWidget(footer_);
    }
    footer_->setText(settingsText(footer));
}

SettingsPreferenceRow::SettingsPreferenceRow(const std::string& title, const std::string& detail, QWidget* control,
                                             QWidget* parent)
    : QWidget(parent), control_(control) {
    setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = plainLabel(settingsText(title), KitStyle::font(TypeScale::body), Palette::textPrimary, this);
    detail_ = plainLabel(settingsText(detail), KitStyle::font(TypeScale::caption), Palette::textSecondary, this);
    detail_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    // The texts take all the spare width, which pushes the fixed-size control to the trailing edge
    // and gives the detail room to wrap.
    row->addLayout(texts, 1);
    control_->setParent(this);
    control_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

void SettingsPreferenceRow::setDetail(const std::string& detail) {
    const QString text = settingsText(detail);
    if (detail_->text() != text) detail_->setText(text);
}

void SettingsPreferenceRow::setControl(QWidget* control) {
    // Passing the present control must stop here, or it would be deleted below and then kept as
    // control_.
    if (control == control_) return;
    auto* row = static_cast<QHBoxLayout*>(layout());
    control->setParent(this);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // replaceWidget() hands back the old layout item, which the caller owns; deleting it does not
    // delete the widget, so that follows separately.
    delete row->replaceWidget(control_, control);
    row->setAlignment(control, Qt::AlignVCenter);
    // The old control dies at once, so don't call this from one of its own signals, and drop other
    // pointers to it.
    delete control_;
    control_ = control;
    // Reparenting hides a widget, so a control added to a row already on screen has to be shown
    // explicitly.
    control_->show();
}

SettingsStatusRow::SettingsStatusRow(QWidget* action, QWidget* parent) : QWidget(parent) {
    setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    row->setSpacing(10);
    label_ = plainLabel({}, KitStyle::font(TypeScale::body), Palette::textSecondary, this);
    // Ignoring the text's own width lets the row shrink below it; otherwise a long status would
    // widen the row instead of being cut.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label_, 1);
    row->addSpacing(6);
    action->setParent(this);
    row->addWidget(action, 0, Qt::AlignVCenter);
}

// The whole text is kept in text_ and as the accessible name, since the label itself may hold only
// the cut version.
void SettingsStatusRow::setText(const std::string& text, const QColor& ink) {
    text_ = settingsText(text);
    label_->setAccessibleName(text_);
    setLabelInk(*label_, ink);
    elide();
}

void SettingsStatusRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cutting again from text_, not from the label, lets the lost words return when the row grows.
    elide();
}

void SettingsStatusRow::elide() {
    // One line, cut at its end; the whole text is then the tooltip.
    const int room = label_->width();
    const QString cut = room > 0 ? label_->fontMetrics().elidedText(text_, Qt::ElideRight, room) : text_;
    if (label_->text() != cut) label_->setText(cut);
    label_->setToolTip(cut == text_ ? QString() : text_);
}

PopupField::PopupField(int width, QWidget* parent) : QPushButton(parent), menu_(new QMenu(this)) {
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setFont(KitStyle::font(TypeScale::body));
    setMenu(menu_);
}

// The title is the face's text and is independent of the entries. A `current` outside the list
// leaves every entry unchecked.
void PopupField::setChoices(const std::string& title, const std::vector<std::string>& entries, int current) {
    title_ = title;
    setAccessibleName(settingsText(title));
    menu_->clear();
    auto* group = new QActionGroup(menu_);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* action = menu_->addAction(settingsText(entries[i]));
        action->setCheckable(true);
        // Checking an action in code does not fire triggered, so refilling the menu never emits
        // chosen.
        action->setChecked(static_cast<int>(i) == current);
        group->addAction(action);
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { emit chosen(index); });
    }
    // The title isn't the button's own text, so Qt would not know to repaint.
    update();
}

// Draws the whole face without calling the base class, so the platform's button frame and menu
// arrow don't appear.
void PopupField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quarter pixel is half the 0.5 pen, which keeps the outline's outer edge inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(face, 8, 8);
    painter.fillPath(shape, KitStyle::color(Palette::controlHover));
    painter.setPen(QPen(KitStyle::color(Palette::separator), 0.5));
    painter.drawPath(shape);
    constexpr double padding = 10;
    constexpr double chevron = 10;
    const QRectF chevronBox(width() - padding - chevron, 0, chevron, height);
    SymbolImages::paint(painter, chevronBox, "chevron.up.chevron.down", chevron,
                        KitStyle::color(Palette::textTertiary));
    // For a field 200 wide the chevron starts at 180, and the text runs from 10 for 166, ending 4
    // short of it.
    const QRectF textBox(padding, 0, chevronBox.left() - 4 - padding, height);
    painter.setPen(KitStyle::color(Palette::textPrimary));
    painter.setFont(font());
    const QString text = fontMetrics().elidedText(settingsText(title_), Qt::ElideMiddle, int(textBox.width()));
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace lorvo
