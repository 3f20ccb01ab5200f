// SPDX-License-Identifier: MIT
#include "settings/SettingsContent.h"

#include <algorithm>
#include <cmath>

namespace lorvo {

// Supplies the texts and actions behind the settings pages without touching a widget: reads go to
// the model, the keyboard presentation or the services at the time of the call, and writes go back
// to them. The state kept between calls is that of a tap-window drag: dragStarted opens it,
// valueReported only remembers values while it lasts, and dragEnded saves the last one. The
// objects hold references, so the model and the services must outlive them.
GeneralSettings::GeneralSettings(AppModel& model, const PreferencesServices& services, KeyboardPresentation& keyboard)
    : model_(model), services_(services), keyboard_(keyboard) {}

bool GeneralSettings::isEnabled() const { return model_.controller().preferences().isEnabled(); }

void GeneralSettings::setEnabled(bool on) {
    // The preferences write only a changed value and only then announce it.
    model_.controller().preferences().setEnabled(on);
    model_.refresh();
}

std::string_view GeneralSettings::loginDetail() const {
    // Nothing waits for approval here: the autostart entry works at once.
    return loginReadyDetail;
}

void GeneralSettings::flipLaunchAtLogin() { LoginAndUpdateSwitches(model_, services_.switches).flipLaunchAtLogin(); }

std::string GeneralSettings::shapeFieldText() const {
    if (const auto shape = keyboard_.shapeOverride()) return std::string(rawValue(*shape));
    return "Automatic (" + std::string(rawValue(keyboard_.detectedShape())) + ")";
}

// The automatic entry carries no shape, so choosing it passes nullopt to chooseShape as the
// override.
std::vector<GeneralSettings::ShapeChoice> GeneralSettings::shapeChoices() const {
    std::vector<ShapeChoice> choices;
    choices.push_back({"Automatic (" + std::string(rawValue(keyboard_.detectedShape())) + ")", std::nullopt});
    for (const Shape shape : allCases<Shape>()) choices.push_back({std::string(rawValue(shape)), shape});
    return choices;
}

void GeneralSettings::chooseShape(std::optional<Shape> shape) { keyboard_.setShapeOverride(shape); }

bool GeneralSettings::showsCheatSheet() const { return model_.controller().preferences().showsCheatSheet(); }

void GeneralSettings::setShowsCheatSheet(bool on) {
    model_.controller().preferences().setShowsCheatSheet(on);
    model_.refresh();
}

void GeneralSettings::openAccessibilitySettings() const {
    if (services_.openAccessibilitySettings) services_.openAccessibilitySettings();
}

TapWindowSetting::TapWindowSetting(AppModel& model) : model_(model) {}

// Clamps before rounding, so the result stays within 80 to 500 and a whole number of steps from
// 80. For example, 264 is 18.4 steps above 80, rounds to 18 and gives 260; 265 is 18.5 steps,
// which rounds up to 19 and gives 270; 900 is clamped to 500. NaN has no defined int value, so it
// gives 80, as do the infinities.
int TapWindowSetting::milliseconds(double value) {
    if (!std::isfinite(value)) return minimum;
    // The nearest step: a step value that arrives as 259.999… is still 260.
    const double steps = std::round((std::clamp(value, double(minimum), double(maximum)) - minimum) / step);
    return minimum + static_cast<int>(steps) * step;
}

int TapWindowSetting::shownMilliseconds() const {
    // A drag that has reported nothing yet has no value, so the profile's still shows.
    if (dragValue_) return *dragValue_;
    return static_cast<int>(model_.profileStore().manualProfile().tapThresholdMilliseconds);
}

std::string TapWindowSetting::millisecondsText() const { return std::to_string(shownMilliseconds()) + " ms"; }

std::string TapWindowSetting::sliderLabel() const {
    return "Tap window for " + model_.profileStore().manualProfile().name;
}

std::string TapWindowSetting::footnote() const {
    return "Release within this time to count as a tap. Applies to “" + model_.profileStore().manualProfile().name +
           "”.";
}

void TapWindowSetting::dragStarted() {
    dragging_ = true;
    // Drops a leftover value, so a press and release without movement finds nothing to save.
    dragValue_.reset();
}

void TapWindowSetting::valueReported(double value) {
    const int reported = milliseconds(value);
    if (dragging_) {
        // The latest value replaces the one before: a drag through 200, 210 and 220 saves only
        // 220.
        dragValue_ = reported;
        return;
    }
    save(reported);
}

void TapWindowSetting::dragEnded() {
    if (!dragging_) return;
    dragging_ = false;
    // Flag and value are both cleared before the save, so shownMilliseconds called while it runs
    // reads the profile and not the finished drag.
    const std::optional<int> value = std::exchange(dragValue_, std::nullopt);
    if (value) save(*value);
}

void TapWindowSetting::save(int milliseconds) {
    // The profile current now: another may have been chosen during the drag.
    Profile profile = model_.profileStore().manualProfile();
    // Dragging the knob back to where it began therefore leaves no undo step.
    if (profile.tapThresholdMilliseconds == milliseconds) return;
    profile.tapThresholdMilliseconds = milliseconds;
    model_.saveProfile(profile);
}

AboutSettings::AboutSettings(AppModel& model, const PreferencesServices& services)
    : model_(model), services_(services) {}

std::string AboutSettings::appName() const { return appDisplayName(services_.switches.bundle); }

std::string AboutSettings::versionText() const {
    const auto& version = services_.switches.bundle.shortVersion;
    return "Version " + (version ? *version : std::string(fallbackVersion));
}

bool AboutSettings::showsUpdatesCard() const {
    return services_.switches.updates && services_.switches.updates->isConfigured();
}

std::string AboutSettings::updatesFooter() const {
    const std::string host = LoginAndUpdateSwitches::feedHost(services_.switches.bundle.updateFeed.value_or(""));
    if (checksForUpdates()) {
        return appName() + " checks " + host +
               " in the background for new versions. It does not collect usage data or install updates without "
               "asking you.";
    }
    return appName() + " checks " + host +
           " only when you ask it to look for a new version. It does not collect usage data.";
}

bool AboutSettings::checksForUpdates() const { return switches().checksForUpdates(); }

void AboutSettings::setChecksForUpdates(bool on) { switches().setChecksForUpdates(on); }

// The updater's state picks the line. Idle alone leaves the switch, and then the time of the last
// check gives the text, if there was one.
AboutSettings::StatusLine AboutSettings::status() const {
    const UpdateController* updates = services_.switches.updates;
    if (!updates) return {"Not checked", Ink::secondary};
    const UpdateStatus& status = updates->status();
    switch (status.kind()) {
    case UpdateStatus::Case::available:
        // Relies on the status holding a version when it is available, and below on a description
        // when it has failed.
        return {"Version " + *status.availableVersion() + " is available", Ink::primary};
    case UpdateStatus::Case::failed: return {*status.failureDescription(), Ink::red};
    case UpdateStatus::Case::checking: return {"Checking…", Ink::secondary};
    case UpdateStatus::Case::upToDate: return {"Up to date", Ink::secondary};
    case UpdateStatus::Case::idle: break;
    }
    if (const auto& last = updates->lastChecked())
        return {"Checked " + relativeTimeText(*last, model_.controller().scheduler().wallNow()), Ink::secondary};
    return {"Not checked", Ink::secondary};
}

// A known version is tested first and makes the button prominent. A running check disables the
// button, so a second one cannot be started from it.
AboutSettings::CheckButton AboutSettings::checkButton() const {
    const UpdateController* updates = services_.switches.updates;
    if (updates) {
        if (const std::string* version = updates->status().availableVersion())
            return {"View update " + *version + "…", true, true};
        if (updates->status().kind() == UpdateStatus::Case::checking) return {std::string(checkNow), false, false};
    }
    return {std::string(checkNow), false, true};
}

void AboutSettings::check() {
    if (services_.switches.updates) services_.switches.updates->checkForUpdates();
}

void AboutSettings::openAccessibilitySettings() const {
    if (services_.openAccessibilitySettings) services_.openAccessibilitySettings();
}

// The sign of the difference chooses past or future, its size the unit. A time 90 seconds back
// gives -90: the minute is the first unit that fits, 90 / 60 is cut to 1, and the result is "1
// minute ago". A distance that is not finite reads "now".
std::string relativeTimeText(Date then, Date now) {
    const double seconds = then.secondsSince(now);
    const double distance = std::abs(seconds);
    if (!std::isfinite(distance) || distance < 1) return "now";
    struct Unit {
        double seconds;
        std::string_view name;
    };
    // Largest first, since the loop takes the first unit that fits. A month counts as 30 days and
    // a year as 365, so 364 days back read "12 months ago".
    static constexpr Unit units[] = {{365 * 86400.0, "year"}, {30 * 86400.0, "month"}, {7 * 86400.0, "week"},
                                     {86400.0, "day"},        {3600.0, "hour"},        {60.0, "minute"},
                                     {1.0, "second"}};
    for (const Unit& unit : units) {
        if (distance < unit.seconds) continue;
        const auto count = static_cast<long long>(distance / unit.seconds);
        std::string amount = std::to_string(count) + " " + std::string(unit.name) + (count == 1 ? "" : "s");
        return seconds < 0 ? amount + " ago" : "in " + amount;
    }
    return "now";
}

} // namespace lorvo
