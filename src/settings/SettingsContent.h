// SPDX-License-Identifier: MIT
#pragma once

#include "app/ProfileSync.h"
#include "base/Date.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/LoginAndUpdateSwitches.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// What the settings pages reach beyond the model. The entry point fills them
// from the application controller.
struct PreferencesServices {
    // The login item, the state-change announcement, the update checks and
    // the bundle: what the login and update switches work over, as in the
    // onboarding window.
    SwitchServices switches;
    // Opens the help page on granting input access.
    std::function<void()> openAccessibilitySettings;
    // The application controller's sync; none where there is no controller.
    ProfileSync* sync = nullptr;
};

// The texts shared by the General and the About page's input-access rows.
struct AccessibilityTexts {
    static constexpr std::string_view openSettings = "How to Allow Access…";
};

// What the General page shows and what its switches, the keyboard-shape
// choice and the accessibility button do, read afresh on every call.
class GeneralSettings {
public:
    static constexpr std::string_view everydayTitle = "Everyday";
    static constexpr std::string_view keyboardTitle = "Keyboard";
    static constexpr std::string_view enableTitle = "Enable Lorvo";
    static constexpr std::string_view enableDetail = "Apply your keyboard mappings.";
    static constexpr std::string_view loginTitle = "Launch at login";
    static constexpr std::string_view loginReadyDetail = "Ready when you sign in to your computer.";
    static constexpr std::string_view shapeTitle = "Keyboard shape";
    static constexpr std::string_view shapeDetail =
        "Only changes the display on this computer. Saved assignments stay unchanged.";
    static constexpr std::string_view cheatSheetTitle = "Show active layer";
    static constexpr std::string_view cheatSheetDetail = "Preview the layer while holding its trigger.";
    static constexpr std::string_view cheatSheetLabel = "Show active layer while holding its trigger";
    static constexpr std::string_view trustedText = "Input access granted";
    static constexpr std::string_view untrustedText = "Input access is required";
    static constexpr std::string_view trustedSymbol = "checkmark.shield";
    static constexpr std::string_view untrustedSymbol = "exclamationmark.shield";

    using Shape = KeyboardPresentation::Shape;
    // One entry of the shape field: its text and the override it chooses.
    struct ShapeChoice {
        std::string text;
        std::optional<Shape> shape;
        friend bool operator==(const ShapeChoice&, const ShapeChoice&) = default;
    };

    GeneralSettings(AppModel& model, const PreferencesServices& services, KeyboardPresentation& keyboard);

    bool isEnabled() const;
    // Stores the switch only when it differs (announcing the change), then refreshes.
    void setEnabled(bool on);

    bool launchesAtLogin() const { return model_.launchesAtLogin(); }
    std::string_view loginDetail() const;
    // Turns the login item off when it is on or waiting for approval, else on.
    void flipLaunchAtLogin();

    // "ANSI", "ISO", "JIS" for an override, else "Automatic (ISO)" for the detected shape.
    std::string shapeFieldText() const;
    // The automatic entry first, then ANSI, ISO and JIS.
    std::vector<ShapeChoice> shapeChoices() const;
    std::optional<Shape> shapeOverride() const { return keyboard_.shapeOverride(); }
    void chooseShape(std::optional<Shape> shape);

    bool showsCheatSheet() const;
    void setShowsCheatSheet(bool on);

    bool isTrusted() const { return model_.isTrusted(); }
    std::string_view accessibilityText() const { return isTrusted() ? trustedText : untrustedText; }
    std::string_view accessibilitySymbol() const { return isTrusted() ? trustedSymbol : untrustedSymbol; }
    // The button that opens the help page shows only while access is missing.
    bool showsOpenSettings() const { return !isTrusted(); }
    void openAccessibilitySettings() const;

private:
    AppModel& model_;
    const PreferencesServices& services_;
    KeyboardPresentation& keyboard_;
};

// The tap window of the current profile and the slider that sets it. The
// label follows a drag as it goes, but a drag is saved once, when it ends,
// as one undoable step: saving every value it passes would fill the undo
// history with steps nobody wants to undo one by one, and write the store
// and its history each time. A value reported outside a drag (a click on the
// track, the keyboard) is saved at once.
class TapWindowSetting {
public:
    static constexpr int minimum = 80;
    static constexpr int maximum = 500;
    static constexpr int step = 10;
    static constexpr std::string_view title = "Tap or hold";

    explicit TapWindowSetting(AppModel& model);

    // The drag's value while one runs, else the current profile's.
    int shownMilliseconds() const;
    // "260 ms".
    std::string millisecondsText() const;
    std::string sliderLabel() const;
    std::string footnote() const;

    void dragStarted();
    void valueReported(double value);
    void dragEnded();
    bool isDragging() const { return dragging_; }

    // A reported value as whole milliseconds on the slider's grid and range.
    static int milliseconds(double value);

private:
    void save(int milliseconds);

    AppModel& model_;
    bool dragging_ = false;
    std::optional<int> dragValue_;
};

// What the About & Updates page shows and what its controls do.
class AboutSettings {
public:
    static constexpr std::string_view appTitle = "App";
    static constexpr std::string_view updatesTitle = "Updates";
    static constexpr std::string_view permissionsTitle = "Permissions";
    static constexpr std::string_view appDetail = "Keyboard layers for your computer.";
    static constexpr std::string_view fallbackVersion = "1.0";
    static constexpr std::string_view automaticTitle = "Automatic checks";
    static constexpr std::string_view automaticDetail = "Look for new versions in the background.";
    static constexpr std::string_view automaticLabel = "Check for updates automatically";
    static constexpr std::string_view checkNow = "Check now";
    static constexpr std::string_view accessibilityTitle = "Input access";
    static constexpr std::string_view trustedDetail = "Lorvo can remap your keyboard.";
    static constexpr std::string_view untrustedDetail = "Allow access to enable keyboard mappings.";
    static constexpr std::string_view permissionsFooter = "Input access lets Lorvo remap keys.";
    static constexpr std::string_view granted = "Granted";
    static constexpr std::string_view grantedSymbol = "checkmark.circle.fill";

    enum class Ink { primary, secondary, red };
    struct StatusLine {
        std::string text;
        Ink ink = Ink::secondary;
        friend bool operator==(const StatusLine&, const StatusLine&) = default;
    };
    struct CheckButton {
        std::string title;
        bool prominent = false;
        bool enabled = true;
        friend bool operator==(const CheckButton&, const CheckButton&) = default;
    };

    AboutSettings(AppModel& model, const PreferencesServices& services);

    std::string appName() const;
    // "Version " followed by the bundle's short version, or by 1.0 without one.
    std::string versionText() const;

    // Only a build with an update feed has the Updates card.
    bool showsUpdatesCard() const;
    std::string updatesFooter() const;
    bool checksForUpdates() const;
    void setChecksForUpdates(bool on);
    // The last check is worded against the main loop's wall clock.
    StatusLine status() const;
    CheckButton checkButton() const;
    // Both buttons: a check the user asked for (nothing without an updater).
    void check();

    bool isTrusted() const { return model_.isTrusted(); }
    std::string_view accessibilityDetail() const { return isTrusted() ? trustedDetail : untrustedDetail; }
    void openAccessibilitySettings() const;

private:
    LoginAndUpdateSwitches switches() const { return LoginAndUpdateSwitches(model_, services_.switches); }

    AppModel& model_;
    const PreferencesServices& services_;
};

// How long ago (or from now) `then` is, in the largest whole unit:
// "5 minutes ago", "1 day ago", "in 2 hours", "now" within a second.
std::string relativeTimeText(Date then, Date now);

} // namespace lorvo
