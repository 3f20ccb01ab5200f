// SPDX-License-Identifier: MIT
#include "actions/MacActionEditorView.h"

#include "actions/ApplicationPickerSheet.h"
#include "ui/kit/ApplicationControlStyle.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace lorvo {

namespace {

using Texts = MacActionEditorTexts;

// Paints and wires the editor of a Mac action: small custom-drawn widgets stacked in one column by
// MacActionEditorView, with the state held in a MacActionEditor. A click, an edit or a picked item
// calls a method of that editor; its onChange callback leads back to refresh, which copies the
// editor's state into the widgets and opens the sheets it asks for. The file panel goes another
// way: the view opens it itself and reports the outcome through fileChosen. Sheets and panel are
// held by QPointer and are deleted on close, so a null pointer means that none is there.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const PaletteColor& fill) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, KitStyle::color(fill));
}

// A rounded tile behind its children: the website field's frame.
class TileFrame final : public QWidget {
public:
    TileFrame(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRounded(painter, QRectF(rect()), radius_, Palette::controlFill);
    }

private:
    double radius_;
};

} // namespace

// The ink is kept as a reference, so the colour passed in must outlive the label; a temporary
// would be left dangling.
LineLimitedLabel::LineLimitedLabel(const FontToken& font, const PaletteColor& ink, int maximumLines, QWidget* parent)
    : QWidget(parent), ink_(ink), maximumLines_(maximumLines) {
    setFont(KitStyle::font(font));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const std::string& text) {
    text_ = QString::fromStdString(text);
    setAccessibleName(text_);
    // New text can wrap to another number of lines, so the layout has to ask for the height again;
    // a repaint alone would keep the old height.
    updateGeometry();
    update();
}

// Both the height calculation and the painting wrap through this method, so the space reserved
// fits the lines drawn. Nothing is cached: the text is wrapped afresh on each call.
QStringList LineLimitedLabel::lines(double width) const { return wrappedLines(text_, font(), width, maximumLines_); }

int LineLimitedLabel::heightForWidth(int width) const {
    // Text that yields no lines still counts as one, so an empty label keeps its height. The
    // result is rounded up so the last line is not clipped: two lines at a spacing of 16.3 make
    // 32.6, hence 33.
    const auto count = std::max<qsizetype>(1, lines(width).size());
    return static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing() * static_cast<double>(count)));
}

QSize LineLimitedLabel::sizeHint() const {
    const double width = QFontMetricsF(font()).horizontalAdvance(text_);
    // The preferred width is that of the unwrapped text, capped at 400 so that a long title does
    // not ask for an ever wider editor. Once a layout has settled the width, heightForWidth gives
    // the height for it.
    return {static_cast<int>(std::ceil(std::min(width, 400.0))), heightForWidth(static_cast<int>(std::ceil(width)))};
}

QSize LineLimitedLabel::minimumSizeHint() const {
    // A width of 20 lets the column shrink far below the length of the text, which then wraps and
    // is cut instead of holding the window open.
    return {20, static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(KitStyle::color(ink_));
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    double top = 0;
    // Each line gets a box exactly one line spacing high, the same step heightForWidth multiplies
    // by. TextSingleLine keeps Qt from breaking a line a second time.
    for (const QString& line : lines(width())) {
        painter.drawText(QRectF(0, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        top += lineHeight;
    }
}

ActionChooserButton::ActionChooserButton(std::string_view symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setFont(KitStyle::font(TypeScale::body));
    // Tab reaches the button but a mouse click does not give it focus, so clicking leaves the
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ApplicationControlStyle::apply(*this);
}

void ActionChooserButton::setTitle(std::string_view title) {
    setText(viewText(title));
    setAccessibleName(text());
    update();
}

QSize ActionChooserButton::sizeHint() const {
    // Two symbol widths are counted, one for the leading symbol and one for the chevron, which is
    // painted smaller. A title 100 wide gives 24 + 30 + 16 + 100 = 170.
    const double width =
        2 * horizontalPadding + 2 * symbolSize + 2 * spacing + QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(buttonHeight)};
}

// The minimum equals the hint, so layouts do not squeeze the title; the eliding in paintEvent
// covers a button that ends up narrower anyway.
QSize ActionChooserButton::minimumSizeHint() const { return sizeHint(); }

void ActionChooserButton::focusInEvent(QFocusEvent* event) {
    // The reason is known only in this event, so it is stored for paintEvent. Coming back to the
    // window arrives with another reason and leaves the ring off until the next keyboard move.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ActionChooserButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void ActionChooserButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The lambda draws through the painter it is handed, not the outer one, and sets the font, pen
    // and brush it needs on that painter itself.
    ApplicationControlStyle::draw(painter, *this, [this](QPainter& label) {
        fillRounded(label, QRectF(rect()), cornerRadius, Palette::controlFill);
        const QColor ink = KitStyle::color(Palette::textPrimary);
        const double middle = buttonHeight / 2.0;
        SymbolImages::paint(label, QRectF(horizontalPadding, middle - symbolSize / 2, symbolSize, symbolSize), symbol_,
                            symbolSize, ink);
        const double chevron = 10;
        const QRectF chevronRect(width() - horizontalPadding - chevron, middle - chevron / 2, chevron, chevron);
        SymbolImages::paint(label, chevronRect, Texts::chevronSymbol, chevron, KitStyle::color(Palette::textSecondary));
        const double left = horizontalPadding + symbolSize + spacing;
        // The title gets what is left between symbol and chevron. At a width of 300 the chevron
        // starts at 278 and the text at 35, which leaves 278 - 8 - 35 = 235. The lower bound of
        // zero keeps a very narrow button from passing a negative width to elidedText.
        const QRectF textRect(left, 0, std::max(0.0, chevronRect.left() - spacing - left), buttonHeight);
        label.setFont(font());
        label.setPen(ink);
        label.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
        if (hasFocus() && keyboardFocus_) {
            label.setPen(QPen(KitStyle::color(Palette::accent, 0.8), 2));
            label.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole stroke
            // inside the widget. The radius shrinks by the same 1 to stay parallel to the tile's
            // edge.
            label.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
        }
    });
}

ActionCardIcon::ActionCardIcon(double size, QWidget* parent) : QWidget(parent), size_(size), picture_(*this) {
    setFixedSize(sizeHint());
}

void ActionCardIcon::show(const std::string& applicationID, std::string_view symbol) {
    symbol_ = std::string(symbol);
    // An empty ID leaves the picture's previous application in place; a symbol given along with it
    // hides that picture, because paintEvent tests the symbol first.
    if (!applicationID.empty()) picture_.setApplication(applicationID);
    update();
}

QSize ActionCardIcon::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void ActionCardIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, size_, size_);
    if (symbol_.empty()) {
        picture_.paint(painter, frame);
    } else {
        SymbolImages::paint(painter, frame, symbol_, symbolSize, KitStyle::color(Palette::textSecondary));
    }
}

ActionCard::ActionCard(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    icon_ = new ActionCardIcon(iconSize, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    // The title may take two lines. The stretch given to the text column below hands it all the
    // width the icon leaves, which decides where the title wraps.
    title_ = new LineLimitedLabel(TypeScale::body, Palette::textPrimary, 2, this);
    subtitle_ = plainLabel(TypeScale::caption, Palette::textTertiary, this);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
}

void ActionCard::show(const MacActionCard& card) {
    icon_->show(card.applicationID, card.symbol);
    title_->setText(card.title);
    subtitle_->setText(QString::fromStdString(card.subtitle));
}

void ActionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 0.5 wide outline falls outside its path, so the path is inset by 0.25 to keep
    // the outline within the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(path, KitStyle::color(Palette::controlFill));
    painter.setPen(QPen(KitStyle::color(Palette::hairline), 0.5));
    painter.drawPath(path);
}

FileOrFolderDialog::FileOrFolderDialog(QWidget* parent) : QFileDialog(parent) {
    // This comes first because Qt wants this option set before the dialog's other properties.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The file mode enables the button for a selected file or folder; its
    // own accept would open a folder, which `accept` below takes instead.
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, viewText(Texts::filePanelPrompt));
}

void FileOrFolderDialog::accept() {
    const QStringList selected = selectedFiles();
    // Only a single existing item is taken here. No selection, or a typed name that does not
    // exist, falls through to Qt's own handling below with chosen_ untouched.
    if (selected.size() == 1) {
        const QFileInfo info(selected.front());
        if (info.exists()) {
            // A file or a folder: both are an answer. (A double click on a
            // folder still opens it: that never comes here.)
            chosen_ = std::filesystem::path(info.absoluteFilePath().toStdString());
            // This calls QDialog's accept, past QFileDialog's, which would enter a selected
            // folder. It emits finished, whose handler reads chosen(), so chosen_ has to be set
            // before it.
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

MacActionEditorView::Services MacActionEditorView::servicesOf(Scheduler& scheduler,
                                                              std::shared_ptr<Workspace> workspace,
                                                              std::shared_ptr<const Bookmarks> bookmarks,
                                                              MacActionRunner& runner, ApplicationCatalogue& catalogue,
                                                              std::optional<std::filesystem::path> shortcutsFolder) {
    // This runs first because it takes a copy of the workspace pointer, which is moved into the
    // editor's services just below.
    auto shortcuts = ShortcutPickerSheet::servicesOf(runner, workspace, std::move(shortcutsFolder));
    MacActionEditor::Services editor{
        scheduler,
        detachedThreads(),
        std::move(workspace),
        std::move(bookmarks),
        shortcuts.shortcuts,
        [&catalogue](std::vector<std::filesystem::path> urls,
                     std::function<void(MacActionEditor::Applications)> completion) {
            catalogue.records(std::move(urls), std::move(completion));
        },
        catalogue.applicationFolders(),
    };
    // The editor's services already hold their own copy of the Shortcut list service, so the whole
    // struct can be moved out only now. The catalogue is captured by reference in the look-up
    // above, not owned.
    return {std::move(editor), ApplicationPicker::Catalogue::over(catalogue), std::move(shortcuts)};
}

// services_ is declared before editor_ and so is initialised first, which matters because the
// editor is built from services_.editor. The other two services stay here for the sheets opened
// later.
MacActionEditorView::MacActionEditorView(MappingOutput output, Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)),
      editor_(std::make_unique<MacActionEditor>(output, services_.editor)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    header_ = plainLabel(TypeScale::captionStrong, Palette::textSecondary, this);
    // The header, the description and the choose button's symbol are read once, here. refresh does
    // not touch them, so a view serves one output kind for its whole life.
    header_->setText(viewText(editor_->header()));
    column->addWidget(header_);

    card_ = new ActionCard(this);
    column->addWidget(card_);

    description_ = plainLabel(TypeScale::label, Palette::textSecondary, this);
    description_->setWordWrap(true);
    description_->setText(viewText(editor_->description()));
    column->addWidget(description_);

    choose_ = new ActionChooserButton(editor_->chooseSymbol(), this);
    column->addWidget(choose_);
    connect(choose_, &QAbstractButton::clicked, this, [this] {
        // For the open kind the view shows the panel directly. For the others the editor is asked,
        // and its showsApps or showsShortcuts state makes presentSheets open a sheet.
        if (editor_->output() == MappingOutput::open) {
            chooseFile();
        } else {
            editor_->choose();
        }
    });

    // Without this section linkField_ and useLink_ stay null, which refresh checks and callers of
    // their accessors must expect.
    if (editor_->showsLinkSection()) {
        linkSection_ = new QWidget(this);
        auto* link = new QVBoxLayout(linkSection_);
        link->setContentsMargins(0, 0, 0, 0);
        link->setSpacing(8);
        auto* title = plainLabel(TypeScale::captionStrong, Palette::textSecondary, linkSection_);
        title->setText(viewText(Texts::linkSection));
        link->addWidget(title);
        auto* frame = new TileFrame(8, linkSection_);
        auto* inFrame = new QHBoxLayout(frame);
        inFrame->setContentsMargins(10, 10, 10, 10);
        linkField_ = new QLineEdit(frame);
        linkField_->setFrame(false);
        linkField_->setFont(KitStyle::font(TypeScale::label));
        linkField_->setPlaceholderText(viewText(Texts::linkPlaceholder));
        linkField_->setAccessibleName(viewText(Texts::linkLabel));
        linkField_->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette palette = linkField_->palette();
        // The field's own background is made transparent, and its frame and focus ring are off, so
        // that the rounded tile behind it shows as the field's shape.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, KitStyle::color(Palette::textPrimary));
        palette.setColor(QPalette::PlaceholderText, KitStyle::color(Palette::textTertiary));
        linkField_->setPalette(palette);
        inFrame->addWidget(linkField_);
        link->addWidget(frame);
        useLink_ = new QPushButton(viewText(Texts::useLink), linkSection_);
        RoundedActionStyle::apply(*useLink_, false);
        link->addWidget(useLink_, 0, Qt::AlignLeft);
        column->addWidget(linkSection_);
        // textEdited fires for the user's typing but not for setText, so the text that refresh
        // writes is not sent back to the editor as an edit.
        connect(linkField_, &QLineEdit::textEdited, this,
                [this](const QString& text) { editor_->setLink(text.toStdString()); });
        connect(linkField_, &QLineEdit::returnPressed, this, [this] { editor_->useLink(); });
        connect(useLink_, &QPushButton::clicked, this, [this] { editor_->useLink(); });
    }

    failure_ = new QWidget(this);
    auto* failureRow = new QHBoxLayout(failure_);
    failureRow->setContentsMargins(0, 0, 0, 0);
    failureRow->setSpacing(6);
    auto* failureSymbol = new ActionCardIcon(14, failure_);
    failureSymbol->show({}, Texts::failureSymbol);
    failureRow->addWidget(failureSymbol, 0, Qt::AlignTop);
    failureText_ = plainLabel(TypeScale::label, Palette::textSecondary, failure_);
    failureText_->setWordWrap(true);
    failureRow->addWidget(failureText_, 1);
    column->addWidget(failure_);
    column->addStretch(1);

    // Hooked up only after every widget exists, since refresh uses them without null checks apart
    // from the link field. The call that follows fills in the first state.
    editor_->onChange = [this] { refresh(); };
    refresh();
}

MacActionEditorView::~MacActionEditorView() {
    // The sheets and the panel belong to this editor: no choice outlives it.
    // They go on a later turn, since this editor may go while one of them is
    // handing over its choice.
    editor_->onChange = nullptr;
    for (QDialog* dialog :
         {applicationSheet_.data(), shortcutSheet_.data(), static_cast<QDialog*>(filePanel_.data())}) {
        if (!dialog) continue;
        // The finished handlers use editor_. Qt would cut these connections by itself only in the
        // QObject destructor, after this class's members are gone.
        dialog->disconnect(this);
        dialog->hide();
        // Out of the window too, which may be going with this editor.
        dialog->setParent(nullptr);
        dialog->deleteLater();
    }
}

void MacActionEditorView::refresh() {
    const auto card = editor_->card();
    card_->setVisible(card.has_value());
    if (card) card_->show(*card);
    choose_->setTitle(editor_->chooseTitle());
    if (linkField_) {
        const QString link = QString::fromStdString(editor_->link());
        // Typing comes back here through the editor with the text the field already holds.
        // Skipping the equal case keeps the cursor in place; otherwise each letter typed in the
        // middle would throw it to the start.
        if (linkField_->text() != link) {
            linkField_->setText(link);
            // A stored address shows from its start.
            linkField_->setCursorPosition(0);
        }
        useLink_->setEnabled(editor_->canUseLink());
    }
    const auto& failure = editor_->failure();
    failure_->setVisible(failure.has_value());
    if (failure) failureText_->setText(QString::fromStdString(*failure));
    presentSheets();
}

void MacActionEditorView::presentSheets() {
    // refresh calls this on every change, so the pointer test stops a second sheet from opening
    // over the first. It only opens sheets; a flag that goes false does not close one.
    if (editor_->showsApps() && !applicationSheet_) {
        auto* sheet = new ApplicationPickerSheet(
            services_.applications, std::string(ApplicationPickerTexts::actionSubtitle),
            [self = QPointer(this)](const std::filesystem::path& url) {
                // The destructor deletes sheets on a later turn, so a sheet can outlive the view
                // briefly. This is a plain callback that disconnect does not remove, hence the
                // QPointer.
                if (self) self->editor_->chooseApplication(url);
            },
            window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // Stored before open(), so a refresh arriving while the sheet opens finds it already
        // there.
        applicationSheet_ = sheet;
        // finished comes after a choice and after a cancel alike, so the editor also learns of a
        // sheet dismissed without a choice.
        connect(sheet, &QDialog::finished, this, [this] { editor_->sheetClosed(); });
        sheet->open();
    }
    if (editor_->showsShortcuts() && !shortcutSheet_) {
        auto* sheet = new ShortcutPickerSheet(
            services_.shortcuts,
            [self = QPointer(this)](const NamedActionTarget& target) {
                if (self) self->editor_->chooseShortcut(target);
            },
            window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        shortcutSheet_ = sheet;
        connect(sheet, &QDialog::finished, this, [this] { editor_->sheetClosed(); });
        sheet->open();
    }
}

void MacActionEditorView::chooseFile() {
    // A second click brings the open panel forward instead of making another. This case can arise
    // because the panel is modeless and leaves the button clickable.
    if (filePanel_) {
        filePanel_->raise();
        filePanel_->activateWindow();
        return;
    }
    // Modeless, a window of its own rather than a sheet of the editor's.
    auto* panel = new FileOrFolderDialog(window());
    panel->setWindowModality(Qt::NonModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    filePanel_ = panel;
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        // A cancelled panel reports an empty optional. The panel is still alive here, as it is the
        // one emitting the signal and its deletion on close is deferred.
        editor_->fileChosen(result == QDialog::Accepted ? panel->chosen() : std::nullopt);
    });
    panel->show();
}

ApplicationPickerSheet* MacActionEditorView::applicationSheet() const {
    // The pointer is stored as a plain QDialog; the cast holds because presentSheets puts nothing
    // else in it. Null stays null.
    return static_cast<ApplicationPickerSheet*>(applicationSheet_.data());
}

ShortcutPickerSheet* MacActionEditorView::shortcutSheet() const {
    return static_cast<ShortcutPickerSheet*>(shortcutSheet_.data());
}

FileOrFolderDialog* MacActionEditorView::filePanel() const { return filePanel_.data(); }

} // namespace lorvo
