// SPDX-License-Identifier: MIT
#pragma once

#include "settings/SettingsContent.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

// Declares the widgets that fill three pages of the settings window. The General and About pages
// each keep a settings object by value beside raw pointers to the controls that show it, and
// receive the model and services by reference through the constructor. Their accessors are const
// yet hand out non-const control pointers, so a caller can drive a control through a const page.
class QLabel;
class QPushButton;

namespace lorvo {

class AppSlider;
class AppSwitch;
class InspectorCard;
class InspectorPicker;
class InspectorStatusRow;
class SettingsPreferenceRow;
class SymbolView;
class WrappedLabel;

// The General page: the Everyday and Keyboard cards and the input-access
// line. Every value is read again on `refresh`.
class GeneralPage : public QWidget {
public:
    static constexpr int shapeFieldWidth = 160;

    GeneralPage(AppModel& model, const PreferencesServices& services, KeyboardPresentation& keyboard,
                QWidget* parent = nullptr);
    // Defined out of line, where TapWindowSetting has to be a complete type for the unique_ptr to
    // delete it.
    ~GeneralPage() override;
    void refresh();

    const GeneralSettings& settings() const { return settings_; }
    // Dereferences the pointer without a test, so the constructor has to fill tapWindow_ before
    // anyone asks for it.
    const TapWindowSetting& tapWindow() const { return *tapWindow_; }
    AppSwitch* enableSwitch() const { return enable_; }
    AppSwitch* loginSwitch() const { return login_; }
    SettingsPreferenceRow* loginRow() const { return loginRow_; }
    InspectorPicker* shapeField() const { return shape_; }
    AppSwitch* cheatSheetSwitch() const { return cheatSheet_; }
    AppSlider* tapSlider() const { return slider_; }
    QLabel* tapValueLabel() const { return tapValue_; }
    WrappedLabel* tapFootnote() const { return tapFootnote_; }
    QLabel* accessibilityLabel() const { return accessibilityText_; }
    QPushButton* openSettingsButton() const { return openSettings_; }

protected:
    // Sees the events of an object only once this page is installed as its filter; returning true
    // keeps the event from that object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshTapWindow();

    GeneralSettings settings_;
    std::unique_ptr<TapWindowSetting> tapWindow_;
    // This and the control pointers below have no initialiser, so the constructor must set each
    // one before refresh or an accessor reads it.
    AppSwitch* enable_;
    AppSwitch* login_;
    SettingsPreferenceRow* loginRow_;
    InspectorPicker* shape_;
    AppSwitch* cheatSheet_;
    AppSlider* slider_;
    QLabel* tapValue_;
    WrappedLabel* tapFootnote_;
    SymbolView* accessibilitySymbol_;
    QLabel* accessibilityText_;
    QPushButton* openSettings_;
};

// The About & Updates page: the App card, the Updates card when the build
// has an update feed, and the Permissions card.
class AboutPage : public QWidget {
public:
    AboutPage(AppModel& model, const PreferencesServices& services, QWidget* parent = nullptr);
    void refresh();

    const AboutSettings& settings() const { return settings_; }
    // The cards in order, for tests.
    std::vector<InspectorCard*> cards() const;
    QLabel* versionLabel() const { return version_; }
    // Null on a page without the Updates card, as are statusRow and checkButton; test the result
    // before using it.
    AppSwitch* automaticSwitch() const { return automatic_; }
    InspectorStatusRow* statusRow() const { return status_; }
    QPushButton* checkButton() const { return check_; }
    QLabel* updatesFooter() const;
    SettingsPreferenceRow* accessibilityRow() const { return accessibility_; }

private:
    AboutSettings settings_;
    InspectorCard* app_;
    // Starts null together with automatic_, status_ and check_, since these exist only with the
    // Updates card. Code that touches any of the four has to allow for null.
    InspectorCard* updates_ = nullptr;
    InspectorCard* permissions_;
    QLabel* version_;
    AppSwitch* automatic_ = nullptr;
    InspectorStatusRow* status_ = nullptr;
    QPushButton* check_ = nullptr;
    SettingsPreferenceRow* accessibility_;
    bool shownTrusted_ = false;
};

// The Sync page's body when no sync view is installed.
class SyncUnavailablePage : public QWidget {
public:
    // Views a string literal, so it stays valid for the whole run and can be read without making
    // the page.
    static constexpr std::string_view text = "Sync is not available in this build. Your profiles are saved locally.";
    explicit SyncUnavailablePage(QWidget* parent = nullptr);
};

} // namespace lorvo
