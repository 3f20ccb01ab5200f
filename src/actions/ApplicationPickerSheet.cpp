// SPDX-License-Identifier: MIT
#include "actions/ApplicationPickerSheet.h"

#include "platform/DesktopApplications.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lorvo {
namespace {

using Texts = ApplicationPickerTexts;

// A symbol at a size, in a colour, as a widget of its own.
class SymbolView final : public QWidget {
public:
    // Keeps a reference to the colour, not a copy, so the `PaletteColor` passed in must outlive
    // the view. The widget is 4 pixels larger than the symbol in both directions: a size of 24
    // gives a fixed 28 × 28.
    SymbolView(double size, const PaletteColor& ink, QWidget* parent) : QWidget(parent), size_(size), ink_(ink) {
        setFixedSize(static_cast<int>(size + 4), static_cast<int>(size + 4));
    }
    void setSymbol(std::string symbol) {
        symbol_ = std::move(symbol);
        update();
    }

protected:
    // The colour is looked up from `ink_` at each paint instead of being stored as a finished
    // colour. Until `setSymbol` is called, the symbol name handed over is empty.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::paint(painter, QRectF(rect()), symbol_, size_, KitStyle::color(ink_));
    }

private:
    double size_;
    const PaletteColor& ink_;
    std::string symbol_;
};

} // namespace

// Takes the folders in the order `applicationFolders` lists them and returns the first one that is
// a directory at the time of the call.
std::filesystem::path ApplicationPickerSheet::fileFolder() {
    const auto folders = applicationFolders();
    for (const auto& folder : folders) {
        // The overload with an error code does not throw, so a folder that cannot be examined
        // counts as no directory and the search goes on.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    // Reached when none of the folders exists. The first listed path is then returned although
    // nothing is there, and the fixed path only when the list itself is empty.
    return folders.empty() ? std::filesystem::path("/usr/share/applications") : folders.front();
}

ApplicationPickerSheet::ApplicationPickerSheet(ApplicationPicker::Catalogue catalogue, std::string subtitle,
                                               std::function<void(const std::filesystem::path&)> choose,
                                               QWidget* parent)
    : QDialog(parent) {
    setFixedSize(width, height);
    setWindowTitle(viewText(Texts::title));

    // The picker comes before the widgets because the header below already asks it for the
    // subtitle. Its close callback calls `QDialog::done` directly: going through `reject()` would
    // lead back into `picker_->close()`.
    picker_ = std::make_unique<ApplicationPicker>(std::move(catalogue),
                                                  ApplicationPicker::Host{
                                                      std::move(subtitle),
                                                      std::move(choose),
                                                      [this] { QDialog::done(QDialog::Rejected); },
                                                      [this](auto done) { showFilePanel(std::move(done)); },
                                                  });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const SheetHeader header =
        makeSheetHeader(Texts::title, picker_->subtitle(), 6, Texts::closeLabel, Qt::AlignTop, this);
    header.widget->layout()->setContentsMargins(24, 24, 24, 24);
    close_ = header.close;
    column->addWidget(header.widget);
    // The button asks the picker to close instead of hiding the dialog itself, the same route that
    // `reject()` takes.
    connect(close_, &QAbstractButton::clicked, this, [this] { picker_->close(); });

    PickerSearchField::Shape shape;
    shape.padding = 12;
    shape.height = 38;
    shape.cornerRadius = 10;
    shape.spacing = 8;
    shape.outlined = true;
    shape.clearButton = true;
    search_ = new PickerSearchField(Texts::searchPlaceholder, shape, this);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(24, 0, 24, 12);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    search_->onTextChanged = [this](const std::string& value) { picker_->setSearch(value); };
    search_->onReturn = [this] { picker_->chooseFirstMatch(); };
    search_->onClear = [this] { search_->edit()->clear(); };

    content_ = new QStackedWidget(this);
    PickerRowShape rows;
    rows.height = 46;
    rows.spacing = 2;
    rows.padding = 10;
    rows.iconSize = 30;
    rows.iconSpacing = 12;
    rows.trailingSymbol = Texts::rowSymbol;
    list_ = new PickerList(rows, content_);
    list_->onActivate = [this](const PickerListItem& item) { picker_->choose(item.value); };
    auto* listPage = new QWidget(content_);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(16, 0, 16, 12);
    // Adding the list to this layout makes `listPage` its parent in place of `content_`.
    // `refresh()` relies on that when it finds the page through `list_->parentWidget()`.
    listLayout->addWidget(list_);

    empty_ = new QWidget(content_);
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(16, 56, 16, 56);
    emptyLayout->setSpacing(10);
    auto* symbol = new SymbolView(24, Palette::textTertiary, empty_);
    // The header knows this member only as a `QWidget`, since `SymbolView` is local to this source
    // file. `refresh()` casts it back, so nothing but a `SymbolView` may be stored here.
    emptySymbol_ = symbol;
    emptyLine_ = plainLabel(TypeScale::label, Palette::textTertiary, empty_);
    emptyDetail_ = plainLabel(TypeScale::caption, Palette::textTertiary, empty_);
    emptyLine_->setAlignment(Qt::AlignHCenter);
    emptyDetail_->setAlignment(Qt::AlignHCenter);
    emptyDetail_->setWordWrap(true);
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(emptyLine_);
    emptyLayout->addWidget(emptyDetail_);
    emptyLayout->addStretch(1);

    content_->addWidget(listPage);
    content_->addWidget(empty_);
    // The only stretching item in the column: it takes whatever height the header, search row, 1
    // pixel line and 48 pixel footer leave of the fixed window height.
    column->addWidget(content_, 1);

    auto* separator = new QWidget(this);
    separator->setFixedHeight(1);
    // A plain child widget paints its palette's window colour only with this set; without it the
    // hairline would not show.
    separator->setAutoFillBackground(true);
    QPalette line = separator->palette();
    line.setColor(QPalette::Window, KitStyle::color(Palette::hairline));
    separator->setPalette(line);
    column->addWidget(separator);

    auto* footer = new QWidget(this);
    footer->setFixedHeight(48);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 0, 24, 0);
    finder_ = new PickerTextButton(Texts::chooseFromFinder, TypeScale::label, Palette::textSecondary, footer);
    connect(finder_, &QAbstractButton::clicked, this, [this] { picker_->chooseFromFinder(); });
    auto* note = plainLabel(TypeScale::caption, Palette::textTertiary, footer);
    note->setText(viewText(Texts::footerNote));
    footerRow->addWidget(finder_);
    footerRow->addStretch(1);
    footerRow->addWidget(note);
    column->addWidget(footer);

    // Connected last, because `refresh()` uses the search field, the list and the empty page. The
    // direct call after it shows the picker's state before anything has been loaded.
    picker_->onChange = [this] { refresh(); };
    refresh();
}

// The callback is removed first so that nothing the picker does while it is destroyed can reach
// `refresh()`. The child widgets still exist here, as the base class deletes them later.
ApplicationPickerSheet::~ApplicationPickerSheet() {
    picker_->onChange = nullptr;
    picker_.reset();
}

QFileDialog* ApplicationPickerSheet::filePanel() const { return panel_; }

// Loading waits for the first show instead of running in the constructor. Qt sends a show event
// each time the dialog is shown again, and `appeared_` keeps those from loading and moving the
// focus a second time.
void ApplicationPickerSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    picker_->load();
    if (picker_->searchFocused()) search_->edit()->setFocus();
}

void ApplicationPickerSheet::reject() {
    // Escape with the file panel open closes the panel, not the sheet.
    if (panel_) return;
    // The base `reject()` is not called: the dialog is hidden through the close callback given to
    // the picker in the constructor.
    picker_->close();
}

// Opens at most one panel at a time. A request made while one is open returns at once, without
// calling its `done`.
void ApplicationPickerSheet::showFilePanel(std::function<void(std::optional<std::filesystem::path>)> done) {
    if (panel_) return;
    panel_ = new QFileDialog(this);
    panel_->setFileMode(QFileDialog::ExistingFile);
    panel_->setNameFilter(QStringLiteral("Applications (*.desktop)"));
    panel_->setDirectory(QString::fromStdString(fileFolder().string()));
    // The panel deletes itself once closed, so `panel_` must be cleared when it finishes or it
    // would dangle.
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel_, &QFileDialog::finished, this, [this, done = std::move(done)](int result) {
        // Stays empty when the panel is cancelled or returns no file, which is how `done` learns
        // that nothing was chosen.
        std::optional<std::filesystem::path> chosen;
        const QStringList files = panel_->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen = std::filesystem::path(files.front().toStdString());
        // Cleared after the selection has been read but before `done` runs. Otherwise `reject()`
        // and `showFilePanel` would still see an open panel if `done` led to either.
        panel_ = nullptr;
        done(chosen);
    });
    // Without blocking: the sheet stays open behind it.
    panel_->open();
}

// Rebuilds everything shown from the picker's present state; nothing is carried over from the
// previous call.
void ApplicationPickerSheet::refresh() {
    search_->setClearButtonShown(picker_->showsClearButton());
    if (const auto state = picker_->emptyState()) {
        static_cast<SymbolView*>(emptySymbol_)->setSymbol(std::string(state->symbol));
        emptyLine_->setText(viewText(state->line));
        emptyDetail_->setText(state->detail ? viewText(*state->detail) : QString());
        // A hidden label takes no room in the layout, so a state without detail leaves no blank
        // line.
        emptyDetail_->setVisible(state->detail.has_value());
        content_->setCurrentWidget(empty_);
        // Drops the rows of the previous result so they do not linger on the hidden page.
        list_->setItems({});
        return;
    }
    std::vector<PickerListItem> items;
    const auto& applications = picker_->applications();
    // Flattens the sections into one list, each title followed by its rows. Two sections with rows
    // {2} and {0, 1} become five items: title, 2, title, 0, 1.
    for (const ApplicationPickerSection& section : picker_->sections()) {
        items.push_back({PickerListItem::Kind::section, std::string(section.title), {}, std::nullopt, {}, 0});
        for (const std::size_t row : section.rows) {
            // `row` is an index into `applications()`, not a position within the section, and the
            // item keeps that same index.
            const PickableApplication& application = applications[row];
            items.push_back({PickerListItem::Kind::row, application.name, application.id, application.url,
                             ApplicationPicker::rowHelp(application), row});
        }
    }
    list_->setItems(std::move(items));
    content_->setCurrentWidget(list_->parentWidget());
}

void ApplicationPickerSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KitStyle::color(Palette::windowBackground));
}

} // namespace lorvo
