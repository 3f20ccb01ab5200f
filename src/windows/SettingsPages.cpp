/*
 * Lays out the settings pages and keeps their controls in step with the settings objects behind
 * them. A user's action goes from the control's signal to a settings object, and the page then
 * calls refresh(), which reads the state back and writes it into the widgets. The controls
 * therefore show what the settings report, not what was clicked. Writes to switches and the slider
 * are made with signals blocked, so that showing a state is not taken for a new action.
 * SyncUnavailablePage is the exception: it holds one fixed text and has nothing to refresh.
 */
#include "windows/SettingsPages.h"

#include "editor/PlainLabel.h"
#include "editor/SymbolView.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "windows/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lorvo {

namespace {

constexpr int pageSpacing = 20;

// The page itself adds no margins; the column only spaces its cards, and it belongs to the page.
QVBoxLayout* pageColumn(QWidget& page) {
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pageSpacing);
    return column;
}

// With a null parent the button must go to a row, which then owns it. The click is left
// unconnected, so each caller connects it.
QPushButton* makeOpenSettingsButton(QWidget* parent) {
    auto* button = new QPushButton(settingsText(AccessibilityTexts::openSettings), parent);
    RoundedActionStyle::apply(*button, false);
    return button;
}

// Without the blocker, a toggled signal raised by setOn() would run the page's handler, which
// changes the setting and refreshes again.
void showOn(AppSwitch& control, bool on) {
    const QSignalBlocker quiet(control);
    control.setOn(on);
}

QColor inkColor(AboutSettings::Ink ink) {
    switch (ink) {
    case AboutSettings::Ink::primary: return KitStyle::color(Palette::textPrimary);
    case AboutSettings::Ink::secondary: return KitStyle::color(Palette::textSecondary);
    case AboutSettings::Ink::red: return KitStyle::color(Palette::danger);
    }
    // Reached only by a value outside the enumerators, which is then shown in the secondary ink.
    return KitStyle::color(Palette::textSecondary);
}

// The Permissions row's sign that access is granted: the checked circle and "Granted", in green.
QWidget* grantedSign() {
    // Made without a parent; the preference row it is given to adopts it, and deletes it when the
    // control is swapped.
    auto* sign = new QWidget;
    auto* row = new QHBoxLayout(sign);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor green = KitStyle::color(Palette::success);
    row->addWidget(new SymbolView(std::string(AboutSettings::grantedSymbol), 12, green));
    auto* label =
        plainLabel(settingsText(AboutSettings::granted), KitStyle::font(TypeScale::label), Palette::success, sign);
    row->addWidget(label);
    // The name is put on the whole sign, so that symbol and word can be announced as one.
    sign->setAccessibleName(settingsText(AboutSettings::granted));
    return sign;
}

} // namespace

// Builds the cards from top to bottom, then connects the controls, then calls refresh(). Several
// labels and the pop-up start empty and get their content from that last call, which needs all the
// widgets to exist.
GeneralPage::GeneralPage(AppModel& model, const PreferencesServices& services, KeyboardPresentation& keyboard,
                         QWidget* parent)
    : QWidget(parent), settings_(model, services, keyboard), tapWindow_(std::make_unique<TapWindowSetting>(model)) {
    QVBoxLayout* column = pageColumn(*this);

    auto* everyday = new SettingsCard(std::string(GeneralSettings::everydayTitle), this);
    enable_ = new AppSwitch(std::string(GeneralSettings::enableTitle));
    everyday->addRow(new SettingsPreferenceRow(std::string(GeneralSettings::enableTitle),
                                               std::string(GeneralSettings::enableDetail), enable_));
    login_ = new AppSwitch(std::string(GeneralSettings::loginTitle));
    loginRow_ = new SettingsPreferenceRow(std::string(GeneralSettings::loginTitle),
                                          std::string(settings_.loginDetail()), login_);
    everyday->addRow(loginRow_);
    column->addWidget(everyday);

    auto* keyboardCard = new SettingsCard(std::string(GeneralSettings::keyboardTitle), this);
    shape_ = new PopupField(shapeFieldWidth);
    keyboardCard->addRow(new SettingsPreferenceRow(std::string(GeneralSettings::shapeTitle),
                                                   std::string(GeneralSettings::shapeDetail), shape_));
    cheatSheet_ = new AppSwitch(std::string(GeneralSettings::cheatSheetLabel));
    keyboardCard->addRow(new SettingsPreferenceRow(std::string(GeneralSettings::cheatSheetTitle),
                                                   std::string(GeneralSettings::cheatSheetDetail), cheatSheet_));

    // The tap window needs a header, a slider and a footnote stacked in one row, which a
    // SettingsPreferenceRow can't hold, so a plain widget with its own margins is used.
    auto* tap = new QWidget;
    auto* tapColumn = new QVBoxLayout(tap);
    tapColumn->setContentsMargins(16, 16, 16, 16);
    tapColumn->setSpacing(12);
    auto* tapHeader = new QHBoxLayout;
    // Both header labels align on their baselines because their fonts differ.
    tapHeader->addWidget(
        plainLabel(settingsText(TapWindowSetting::title), KitStyle::font(TypeScale::body), Palette::textPrimary, tap),
        0, Qt::AlignBaseline);
    tapHeader->addStretch(1);
    QFont digits = KitStyle::font(FontToken{12, FontWeight::medium, FontDesign::standard, true});
    tapValue_ = plainLabel({}, digits, Palette::textPrimary, tap);
    tapHeader->addWidget(tapValue_, 0, Qt::AlignBaseline);
    tapColumn->addLayout(tapHeader);
    slider_ = new AppSlider(tapWindow_->sliderLabel(), TapWindowSetting::minimum, TapWindowSetting::maximum,
                            TapWindowSetting::step, tap);
    tapColumn->addWidget(slider_);
    tapFootnote_ = plainLabel({}, KitStyle::font(TypeScale::caption), Palette::textSecondary, tap);
    tapFootnote_->setWordWrap(true);
    tapColumn->addWidget(tapFootnote_);
    keyboardCard->addRow(tap);
    column->addWidget(keyboardCard);

    auto* access = new QWidget(this);
    auto* accessRow = new QHBoxLayout(access);
    accessRow->setContentsMargins(12, 0, 12, 0);
    accessRow->setSpacing(8);
    // The symbol given here is only a start; refresh() sets the one that fits the current state,
    // and its colour.
    accessibilitySymbol_ = new SymbolView(std::string(GeneralSettings::trustedSymbol), 13,
                                          KitStyle::color(Palette::textSecondary), 16, access);
    accessRow->addWidget(accessibilitySymbol_);
    accessibilityText_ = plainLabel({}, KitStyle::font(TypeScale::caption), Palette::textSecondary, access);
    accessRow->addWidget(accessibilityText_);
    accessRow->addStretch(1);
    accessRow->addSpacing(4);
    openSettings_ = makeOpenSettingsButton(access);
    accessRow->addWidget(openSettings_);
    column->addWidget(access);

    connect(enable_, &AppSwitch::toggled, this, [this](bool on) {
        settings_.setEnabled(on);
        refresh();
    });
    // The switch's new state is not passed on: the setting flips from its own value. Each toggled
    // signal must therefore stand for one user action, and a stray one from refresh() would undo
    // the change.
    connect(login_, &AppSwitch::toggled, this, [this] {
        settings_.flipLaunchAtLogin();
        refresh();
    });
    connect(shape_, &PopupField::chosen, this, [this](int index) {
        // The menu was filled by an earlier refresh, so the list is read again and the index
        // checked against it before use.
        const auto choices = settings_.shapeChoices();
        if (index < 0 || index >= static_cast<int>(choices.size())) return;
        settings_.chooseShape(choices[static_cast<std::size_t>(index)].shape);
        refresh();
    });
    connect(cheatSheet_, &AppSwitch::toggled, this, [this](bool on) {
        settings_.setShowsCheatSheet(on);
        refresh();
    });
    // A drag is bracketed by dragStarted() and dragEnded(), with the values reported in between.
    // While it lasts, a value change updates the texts beside the slider but leaves the knob
    // alone.
    connect(slider_, &QSlider::sliderPressed, this, [this] { tapWindow_->dragStarted(); });
    connect(slider_, &AppSlider::doubleValueChanged, this, [this](double value) {
        // The value is reported before the refresh, so the texts are read from the updated
        // setting.
        tapWindow_->valueReported(value);
        refreshTapWindow();
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        // The drag has to end first, because refreshTapWindow() doesn't move the knob while
        // isDragging() holds. After that the knob is set to the value the setting shows.
        tapWindow_->dragEnded();
        refreshTapWindow();
    });
    connect(openSettings_, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
    refresh();
}

// Destroying tapWindow_ needs the complete TapWindowSetting type, which is available here.
GeneralPage::~GeneralPage() = default;

// Rewrites the page's changing content from the settings objects and stores nothing of its own, so
// it can be called at any time and repeated without harm.
void GeneralPage::refresh() {
    showOn(*enable_, settings_.isEnabled());
    showOn(*login_, settings_.launchesAtLogin());
    loginRow_->setDetail(std::string(settings_.loginDetail()));
    std::vector<std::string> entries;
    // If no choice matches the override, index 0 stays and the first entry is checked. With a
    // match at the third choice, current becomes 2.
    int current = 0;
    const auto choices = settings_.shapeChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        entries.push_back(choices[i].text);
        if (choices[i].shape == settings_.shapeOverride()) current = static_cast<int>(i);
    }
    // The face's text is asked for separately and need not equal the checked entry's. The entries
    // keep the order of shapeChoices(), since the chosen handler uses the index to look up the
    // shape.
    shape_->setChoices(settings_.shapeFieldText(), entries, current);
    showOn(*cheatSheet_, settings_.showsCheatSheet());
    refreshTapWindow();
    const bool trusted = settings_.isTrusted();
    accessibilitySymbol_->setSymbol(std::string(settings_.accessibilitySymbol()));
    accessibilitySymbol_->setColor(KitStyle::color(trusted ? Palette::textSecondary : Palette::warning));
    accessibilityText_->setText(settingsText(settings_.accessibilityText()));
    // A hidden button leaves the layout, and the stretch before it takes up its room.
    openSettings_->setVisible(settings_.showsOpenSettings());
}

void GeneralPage::refreshTapWindow() {
    tapValue_->setText(settingsText(tapWindow_->millisecondsText()));
    slider_->setAccessibleName(settingsText(tapWindow_->sliderLabel()));
    tapFootnote_->setText(settingsText(tapWindow_->footnote()));
    // The knob is the user's while it is dragged.
    if (!tapWindow_->isDragging()) {
        // Blocked so that the value written here doesn't come back through valueReported() as if
        // the user had set it.
        const QSignalBlocker quiet(slider_);
        slider_->setDoubleValue(tapWindow_->shownMilliseconds());
    }
}

// Whether there is an updates card is decided once, here. Without it updates_ is null and its
// switch, button and status row are never made, so code that uses them must test updates_ first.
AboutPage::AboutPage(AppModel& model, const PreferencesServices& services, QWidget* parent)
    : QWidget(parent), settings_(model, services) {
    QVBoxLayout* column = pageColumn(*this);

    app_ = new SettingsCard(std::string(AboutSettings::appTitle), this);
    version_ = plainLabel(settingsText(settings_.versionText()), KitStyle::font(TypeScale::label),
                          Palette::textSecondary, nullptr);
    app_->addRow(new SettingsPreferenceRow(settings_.appName(), std::string(AboutSettings::appDetail), version_));
    column->addWidget(app_);

    if (settings_.showsUpdatesCard()) {
        updates_ = new SettingsCard(std::string(AboutSettings::updatesTitle), this);
        automatic_ = new AppSwitch(std::string(AboutSettings::automaticLabel));
        updates_->addRow(new SettingsPreferenceRow(std::string(AboutSettings::automaticTitle),
                                                   std::string(AboutSettings::automaticDetail), automatic_));
        // The button has neither title nor enabled state of its own yet; refresh() sets both,
        // along with its style, from checkButton().
        check_ = new QPushButton;
        status_ = new SettingsStatusRow(check_);
        updates_->addRow(status_);
        updates_->setFooter(settings_.updatesFooter());
        column->addWidget(updates_);
        connect(automatic_, &AppSwitch::toggled, this, [this](bool on) {
            settings_.setChecksForUpdates(on);
            refresh();
        });
        connect(check_, &QPushButton::clicked, this, [this] {
            settings_.check();
            refresh();
        });
    }

    permissions_ = new SettingsCard(std::string(AboutSettings::permissionsTitle), this);
    // Records which control the row holds: the granted sign when true, the button when false.
    // refresh() compares against it, so it must change together with the control.
    shownTrusted_ = settings_.isTrusted();
    accessibility_ = new SettingsPreferenceRow(std::string(AboutSettings::accessibilityTitle),
                                               std::string(settings_.accessibilityDetail()),
                                               shownTrusted_ ? grantedSign() : makeOpenSettingsButton(nullptr));
    permissions_->addRow(accessibility_);
    permissions_->setFooter(std::string(AboutSettings::permissionsFooter));
    column->addWidget(permissions_);
    // The granted sign is a plain QWidget, so the cast gives null and nothing is connected; only
    // the button gets a click handler.
    if (auto* button = qobject_cast<QPushButton*>(accessibility_->control()))
        connect(button, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
    refresh();
}

// Lists the cards in their order on the page: three with the updates card, two without.
std::vector<SettingsCard*> AboutPage::cards() const {
    std::vector<SettingsCard*> cards{app_};
    if (updates_) cards.push_back(updates_);
    cards.push_back(permissions_);
    return cards;
}

QLabel* AboutPage::updatesFooter() const { return updates_ ? updates_->footer() : nullptr; }

// Brings the updates card, if there is one, and the permissions row up to date. The version and
// the fixed titles are set once in the constructor and are not touched here.
void AboutPage::refresh() {
    if (updates_) {
        showOn(*automatic_, settings_.checksForUpdates());
        updates_->setFooter(settings_.updatesFooter());
        const AboutSettings::StatusLine line = settings_.status();
        status_->setText(line.text, inkColor(line.ink));
        const AboutSettings::CheckButton button = settings_.checkButton();
        check_->setText(settingsText(button.title));
        check_->setEnabled(button.enabled);
        // The style's address tells which look the button has now, so it is applied again only
        // when the prominence changes.
        if (check_->style() != &RoundedActionStyle::shared(button.prominent))
            RoundedActionStyle::apply(*check_, button.prominent);
    }
    const bool trusted = settings_.isTrusted();
    accessibility_->setDetail(std::string(settings_.accessibilityDetail()));
    // The control is swapped only when the trust changes. Rebuilding it on each refresh would
    // delete a button the user may be pressing or have focused.
    if (trusted != shownTrusted_) {
        shownTrusted_ = trusted;
        if (trusted) {
            accessibility_->setControl(grantedSign());
        } else {
            QPushButton* button = makeOpenSettingsButton(nullptr);
            accessibility_->setControl(button);
            // The earlier connection went away with the earlier button, so each new one has to be
            // connected again.
            connect(button, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
        }
    }
}

SyncUnavailablePage::SyncUnavailablePage(QWidget* parent) : QWidget(parent) {
    auto* column = pageColumn(*this);
    auto* label = plainLabel(settingsText(text), KitStyle::font(TypeScale::caption), Palette::textSecondary, this);
    // Wrapping lets the text follow the page's width instead of forcing the page to be as wide as
    // one line.
    label->setWordWrap(true);
    label->setContentsMargins(12, 0, 12, 0);
    column->addWidget(label);
}

} // namespace lorvo
