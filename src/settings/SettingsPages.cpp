// SPDX-License-Identifier: MIT
#include "settings/SettingsPages.h"

#include "settings/SettingsBlocks.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorBlockLooks.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/InspectorRows.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/WrappedLabel.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// Builds the settings pages as Qt widgets and keeps them in step with the settings objects. The
// General and About pages build their cards once, connect the controls and end their constructors
// with refresh, which copies the current settings into the widgets. A handler that changes a
// setting writes it first and then refreshes, so what is shown comes from the stored state and not
// from the click. Switches and slider are set with their signals blocked, or a refresh would pass
// for a user's change and set off another. While the slider is dragged, its knob is left alone.
constexpr int pageSpacing = 20;

QVBoxLayout* pageColumn(QWidget& page) {
    // Given the page, the constructor installs the column as its layout, so the page owns it.
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pageSpacing);
    return column;
}

QPushButton* makeOpenSettingsButton(QWidget* parent) {
    auto* button = new QPushButton(viewText(AccessibilityTexts::openSettings), parent);
    RoundedActionStyle::apply(*button, false);
    return button;
}

// Sets a switch from code without its toggled signal, because the handlers write the setting and
// call refresh, which comes back here. For the login switch the signal would also flip the login
// item, as its handler goes by no value.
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
    // Reached only with a value outside the enumerators, as the switch covers all three.
    return KitStyle::color(Palette::textSecondary);
}

// The Permissions row's sign that access is granted: the checked circle and "Granted", in green.
QWidget* grantedSign() {
    auto* sign = new QWidget;
    auto* row = new QHBoxLayout(sign);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor green = KitStyle::color(Palette::success);
    row->addWidget(new SymbolView(std::string(AboutSettings::grantedSymbol), 12, green));
    auto* label =
        plainLabel(viewText(AboutSettings::granted), KitStyle::font(TypeScale::label), Palette::success, sign);
    row->addWidget(label);
    // Names the sign as a whole for assistive tools, which would otherwise find only its parts.
    sign->setAccessibleName(viewText(AboutSettings::granted));
    return sign;
}

} // namespace

// The switches and the picker are created without a parent, since the SettingsPreferenceRow they
// are passed to becomes it. Signals are connected once the widgets exist, and refresh comes last
// because it writes to the controls of both cards and to the access line.
GeneralPage::GeneralPage(AppModel& model, const PreferencesServices& services, KeyboardPresentation& keyboard,
                         QWidget* parent)
    : QWidget(parent), settings_(model, services, keyboard), tapWindow_(std::make_unique<TapWindowSetting>(model)) {
    QVBoxLayout* column = pageColumn(*this);

    auto* everyday = new InspectorCard(std::string(GeneralSettings::everydayTitle), std::nullopt, this);
    enable_ = new AppSwitch(std::string(GeneralSettings::enableTitle));
    login_ = new AppSwitch(std::string(GeneralSettings::loginTitle));
    loginRow_ = new SettingsPreferenceRow(std::string(GeneralSettings::loginTitle),
                                          std::string(settings_.loginDetail()), login_);
    addSettingsRows(*everyday, {new SettingsPreferenceRow(std::string(GeneralSettings::enableTitle),
                                                          std::string(GeneralSettings::enableDetail), enable_),
                                loginRow_});
    column->addWidget(everyday);

    auto* keyboardCard = new InspectorCard(std::string(GeneralSettings::keyboardTitle), std::nullopt, this);
    shape_ = new InspectorPicker(settings_.shapeFieldText());
    // A fixed width keeps the field from changing size as its text goes between "ISO" and
    // "Automatic (ISO)".
    shape_->setFixedWidth(shapeFieldWidth);
    shape_->setAccessibleName(viewText(GeneralSettings::shapeTitle));
    cheatSheet_ = new AppSwitch(std::string(GeneralSettings::cheatSheetLabel));

    auto* tap = new QWidget;
    auto* tapColumn = new QVBoxLayout(tap);
    tapColumn->setContentsMargins(16, 16, 16, 16);
    tapColumn->setSpacing(12);
    auto* tapHeader = new QHBoxLayout;
    tapHeader->addWidget(
        plainLabel(viewText(TapWindowSetting::title), KitStyle::font(TypeScale::body), Palette::textPrimary, tap), 0,
        Qt::AlignBaseline);
    tapHeader->addStretch(1);
    QFont digits = KitStyle::font(FontToken{12, FontWeight::medium, FontDesign::standard, true});
    // Left empty, like the access text further down, until the closing refresh fills it.
    tapValue_ = plainLabel({}, digits, Palette::textPrimary, tap);
    tapHeader->addWidget(tapValue_, 0, Qt::AlignBaseline);
    tapColumn->addLayout(tapHeader);
    slider_ = new AppSlider(tapWindow_->sliderLabel(), TapWindowSetting::minimum, TapWindowSetting::maximum,
                            TapWindowSetting::step, tap);
    tapColumn->addWidget(slider_);
    // It names the profile, whose name may be one long word: cut in its middle.
    tapFootnote_ = new WrappedLabel(KitStyle::font(TypeScale::caption), KitStyle::color(Palette::textSecondary), tap,
                                    WrappedLabel::LongWords::cut);
    tapColumn->addWidget(tapFootnote_);
    // The tap block goes in as a bare widget, since a preference row has no place for a slider
    // below its texts.
    addSettingsRows(*keyboardCard,
                    {new SettingsPreferenceRow(std::string(GeneralSettings::shapeTitle),
                                               std::string(GeneralSettings::shapeDetail), shape_),
                     new SettingsPreferenceRow(std::string(GeneralSettings::cheatSheetTitle),
                                               std::string(GeneralSettings::cheatSheetDetail), cheatSheet_),
                     tap});
    column->addWidget(keyboardCard);

    auto* access = new QWidget(this);
    auto* accessRow = new QHBoxLayout(access);
    accessRow->setContentsMargins(12, 0, 12, 0);
    accessRow->setSpacing(8);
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
        // Puts the switch back to the stored value, should the write not have taken effect.
        refresh();
    });
    // The signal's value is not taken: the flip goes by the login item's own state, and refresh
    // then shows what came of it.
    connect(login_, &AppSwitch::toggled, this, [this] {
        settings_.flipLaunchAtLogin();
        refresh();
    });
    connect(cheatSheet_, &AppSwitch::toggled, this, [this](bool on) {
        settings_.setShowsCheatSheet(on);
        refresh();
    });
    // The wheel scrolls the page: turned over the slider it would change the
    // tap window, one saved step per notch, while the user only meant to scroll.
    slider_->installEventFilter(this);
    // Press, values and release must reach the tap window in this order. Between press and release
    // a value is only remembered; one that arrives without a press, as from the keyboard, is saved
    // at once.
    connect(slider_, &QSlider::sliderPressed, this, [this] { tapWindow_->dragStarted(); });
    connect(slider_, &AppSlider::doubleValueChanged, this, [this](double value) {
        tapWindow_->valueReported(value);
        // Only the tap-window part is refreshed, as this runs for each value a drag passes; a full
        // refresh would also rebuild the shape picker's entries each time.
        refreshTapWindow();
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        tapWindow_->dragEnded();
        refreshTapWindow();
    });
    connect(openSettings_, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
    refresh();
}

GeneralPage::~GeneralPage() = default;

// Takes the wheel from the slider and hands it to the viewport of the nearest enclosing scroll
// area, found by climbing from the page's parent. Returning true keeps the event from the slider
// even when no such area is found, and then the wheel does nothing.
bool GeneralPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::Wheel) {
        for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) {
                // sendEvent delivers at once and leaves ownership alone; postEvent would take over
                // and later delete an event that belongs to the code that sent it here.
                QCoreApplication::sendEvent(area->viewport(), event);
                break;
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GeneralPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window closed in the middle of a drag never sees the knob released: the drag ends here.
    if (tapWindow_->isDragging()) {
        // The knob is still down, so this makes Qt emit sliderReleased, and the handler connected
        // in the constructor runs at once: it ends the drag and saves the last value reported.
        slider_->setSliderDown(false);
        refreshTapWindow();
    }
}

void GeneralPage::refresh() {
    showOn(*enable_, settings_.isEnabled());
    showOn(*login_, settings_.launchesAtLogin());
    loginRow_->setDetail(std::string(settings_.loginDetail()));
    shape_->setTitle(settings_.shapeFieldText());
    // The entries are rebuilt each time because their marks and the automatic entry's text depend
    // on the present override and the detected shape. With ISO as the override only the ISO entry
    // equals it; with none, the automatic entry does, as both are nullopt.
    PickerSection shapes;
    for (const GeneralSettings::ShapeChoice& choice : settings_.shapeChoices()) {
        // The shape is captured by value: choice refers into a temporary list that is gone after
        // the loop, while the action runs when the user picks an entry.
        shapes.options.push_back({choice.text, choice.shape == settings_.shapeOverride(), [this, shape = choice.shape] {
                                      settings_.chooseShape(shape);
                                      refresh();
                                  }});
    }
    shape_->setSections({std::move(shapes)});
    showOn(*cheatSheet_, settings_.showsCheatSheet());
    refreshTapWindow();
    const bool trusted = settings_.isTrusted();
    accessibilitySymbol_->setSymbol(std::string(settings_.accessibilitySymbol()));
    accessibilitySymbol_->setColor(KitStyle::color(trusted ? Palette::textSecondary : Palette::warning));
    accessibilityText_->setText(viewText(settings_.accessibilityText()));
    openSettings_->setVisible(settings_.showsOpenSettings());
}

// Writes the value, the accessible name and the footnote during a drag too, so the text follows
// the knob. The name and footnote are set again because another profile may have become current.
void GeneralPage::refreshTapWindow() {
    tapValue_->setText(viewText(tapWindow_->millisecondsText()));
    slider_->setAccessibleName(viewText(tapWindow_->sliderLabel()));
    tapFootnote_->setText(tapWindow_->footnote());
    // The knob is the user's while it is dragged.
    if (!tapWindow_->isDragging()) {
        // Unblocked, this would reach valueReported as if the user had moved the knob, and be
        // saved. A profile at 265 ms, which is off the slider's grid, could then be rounded to 270
        // merely by being shown.
        const QSignalBlocker quiet(slider_);
        slider_->setDoubleValue(tapWindow_->shownMilliseconds());
    }
}

AboutPage::AboutPage(AppModel& model, const PreferencesServices& services, QWidget* parent)
    : QWidget(parent), settings_(model, services) {
    QVBoxLayout* column = pageColumn(*this);

    app_ = new InspectorCard(std::string(AboutSettings::appTitle), std::nullopt, this);
    // Has no parent yet: the row below takes it as its control and becomes its parent.
    version_ = plainLabel(viewText(settings_.versionText()), KitStyle::font(TypeScale::label), Palette::textSecondary,
                          nullptr);
    app_->addRow(new SettingsPreferenceRow(settings_.appName(), std::string(AboutSettings::appDetail), version_));
    column->addWidget(app_);

    // Decided once, when the page is built. The other methods test updates_ before they touch the
    // card or its controls, so a new use of these needs the same test.
    if (settings_.showsUpdatesCard()) {
        updates_ = new InspectorCard(std::string(AboutSettings::updatesTitle), settings_.updatesFooter(), this);
        automatic_ = new AppSwitch(std::string(AboutSettings::automaticLabel));
        check_ = new QPushButton;
        RoundedActionStyle::apply(*check_, false);
        status_ = new InspectorStatusRow({}, KitStyle::color(Palette::textSecondary), false, check_);
        // Its text and button line up with the switch rows above it.
        const int inset = SettingsPreferenceRow::horizontalPadding - InspectorMetrics::textInset;
        status_->setContentsMargins(inset, 0, inset, 0);
        addSettingsRows(*updates_, {new SettingsPreferenceRow(std::string(AboutSettings::automaticTitle),
                                                              std::string(AboutSettings::automaticDetail), automatic_),
                                    status_});
        column->addWidget(updates_);
        connect(automatic_, &AppSwitch::toggled, this, [this](bool on) {
            settings_.setChecksForUpdates(on);
            refresh();
        });
        connect(check_, &QPushButton::clicked, this, [this] {
            settings_.check();
            // Shows the checking state and disables the button at once, if the check has entered
            // that state by the time the call returns.
            refresh();
        });
    }

    permissions_ = new InspectorCard(std::string(AboutSettings::permissionsTitle),
                                     std::string(AboutSettings::permissionsFooter), this);
    // Recorded together with the control chosen from it, because refresh compares against it to
    // tell whether that control still fits.
    shownTrusted_ = settings_.isTrusted();
    accessibility_ = new SettingsPreferenceRow(std::string(AboutSettings::accessibilityTitle),
                                               std::string(settings_.accessibilityDetail()),
                                               shownTrusted_ ? grantedSign() : makeOpenSettingsButton(nullptr));
    permissions_->addRow(accessibility_);
    column->addWidget(permissions_);
    // The cast succeeds only while access is missing; the granted sign is a plain QWidget and has
    // nothing to connect.
    if (auto* button = qobject_cast<QPushButton*>(accessibility_->control()))
        connect(button, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
    refresh();
}

// Lists the cards from top to bottom as laid out, leaving out Updates when it was not built.
std::vector<InspectorCard*> AboutPage::cards() const {
    std::vector<InspectorCard*> cards{app_};
    if (updates_) cards.push_back(updates_);
    cards.push_back(permissions_);
    return cards;
}

QLabel* AboutPage::updatesFooter() const { return updates_ ? updates_->footerLabel() : nullptr; }

void AboutPage::refresh() {
    if (updates_) {
        showOn(*automatic_, settings_.checksForUpdates());
        updates_->setFooter(settings_.updatesFooter());
        const AboutSettings::StatusLine line = settings_.status();
        status_->text()->setText(line.text);
        status_->text()->setColor(inkColor(line.ink));
        const AboutSettings::CheckButton button = settings_.checkButton();
        check_->setText(viewText(button.title));
        check_->setEnabled(button.enabled);
        // The styles are shared objects chosen by prominence, so comparing addresses shows whether
        // the button already has the right one and spares restyling it on each refresh.
        if (check_->style() != &RoundedActionStyle::shared(button.prominent))
            RoundedActionStyle::apply(*check_, button.prominent);
    }
    const bool trusted = settings_.isTrusted();
    accessibility_->setDetail(std::string(settings_.accessibilityDetail()));
    // Swapped only when access has changed: doing it on each refresh would delete the button over
    // and over, perhaps while it is being pressed.
    if (trusted != shownTrusted_) {
        shownTrusted_ = trusted;
        if (trusted) {
            accessibility_->setControl(grantedSign());
        } else {
            QPushButton* button = makeOpenSettingsButton(nullptr);
            accessibility_->setControl(button);
            // The connection made for an earlier button ended with that button, so each new one
            // needs its own.
            connect(button, &QPushButton::clicked, this, [this] { settings_.openAccessibilitySettings(); });
        }
    }
}

// The text is fixed, so this page needs no refresh; word wrap lets it take more lines when the
// page is narrow.
SyncUnavailablePage::SyncUnavailablePage(QWidget* parent) : QWidget(parent) {
    auto* column = pageColumn(*this);
    auto* label = plainLabel(viewText(text), KitStyle::font(TypeScale::caption), Palette::textSecondary, this);
    label->setWordWrap(true);
    label->setContentsMargins(12, 0, 12, 0);
    column->addWidget(label);
}

} // namespace lorvo
