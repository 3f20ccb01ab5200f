// SPDX-License-Identifier: MIT
#include "actions/ShortcutPickerSheet.h"

#include "actions/ShortcutsFolderOpener.h"
#include "app/MacActionRunner.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PickerParts.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/ViewText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lorvo {
namespace {

using Texts = ShortcutPickerTexts;

} // namespace

ShortcutPicker::LoadShortcuts ShortcutPickerSheet::shortcutsOf(MacActionRunner& runner) {
    return
        [&runner](bool refresh, CancellationToken cancellation, std::function<void(ShortcutPicker::ListResult)> done) {
            runner.shortcuts(refresh, std::move(cancellation), std::move(done));
        };
}

ShortcutPickerSheet::Services ShortcutPickerSheet::servicesOf(MacActionRunner& runner,
                                                              std::shared_ptr<Workspace> workspace,
                                                              std::optional<std::filesystem::path> shortcutsFolder) {
    auto opener = std::make_shared<ShortcutsFolderOpener>(std::move(workspace), std::move(shortcutsFolder));
    return {shortcutsOf(runner), [opener] { opener->open(); }};
}

ShortcutPickerSheet::ShortcutPickerSheet(Services services, std::function<void(const NamedActionTarget&)> choose,
                                         QWidget* parent)
    : QDialog(parent) {
    setFixedSize(width, height);
    setWindowTitle(viewText(Texts::title));
    setAttribute(Qt::WA_StyledBackground, false);

    picker_ = std::make_unique<ShortcutPicker>(ShortcutPicker::Host{
        std::move(services.shortcuts),
        std::move(services.openShortcutsApp),
        std::move(choose),
        [this] { QDialog::done(QDialog::Rejected); },
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    const SheetHeader header =
        makeSheetHeader(Texts::title, Texts::subtitle, 5, Texts::closeLabel, Qt::AlignVCenter, this);
    close_ = header.close;
    column->addWidget(header.widget);
    connect(close_, &QAbstractButton::clicked, this, [this] { picker_->close(); });

    search_ = new PickerSearchField(Texts::searchPlaceholder, PickerSearchField::Shape{}, this);
    column->addWidget(search_);
    search_->onTextChanged = [this](const std::string& value) { picker_->setSearch(value); };
    search_->onReturn = [this] { picker_->chooseFirstMatch(); };

    content_ = new QStackedWidget(this);
    busyPage_ = new QWidget(content_);
    auto* busyLayout = new QVBoxLayout(busyPage_);
    busy_ = new PickerBusyIndicator(busyPage_);
    busyLayout->addWidget(busy_, 0, Qt::AlignCenter);
    unavailable_ = new PickerUnavailableView(content_);
    list_ = new PickerList(PickerRowShape{44, 4, 10, 28, 10, {}, 0, 0, 0}, content_);
    list_->onActivate = [this](const PickerListItem& item) { picker_->choose(item.value); };
    content_->addWidget(busyPage_);
    content_->addWidget(unavailable_);
    content_->addWidget(list_);
    column->addWidget(content_, 1);

    auto* footer = new QHBoxLayout;
    openShortcuts_ = new QPushButton(viewText(Texts::openShortcuts), this);
    RoundedActionStyle::apply(*openShortcuts_, false);
    openShortcuts_->setAutoDefault(false);
    connect(openShortcuts_, &QPushButton::clicked, this, [this] { picker_->openShortcutsApp(); });
    refresh_ = new QPushButton(viewText(Texts::refresh), this);
    RoundedActionStyle::apply(*refresh_, false);
    refresh_->setAutoDefault(false);
    const QImage arrow = SymbolImages::image(Texts::refreshSymbol, 28, KitStyle::color(Palette::textPrimary));
    if (!arrow.isNull()) refresh_->setIcon(QIcon(QPixmap::fromImage(arrow)));
    connect(refresh_, &QPushButton::clicked, this, [this] { picker_->refresh(); });
    footer->addWidget(openShortcuts_);
    footer->addStretch(1);
    footer->addWidget(refresh_);
    column->addLayout(footer);

    picker_->onChange = [this] { refresh(); };
    refresh();
}

ShortcutPickerSheet::~ShortcutPickerSheet() {
    // The picker's own callbacks reach into the widgets: it goes first.
    picker_->onChange = nullptr;
    picker_.reset();
}

void ShortcutPickerSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    picker_->appear();
}

void ShortcutPickerSheet::reject() { picker_->close(); }

void ShortcutPickerSheet::refresh() {
    using Kind = ShortcutPickerContent::Kind;
    const ShortcutPickerContent content = picker_->content();
    refresh_->setEnabled(picker_->canRefresh());
    switch (content.kind) {
    case Kind::loading: content_->setCurrentWidget(busyPage_); break;
    case Kind::failure:
    case Kind::empty:
    case Kind::noMatch:
        unavailable_->show(content.symbol, content.title, content.description);
        content_->setCurrentWidget(unavailable_);
        break;
    case Kind::list: {
        std::vector<PickerListItem> items;
        const auto& indices = picker_->filteredIndices();
        items.reserve(indices.size());
        for (std::size_t position = 0; position < indices.size(); ++position) {
            const NamedActionTarget& shortcut = picker_->shortcuts()[indices[position]];
            items.push_back({PickerListItem::Kind::row,
                             shortcut.name,
                             std::string(MappingRowMetrics::shortcutsBundleID),
                             std::nullopt,
                             {},
                             position});
        }
        list_->setItems(std::move(items));
        content_->setCurrentWidget(list_);
        break;
    }
    }
    if (picker_->searchFocused() && isVisible() && !search_->edit()->hasFocus()) search_->edit()->setFocus();
}

void ShortcutPickerSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KitStyle::color(Palette::windowBackground));
}

} // namespace lorvo
