// SPDX-License-Identifier: MIT
#include "settings/PreferencesView.h"

#include "settings/SettingsPages.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// A function-local static is created on first use, so the factory can be set before any view
// exists. It stays empty until then, which `showPage` tests for.
PreferencesView::SyncPageFactory& syncPageFactory() {
    static PreferencesView::SyncPageFactory factory;
    return factory;
}

// The rounded track behind the tabs.
class TabTrack : public QWidget {
public:
    static constexpr double radius = 12;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, KitStyle::color(Palette::sidebarBackground));
    }
};

// The page area's column: the page's content with room below it.
QWidget* pageHolder(QWidget* content) {
    // Has no parent yet: the scroll area takes ownership when `showPage` hands the holder to it.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, PreferencesView::pageBottomPadding);
    column->setSpacing(0);
    column->addWidget(content);
    // Takes up the spare height, so a short page stays at the top of the area.
    column->addStretch(1);
    fillBackground(*holder, Palette::windowBackground);
    return holder;
}

// A tab as assistive technology sees it: a page tab, selected while its page is shown.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(PreferencesTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? tab()->text() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tab()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Goes through the button's own click, so assistive technology changes the page by the
        // same `clicked` signal as the mouse does.
        if (name == pressAction()) tab()->click();
    }

private:
    // The cast holds because the constructor accepts nothing but a PreferencesTab.
    PreferencesTab* tab() const { return static_cast<PreferencesTab*>(widget()); }
};

// Qt asks its installed factories about objects of every kind. Null for anything but a tab leaves
// the object to the others.
QAccessibleInterface* accessibleTab(const QString&, QObject* object) {
    if (auto* tab = dynamic_cast<PreferencesTab*>(object)) return new TabAccessible(tab);
    return nullptr;
}

} // namespace

PreferencesTab::PreferencesTab(PreferencesPage page, QWidget* parent) : QAbstractButton(parent), page_(page) {
    // The static's initializer runs once per process, so the factory is installed with the first
    // tab and not again for each later one.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTab);
        return true;
    }();
    (void)installed;
    setCheckable(true);
    // The navigation decides which tab is current, not a click on a current tab.
    setAutoExclusive(false);
    setText(viewText(rawValue(page)));
    setFont(KitStyle::font(FontToken{12, FontWeight::medium}));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The text is drawn centred, so the extra 24 leaves 12 on each side. The minimum is the same size,
// which keeps the layout from squeezing a title below its full width.
QSize PreferencesTab::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 24, height}; }
QSize PreferencesTab::minimumSizeHint() const { return sizeHint(); }

void PreferencesTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(fill, KitStyle::color(Palette::rowSelectionFill));
    }
    painter.setFont(font());
    painter.setPen(KitStyle::color(isChecked() ? Palette::textPrimary : Palette::textSecondary));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// Affects only Sync pages built afterwards. A view that has already shown its Sync page keeps the
// one it has.
void PreferencesView::setSyncPageFactory(SyncPageFactory factory) { syncPageFactory() = std::move(factory); }

PreferencesView::PreferencesView(AppModel& model, const PreferencesServices& services,
                                 PreferencesNavigation& navigation, KeyboardPresentation& keyboard, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), navigation_(navigation), keyboard_(keyboard) {
    fillBackground(*this, Palette::windowBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, headerTopPadding, 0, headerBottomPadding);
    header->setSpacing(12);
    header->addWidget(new AppMark(32, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(plainLabel(QStringLiteral("Settings"),
                                 KitStyle::font(FontToken{22, FontWeight::semibold, FontDesign::rounded}),
                                 Palette::textPrimary, this));
    titles->addWidget(plainLabel(viewText(appDisplayName(services.switches.bundle)), KitStyle::font(TypeScale::caption),
                                 Palette::textSecondary, this));
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);

    auto* track = new TabTrack(this);
    auto* tabs = new QHBoxLayout(track);
    tabs->setContentsMargins(4, 4, 4, 4);
    tabs->setSpacing(4);
    // Tabs are stored under their page's numeric value, the same index that `tab` and `holders_`
    // use. A new page therefore needs both arrays in the header enlarged, as well as a case in
    // each switch here.
    for (const PreferencesPage page : allCases<PreferencesPage>()) {
        auto* tab = new PreferencesTab(page, track);
        tabs->addWidget(tab, 1);
        tabs_[static_cast<std::size_t>(page)] = tab;
        connect(tab, &QAbstractButton::clicked, this, [this, page] {
            navigation_.setPage(page);
            // A click never unchecks the current tab: the navigation says which one is.
            refresh();
        });
    }
    column->addWidget(track);
    column->addSpacing(tabsBottomSpacing);

    area_ = new QScrollArea(this);
    // Lets the area resize the page to fill the viewport; otherwise the page would keep its own
    // size.
    area_->setWidgetResizable(true);
    styleScrollArea(*area_);
    fillBackground(*area_->viewport(), Palette::windowBackground);
    column->addWidget(area_, 1);

    modelChanges_ = model_.observeChanges([this] { refresh(); });
    pageChanges_ = navigation_.observe([this] { refresh(); });
    // A change of the command legends alone does not redraw the view; a change of any other field
    // does.
    keyboardChanges_ = keyboard_.observe([this](KeyboardPresentation::Field field) {
        if (field != KeyboardPresentation::Field::commandLegends) refresh();
    });
    // Must come last: it uses every entry of `tabs_` and the scroll area. It also builds the
    // current page, so `pageContent` has something to return once the constructor is done.
    refresh();
}

PreferencesView::~PreferencesView() = default;

// Gives the page itself, not the holder around it that the scroll area contains.
QWidget* PreferencesView::pageContent() const {
    switch (shown_) {
    case PreferencesPage::general: return general_;
    case PreferencesPage::sync: return sync_;
    case PreferencesPage::about: return about_;
    }
    return nullptr;
}

void PreferencesView::showPage(PreferencesPage page) {
    // A reference to the array's slot, so the assignment below is what records the page as built.
    QWidget*& holder = holders_[static_cast<std::size_t>(page)];
    if (!holder) {
        QWidget* content = nullptr;
        switch (page) {
        case PreferencesPage::general: content = general_ = new GeneralPage(model_, services_, keyboard_); break;
        case PreferencesPage::sync: {
            const SyncPageFactory& factory = syncPageFactory();
            sync_ = factory ? factory(SyncPageRequest{model_, services_.sync}) : nullptr;
            // Covers both an empty factory and one that returned null, so `sync_` is never null
            // once the page has been shown.
            if (!sync_) sync_ = new SyncUnavailablePage;
            content = sync_;
            break;
        }
        case PreferencesPage::about: content = about_ = new AboutPage(model_, services_); break;
        }
        holder = pageHolder(content);
    }
    // `refresh` comes through here on every change, mostly with the page already in place. Leaving
    // it there avoids a needless swap.
    if (area_->widget() != holder) {
        // Each page is built once: the one leaving is kept, hidden, for its next showing.
        if (QWidget* previous = area_->takeWidget()) {
            // QScrollArea deletes the widget it holds when given another, so the old page is taken
            // out first. Taking it out also ends the area's ownership, and the view becomes its
            // owner until it is shown again.
            previous->setParent(this);
            previous->hide();
        }
        area_->setWidget(holder);
        // A page that was hidden explicitly does not reappear just by gaining a visible parent.
        holder->show();
    }
    shown_ = page;
}

void PreferencesView::refresh() {
    const PreferencesPage page = navigation_.page();
    // Comes before the page refreshes below because it may be what creates `general_` or `about_`.
    showPage(page);
    // Setting the checked state does not emit `clicked`, so this cannot loop back into the
    // navigation.
    for (PreferencesTab* tab : tabs_) tab->setChecked(tab->page() == page);
    // Only the page on show is refreshed. A hidden one may fall behind, but returning to it passes
    // through here and brings it up to date.
    if (general_ && page == PreferencesPage::general) general_->refresh();
    if (about_ && page == PreferencesPage::about) about_->refresh();
}

} // namespace lorvo
