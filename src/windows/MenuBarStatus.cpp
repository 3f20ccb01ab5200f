// SPDX-License-Identifier: MIT
#include "windows/MenuBarStatus.h"

#include "editing/AppModel.h"

#include <algorithm>
#include <cmath>

namespace lorvo {

std::string MenuBarStatus::statusSuffix(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem) {
    if (!isTrusted) return "needs input access";
    if (!isEnabled) return "is disabled";
    if (!problem) return "is active";
    // An en dash and a blank before the problem.
    switch (*problem) {
    case LorvoProblem::notRunning: return "\u2013 Not running";
    case LorvoProblem::secureInput: return "\u2013 Blocked by Secure Input";
    case LorvoProblem::capsLockUnavailable: return "\u2013 Caps Lock layers aren't working";
    }
    return "is active";
}

MenuBarStatus MenuBarStatus::of(std::string_view appName, bool isTrusted, bool isEnabled, bool isActive,
                                std::optional<LorvoProblem> problem) {
    MenuBarStatus status;
    // Secure Input ends by itself when the password field is left: it gets no
    // triangle. A switched-off remapper shows no problem at all.
    const bool brokenWhileOn =
        isEnabled && (problem == LorvoProblem::notRunning || problem == LorvoProblem::capsLockUnavailable);
    status.image = !isTrusted || brokenWhileOn ? StatusItemImage::warning : StatusItemImage::mark;
    status.isDisabled = !(isActive && isTrusted);
    status.toolTip = std::string(appName) + " " + statusSuffix(isTrusted, isEnabled, problem);
    return status;
}

MenuBarStatus MenuBarStatus::of(const AppModel& model, std::string_view appName) {
    return of(appName, model.isTrusted(), model.controller().preferences().isEnabled(), model.isActive(),
              model.problem());
}

PanelTone panelToneFor(std::string_view currentDesktop, std::optional<std::uint32_t> colorScheme) {
    // The list is separated by colons ("ubuntu:GNOME", "KDE").
    bool followsScheme = false;
    bool gnome = false;
    std::size_t start = 0;
    while (start <= currentDesktop.size()) {
        const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
        const std::string_view name = currentDesktop.substr(start, end - start);
        followsScheme = followsScheme || name == "KDE" || name == "LXQt";
        gnome = gnome || name == "GNOME";
        start = end + 1;
    }
    if (followsScheme && colorScheme == 2u) return PanelTone::light;
    if (followsScheme && colorScheme == 1u) return PanelTone::dark;
    if (gnome && !followsScheme) return PanelTone::dark;
    return PanelTone::unknown;
}

namespace {

// Relative luminance of sRGB components from 0 to 1.
double luminance(double red, double green, double blue) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// Half way between black and white as the eye sees it.
constexpr double middleLuminance = 0.18;

} // namespace

PanelTone panelToneOfInk(double red, double green, double blue) {
    return luminance(red, green, blue) > middleLuminance ? PanelTone::dark : PanelTone::light;
}

PanelTone panelToneOfBackground(const std::vector<std::uint32_t>& pixels) {
    std::vector<double> levels;
    levels.reserve(pixels.size());
    for (const std::uint32_t pixel : pixels) {
        // A see-through pixel shows what is behind the tray, not the tray.
        if ((pixel >> 24) < 0x80) continue;
        levels.push_back(
            luminance(((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0));
    }
    if (levels.empty()) return PanelTone::unknown;
    const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
    std::nth_element(levels.begin(), middle, levels.end());
    return *middle > middleLuminance ? PanelTone::light : PanelTone::dark;
}

} // namespace lorvo
