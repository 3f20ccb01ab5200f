// SPDX-License-Identifier: MIT
#include "editor/LayerList.h"

#include "app/BundleInfo.h"
#include "editing/AppModel.h"
#include "editing/SelectProfile.h"
#include "editor/ColumnHeader.h"
#include "editor/RenameProfileSheet.h"
#include "editor/SidebarStatus.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/ChordBadgeView.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/LongWords.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"
#include "ui/kit/SymbolImages.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lorvo {

namespace {

// Builds the editor's sidebar: a status header, a scrolling column of profile and layer rows, and
// a settings footer. Model and keyboard changes go through scheduleRefresh(), which folds a burst
// into one later refresh(); that reads the profile store and replaces rows only where their
// content changed. Clicks and context menus call the model or the Actions callbacks, and the
// outcome comes back by the same refresh. Removing a layer or deleting a profile first passes
// through ask(), with the request held in a field until the dialog finishes.
constexpr double rowHeight = 38;
constexpr double rowRadius = 12;

QLabel* countLabel(std::size_t count, QWidget* parent) {
    return plainLabel(QString::number(count), KitStyle::font(TypeScale::captionDigits), Palette::textTertiary, parent);
}

// The 7-point dot beside the application's name; its help is the status.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("statusDot"));
        setFixedSize(7, 7);
    }
    // This overload hides QWidget::show() for callers holding a StatusDot. The dot itself tells
    // the status by colour alone, so the text also goes to the tooltip and the accessible name.
    void show(const SidebarStatus& status) {
        status_ = status;
        TooltipModifier::set(*this, status.text);
        setAccessibleName(QString::fromStdString(status.text));
        update();
    }
    const SidebarStatus& status() const { return status_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        switch (status_.dot) {
        case SidebarStatus::Dot::orange: painter.setBrush(KitStyle::color(Palette::warning)); break;
        case SidebarStatus::Dot::green: painter.setBrush(KitStyle::color(Palette::success)); break;
        case SidebarStatus::Dot::tertiary: painter.setBrush(KitStyle::color(Palette::textTertiary)); break;
        }
        painter.drawEllipse(QRectF(rect()));
    }

private:
    SidebarStatus status_;
};

// The profiles header's "History" button: a clock and the word, brighter
// and filled while hovered or focused.
class HistoryButton : public QAbstractButton {
public:
    explicit HistoryButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("historyButton"));
        // Tab reaches the button but a click does not focus it, so it does not stay lit through
        // hasFocus() after the pointer leaves.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt send the HoverEnter and HoverLeave events that event() repaints on.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        TooltipModifier::set(*this, "Profile history");
        setFixedHeight(32);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(KitStyle::font(12, FontWeight::regular));
        // Left inset, clock, gap, word and right inset: 32 points plus the word. A word 41.3 wide
        // gives 73.3, rounded up to 74, since cutting to 73 could clip the last letter.
        // paintEvent() starts the word at 26, the sum of the first three parts, so the two must
        // change together.
        return {int(std::ceil(6 + 14 + 6 + metrics.horizontalAdvance(QStringLiteral("History")) + 6)), 32};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool lit = underMouse() || hasFocus();
        // Centred in the height: at 32 the pill runs from 5 to 27, and the clock from 9 to 23
        // inside it. The corner radius 11 is half of 22, which makes the ends round.
        const QRectF pill(0, (height() - 22) / 2.0, width(), 22);
        if (lit) {
            QPainterPath shape;
            shape.addRoundedRect(pill, 11, 11);
            painter.fillPath(shape, KitStyle::color(Palette::rowHoverFill));
        }
        const QColor ink = KitStyle::color(lit ? Palette::textPrimary : Palette::textTertiary);
        SymbolImages::paint(painter, QRectF(6, pill.top() + 4, 14, 14), "clock.arrow.circlepath", 12, ink);
        painter.setFont(KitStyle::font(12, FontWeight::regular));
        painter.setPen(ink);
        painter.drawText(pill.adjusted(26, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("History"));
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(event);
    }
};

// takeAt() hands over the layout item but does not delete its widget, so both are disposed of
// here. The widget goes through deleteLater(), which lets an event it is still handling finish
// first. Only widgets added directly are reached, which fits the row layouts; widgets inside a
// nested layout would be left behind.
void clear(QVBoxLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

// Shared by the layer and profile menus, which differ only in their Command type. The actions and
// their connections belong to the menu and go when it is deleted.
template <typename Command>
QMenu* buildMenu(const std::vector<ContextMenuItem<Command>>& items, QWidget* parent,
                 std::function<void(Command)> run) {
    auto* menu = new QMenu(parent);
    for (const auto& item : items) {
        if (item.dividerBefore) menu->addSeparator();
        QAction* action = menu->addAction(QString::fromStdString(item.title));
        action->setEnabled(item.isEnabled);
        if (item.isDestructive) action->setProperty("destructive", true);
        // Copied because callers pass a temporary list of items, which is gone by the time the
        // user picks an entry. run is captured by value for the same reason.
        const Command command = item.command;
        QObject::connect(action, &QAction::triggered, menu, [run, command] { run(command); });
    }
    return menu;
}

// popup() returns at once, so no caller is left waiting to delete the menu. Without the attribute
// each menu opened would stay a child of the list for as long as the list lives.
void popUp(QMenu* menu, const QPoint& global) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

} // namespace

LayerList::LayerList(AppModel& model, KeyboardPresentation& keyboard, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), keyboard_(keyboard), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("layerList"));
    fillBackground(*this, Palette::sidebarBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeStatusHeader());

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    styleScrollArea(*scroll);
    auto* content = new QWidget;
    fillBackground(*content, Palette::sidebarBackground);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 16, 10, 16);
    stack->setSpacing(0);

    auto* profilesHeader = new QHBoxLayout;
    profilesHeader->setContentsMargins(10, 0, 10, 5);
    profilesHeader->setSpacing(6);
    profilesHeader->addWidget(plainLabel(QStringLiteral("Profiles"), KitStyle::font(TypeScale::captionStrong),
                                         Palette::textSecondary, content));
    profilesHeader->addStretch(1);
    auto* history = new HistoryButton(content);
    historyButton_ = history;
    // ProfileSectionState is given the same test for its rows and menu, so the button and the menu
    // go by one condition.
    history->setVisible(static_cast<bool>(actions_.openHistory));
    connect(history, &QAbstractButton::clicked, this, [this] {
        // The profile is looked up at the click, so the history opened is that of the profile
        // selected then, not when the button was made.
        if (actions_.openHistory) actions_.openHistory(model_.profileStore().manualProfileID());
    });
    profilesHeader->addWidget(history);
    stack->addLayout(profilesHeader);

    profileRows_ = new QVBoxLayout;
    profileRows_->setSpacing(1);
    stack->addLayout(profileRows_);
    auto* newProfile = new SidebarAddRow("New profile", std::nullopt, content);
    newProfile->setObjectName(QStringLiteral("newProfile"));
    connect(newProfile, &QAbstractButton::clicked, this, [this] { model_.addNewProfile(); });
    stack->addWidget(newProfile);

    stack->addSpacing(24);
    layersHeader_ = new SectionHeader("Layers", std::nullopt, content);
    layersHeader_->setObjectName(QStringLiteral("layersHeader"));
    stack->addWidget(layersHeader_);
    stack->addSpacing(5);
    layerRows_ = new QVBoxLayout;
    layerRows_->setSpacing(1);
    stack->addLayout(layerRows_);
    newLayer_ = new SidebarAddRow("New layer", std::string(LayerListState::limitReason), content);
    newLayer_->setObjectName(QStringLiteral("newLayer"));
    connect(newLayer_, &QAbstractButton::clicked, this, [this] { model_.addLayer(); });
    stack->addWidget(newLayer_);
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows
    // out.
    stack->addStretch(1);
    scroll->setWidget(content);
    // The stretch gives the scroll area all height left over, while header and footer stay in view
    // outside it.
    column->addWidget(scroll, 1);
    column->addWidget(makeFooter());

    // Observers are set up once the widgets exist, and refresh() comes last: it uses the dot, the
    // history button, the layers header, the add row and both row layouts without a null check.
    modelChanges_ = model_.observeChanges([this] { scheduleRefresh(); });
    keyboardChanges_ = keyboard_.observe([this](KeyboardPresentation::Field) { scheduleRefresh(); });
    refresh();
}

LayerList::~LayerList() = default;

QWidget* LayerList::makeStatusHeader() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(new AppMark(24, content));
    row->addWidget(plainLabel(QString::fromStdString(appDisplayName(BundleInfo::main())),
                              KitStyle::font(TypeScale::headline), Palette::textPrimary, content));
    row->addStretch(1);
    row->addSpacing(8);
    // refresh() casts statusDot_ back to StatusDot, so a widget of another class must not be put
    // here.
    statusDot_ = new StatusDot(content);
    row->addWidget(statusDot_, 0, Qt::AlignVCenter);
    return new ColumnHeader(content);
}

QWidget* LayerList::makeFooter() {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QWidget(footer);
    line->setFixedHeight(1);
    fillBackground(*line, Palette::separator);
    column->addWidget(line);
    auto* gear = new SymbolView("gearshape", 12, KitStyle::color(Palette::textSecondary), 15);
    auto* settings = new FooterRow("Settings…", rowHeight, gear, footer);
    settings->setObjectName(QStringLiteral("settingsRow"));
    connect(settings, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a missing callback makes the click do nothing.
        if (actions_.openSettings) actions_.openSettings();
    });
    column->addWidget(settings);
    return footer;
}

// Three changes within one event give one refresh: the first sets the flag and starts the timer,
// the other two return. The delay also keeps a clicked row in place until its handler is done,
// even though that click may change the model. With this as the timer's context, nothing fires
// after the list is destroyed.
void LayerList::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void LayerList::refresh() {
    // Cleared first, so a change reported while the refresh runs schedules another one instead of
    // being swallowed.
    refreshPending_ = false;
    static_cast<StatusDot*>(statusDot_)->show(SidebarStatus::of(model_));
    const ProfileStoreSnapshot snapshot = model_.profileStore().snapshot();
    rebuildProfiles(snapshot.profiles, snapshot.manualProfileID);
    const Profile profile = model_.profileStore().manualProfile();
    historyButton_->setAccessibleName(QString::fromStdString("View history for " + profile.name));
    rebuildLayers(profile);
}

void LayerList::rebuildProfiles(const std::vector<Profile>& profiles, const UUID& manual) {
    const ProfileSectionState state(profiles, manual, static_cast<bool>(actions_.openHistory));
    auto rows = state.rows();
    // Equal rows keep their widgets. Replacing them at every model change would drop the keyboard
    // focus and hover of a row in use.
    if (rows == shownProfiles_) return;
    shownProfiles_ = rows;
    clear(*profileRows_);
    for (const ProfileSectionState::Row& shown : rows) {
        auto* leading = new SymbolView(shown.symbol, 12, KitStyle::color(Palette::textSecondary), 15);
        auto* row = new SidebarRow(shown.title, leading, countLabel(shown.triggeredLayers, nullptr));
        row->setObjectName(QStringLiteral("profileRow"));
        row->setSelected(shown.isSelected);
        row->setRowHeight(rowHeight);
        row->setCornerRadius(rowRadius);
        const UUID id = shown.id;
        // A row remembers only the profile's id and looks the profile up when used, since it may
        // have been renamed or deleted meanwhile. The result is a copy, or empty when the id is
        // gone, in which case the click or menu request does nothing.
        const auto find = [this, id]() -> std::optional<Profile> {
            for (Profile& profile : model_.profileStore().profiles())
                if (profile.id == id) return profile;
            return std::nullopt;
        };
        connect(row, &QAbstractButton::clicked, this, [this, find] {
            if (auto profile = find()) selectProfile(*profile, model_);
        });
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, find](const QPoint& at) {
            // The point arrives in the row's own coordinates, while popup() expects screen
            // coordinates.
            if (auto profile = find()) popUp(profileMenu(*profile), row->mapToGlobal(at));
        });
        profileRows_->addWidget(row);
    }
}

void LayerList::rebuildLayers(const Profile& profile) {
    const LayerListState state(profile, model_.selectedLayerID());
    // The header and the add row are updated ahead of the early return below, so they follow the
    // model even when the rows stay as they are.
    layersHeader_->setDetail(state.detail());
    newLayer_->setEnabled(state.canAddLayer());
    auto rows = state.rows();
    std::vector<std::string> badges;
    // A badge's text depends on the keyboard as well as on the layer, so it can change while the
    // rows compare equal. That is why the badges are kept and compared separately.
    for (const Layer& layer : profile.layers) badges.push_back(KeyTexts::badgeText(layer, keyboard_));
    if (rows == shownLayers_ && badges == shownBadges_) return;
    shownLayers_ = rows;
    shownBadges_ = badges;
    clear(*layerRows_);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const LayerListState::Row& shown = rows[index];
        // Pairs rows with layers by position, so LayerListState::rows() has to give one row per
        // layer, in the profile's order.
        const Layer& layer = profile.layers[index];
        auto* badge = new ChordBadgeView({layer, shown.isSelected, 30, 19}, keyboard_);
        auto* trailing = new QWidget;
        auto* trailingRow = new QHBoxLayout(trailing);
        trailingRow->setContentsMargins(0, 0, 0, 0);
        trailingRow->setSpacing(6);
        if (shown.showsSharedTriggerWarning) {
            auto* warning = new SymbolView("exclamationmark.triangle.fill", 10, KitStyle::color(Palette::warning));
            warning->setObjectName(QStringLiteral("sharedTriggerWarning"));
            // The triangle must receive the mouse itself for its tooltip to appear when the
            // pointer is over it.
            warning->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            TooltipModifier::set(*warning, std::string(LayerListState::sharedTriggerWarning));
            trailingRow->addWidget(warning);
        }
        // Tests whether there is a count, not whether it is above zero: a count of 0 is shown as
        // "0", and an absent one adds no label.
        if (shown.mappingCount) {
            QLabel* count = countLabel(*shown.mappingCount, trailing);
            count->setObjectName(QStringLiteral("mappingCount"));
            trailingRow->addWidget(count);
        }
        auto* row = new SidebarRow(shown.title, badge, trailing);
        row->setObjectName(QStringLiteral("layerRow"));
        row->setSelected(shown.isSelected);
        row->setRowHeight(rowHeight);
        row->setCornerRadius(rowRadius);
        const UUID id = shown.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { model_.setSelectedLayerID(id); });
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, id](const QPoint& at) {
            // The row may be older than the model until the pending refresh has run. Searching the
            // current profile gives the menu the layer's present state, and no menu opens if the
            // layer is gone.
            const Profile current = model_.profileStore().manualProfile();
            const auto found = std::ranges::find(current.layers, id, &Layer::id);
            if (found != current.layers.end()) popUp(layerMenu(*found), row->mapToGlobal(at));
        });
        layerRows_->addWidget(row);
    }
}

// The state is built when the menu opens, so its entries match the profile at that moment. The
// layer is captured by value because the caller's copy ends before a command is picked. Any
// command other than duplicate leads to requestRemoval(), so a new one needs its own branch.
QMenu* LayerList::layerMenu(const Layer& layer) {
    const LayerListState state(model_.profileStore().manualProfile(), model_.selectedLayerID());
    return buildMenu<LayerListState::Command>(state.menu(layer), this, [this, layer](LayerListState::Command command) {
        if (command == LayerListState::Command::duplicate)
            model_.duplicateLayer(layer);
        else
            requestRemoval(layer);
    });
}

QMenu* LayerList::profileMenu(const Profile& profile) {
    const ProfileStoreSnapshot snapshot = model_.profileStore().snapshot();
    const ProfileSectionState state(snapshot.profiles, snapshot.manualProfileID,
                                    static_cast<bool>(actions_.openHistory));
    return buildMenu<ProfileSectionState::Command>(
        state.menu(profile), this,
        [this, profile](ProfileSectionState::Command command) { runProfileCommand(command, profile); });
}

// Rename and remove only open a dialog, and the model changes when that is confirmed; the other
// commands act at once. The profile is the copy taken when the menu was opened.
void LayerList::runProfileCommand(ProfileSectionState::Command command, const Profile& profile) {
    using Command = ProfileSectionState::Command;
    switch (command) {
    case Command::switchTo: selectProfile(profile, model_); break;
    case Command::history:
        if (actions_.openHistory) actions_.openHistory(profile.id);
        break;
    case Command::rename: requestRename(profile); break;
    case Command::duplicate: model_.duplicateProfile(profile); break;
    case Command::exportProfile: model_.exportProfile(profile); break;
    case Command::remove: requestDeletion(profile); break;
    }
}

// Returns while the box is still open; the answer comes later through finished. confirmed runs
// only for the confirm button, done for every way of closing, so clearing up belongs in done.
QMessageBox* LayerList::ask(const Confirmation& question, std::function<void()> confirmed, std::function<void()> done) {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("confirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    setAlertTexts(*box, question.title, question.message);
    QPushButton* confirm = box->addButton(QString::fromStdString(question.confirmTitle), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return and Escape both lead to Cancel, so the destructive button has to be chosen on
    // purpose. Closing the box from code counts as Cancel too.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this,
            [box, confirm, confirmed = std::move(confirmed), done = std::move(done)] {
                // Buttons are compared because the box uses custom ones, for which the result code
                // is no standard button. confirmed has to run before done, which resets the very
                // request that confirmed reads.
                if (box->clickedButton() == confirm) confirmed();
                done();
            });
    Alerts::fitToTitle(*box);
    confirmation_ = box;
    box->open();
    return box;
}

// A question or sheet still open is closed before the new request is kept:
// closing it clears its own request, which may be the same field.
void LayerList::requestRemoval(const Layer& layer) {
    if (confirmation_) confirmation_->close();
    pendingRemoval_ = layer;
    ask(
        LayerListState::removal(layer),
        [this] {
            // The model receives the layer as it was when the question opened, not a fresh lookup.
            if (pendingRemoval_) model_.removeLayer(*pendingRemoval_);
        },
        [this] { pendingRemoval_.reset(); });
}

void LayerList::requestDeletion(const Profile& profile) {
    // Both kinds of question share confirmation_, so one is open at a time. If a layer removal is
    // being asked, closing it clears pendingRemoval_, and only then is deletingProfile_ set.
    if (confirmation_) confirmation_->close();
    deletingProfile_ = profile;
    ask(
        ProfileSectionState::deletion(profile),
        [this] {
            if (deletingProfile_) model_.deleteProfile(deletingProfile_->id);
        },
        [this] { deletingProfile_.reset(); });
}

void LayerList::requestRename(const Profile& profile) {
    if (renameSheet_) renameSheet_->close();
    renamingProfile_ = profile;
    auto* sheet = new RenameProfileSheet(model_, profile, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes for accepting and cancelling alike, so the request is cleared either way. The
    // sheet was given the model, and this list writes no name itself.
    connect(sheet, &QDialog::finished, this, [this] { renamingProfile_.reset(); });
    renameSheet_ = sheet;
    sheet->open();
}

} // namespace lorvo
