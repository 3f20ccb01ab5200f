#include "windows/MenuBarStatus.h"

#include "editing/AppModel.h"

#include <algorithm>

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
    if (colorScheme != 2u) return PanelTone::dark;
    // The list is separated by colons ("ubuntu:GNOME", "KDE").
    std::size_t start = 0;
    while (start <= currentDesktop.size()) {
        const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
        const std::string_view name = currentDesktop.substr(start, end - start);
        if (name == "KDE" || name == "LXQt") return PanelTone::light;
        start = end + 1;
    }
    return PanelTone::dark;
}

} // namespace lorvo
