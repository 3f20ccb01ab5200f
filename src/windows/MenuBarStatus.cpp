#include "windows/MenuBarStatus.h"

#include "editing/AppModel.h"

namespace lorvo {

std::string MenuBarStatus::statusSuffix(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem) {
    if (!isTrusted) return "needs Accessibility access";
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

} // namespace lorvo
