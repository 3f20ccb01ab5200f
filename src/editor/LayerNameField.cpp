// SPDX-License-Identifier: MIT
#include "editor/LayerNameField.h"

#include "editor/NameFieldValidator.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lorvo {

namespace {

// Paints a name as elided text and puts a child line edit in its place while it is edited. The
// current name is held in text_: typing, setText() and endEditing() write it, and painting and the
// size hint read it through look(). beginEditing() keeps the starting name, which cancelEditing()
// puts back before it leaves through endEditing(), so an editing session closes with one
// editingFinished whichever way it ends.
constexpr double pencilBox = 14;

QFont nameFont() { return KitStyle::font(TypeScale::display); }

} // namespace

LayerNameField::LayerNameField(QWidget* parent) : QWidget(parent), editor_(new QLineEdit(this)) {
    // A hover change needs only a repaint, because the size hint already has room for the pencil.
    hover_ = new HoverTracker(*this, [this](bool) { update(); });
    setObjectName(QStringLiteral("layerNameField"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    editor_->setObjectName(QStringLiteral("layerNameEditor"));
    editor_->setFrame(false);
    editor_->setFont(nameFont());
    editor_->setValidator(new NameFieldValidator(editor_));
    editor_->setPlaceholderText(viewText(LayerNameFieldLook::placeholder));
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, KitStyle::color(Palette::textPrimary));
    palette.setColor(QPalette::PlaceholderText, KitStyle::color(Palette::textTertiary));
    editor_->setPalette(palette);
    editor_->hide();
    // Qt emits textEdited for the user's changes but not for QLineEdit::setText, so the texts this
    // class puts into the editor are not reported as typing.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        text_ = text.toStdString();
        // The field follows the name as it is typed.
        updateGeometry();
        emit textEdited(text);
    });
    connect(editor_, &QLineEdit::editingFinished, this, [this] { endEditing(); });
    editor_->installEventFilter(this);
}

// Escape belongs to the field while it edits, before any window shortcut
// (the page's Deselect) can take it.
bool LayerNameField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && editing_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, and
        // only that second event cancels the edit.
        event->accept();
        if (event->type() == QEvent::KeyPress) cancelEditing();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LayerNameField::cancelEditing() {
    if (!editing_) return;
    // endEditing() reads the name from the editor, so the starting text must be back there first;
    // editingFinished then reports the old name.
    editor_->setText(QString::fromStdString(editStart_));
    endEditing();
}

void LayerNameField::setText(const std::string& text) {
    // text_ already follows the typing, so an owner that hands the same name back stops here and
    // the editor's cursor and selection stay where they are.
    if (text == text_) return;
    text_ = text;
    if (editing_) editor_->setText(QString::fromStdString(text_));
    updateGeometry();
    update();
}

void LayerNameField::setEditable(bool editable) {
    if (editable == editable_) return;
    editable_ = editable;
    // Losing editability in the middle of an edit keeps the typed text and reports it, as a lost
    // focus would.
    if (!editable_ && editing_) endEditing();
    setCursor(editable_ ? Qt::IBeamCursor : Qt::ArrowCursor);
    update();
}

void LayerNameField::beginEditing() {
    // A second call during an edit must not get past this, or editStart_ would take the half-typed
    // name and Escape could no longer restore the first one.
    if (!LayerNameFieldLook::beginsEditing(editable_) || editing_) return;
    editing_ = true;
    editStart_ = text_;
    editor_->setText(QString::fromStdString(text_));
    editor_->show();
    editor_->setFocus(Qt::MouseFocusReason);
    editor_->selectAll();
    update();
}

void LayerNameField::endEditing() {
    if (!editing_) return;
    // Cleared before the editor is hidden: hiding takes its focus away, which can emit
    // editingFinished and call this method again, and the check above then stops a second report.
    editing_ = false;
    text_ = editor_->text().toStdString();
    editor_->hide();
    // The new name's width (the owner's setText of the same name changes nothing).
    updateGeometry();
    update();
    // Emitted last, so a handler that calls setText() or setEditable() finds the field already out
    // of editing.
    emit editingFinished(QString::fromStdString(text_));
}

QRectF LayerNameField::textRect() const {
    // The painted name and the line edit both use this rectangle, so they share the same padding.
    return QRectF(rect()).adjusted(LayerNameFieldLook::horizontalPadding, LayerNameFieldLook::verticalPadding,
                                   -LayerNameFieldLook::horizontalPadding, -LayerNameFieldLook::verticalPadding);
}

QSize LayerNameField::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    const double text = metrics.horizontalAdvance(QString::fromStdString(look().text));
    // The pencil's room counts whenever the name is editable, not just on hover, so the layout
    // does not jump. A text 100 wide asks for 100 + 19 + 12 + 2 = 133 when editable and 114 when
    // not.
    const double extra = editable_ ? LayerNameFieldLook::spacing + pencilBox : 0;
    return {int(std::ceil(text + extra + 2 * LayerNameFieldLook::horizontalPadding + 2)),
            int(std::ceil(metrics.height() + 2 * LayerNameFieldLook::verticalPadding + 4))};
}

// A layout may squeeze the field down to 60, since paintEvent() elides a name that does not fit.
QSize LayerNameField::minimumSizeHint() const { return {60, sizeHint().height()}; }

void LayerNameField::resizeEvent(QResizeEvent*) { editor_->setGeometry(textRect().toAlignedRect()); }

void LayerNameField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LayerNameFieldLook look = this->look();
    if (look.isFilled) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), LayerNameFieldLook::cornerRadius, LayerNameFieldLook::cornerRadius);
        painter.fillPath(fill, KitStyle::color(Palette::controlFill));
    }
    // During an edit the line edit draws the text itself; painting the name too would show it
    // twice.
    if (editing_) return;
    QRectF area = textRect();
    if (editable_) area.setRight(area.right() - LayerNameFieldLook::spacing - pencilBox);
    painter.setFont(nameFont());
    painter.setPen(KitStyle::color(look.isPlaceholder ? Palette::textTertiary : Palette::textPrimary));
    const QString text = painter.fontMetrics().elidedText(QString::fromStdString(look.text), Qt::ElideRight,
                                                          int(std::floor(area.width())));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (look.showsPencil) {
        // Measured on the elided text, so the pencil sits right behind what is actually drawn.
        const double advance = painter.fontMetrics().horizontalAdvance(text);
        const QRectF pencil(area.left() + advance + LayerNameFieldLook::spacing, area.center().y() - pencilBox / 2,
                            pencilBox, pencilBox);
        SymbolImages::paint(painter, pencil, "pencil", LayerNameFieldLook::pencilSize,
                            KitStyle::color(Palette::textTertiary));
    }
}

// The field takes its own clicks, so they never reach the page behind it
// (which would clear the key selection).
void LayerNameField::mousePressEvent(QMouseEvent* event) {
    // Only the left button is kept here, and it is accepted even when the name is not editable and
    // no edit starts.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    beginEditing();
    event->accept();
}

} // namespace lorvo
