// SPDX-License-Identifier: MIT
#include "editor/SidebarStatus.h"

#include "editing/AppModel.h"

namespace lorvo {

// Text and dot are chosen separately. Trusted, enabled and `notRunning` gives "Not running" with
// an orange dot, even if `isActive` is true. While switched off, a problem shows in neither.
SidebarStatus SidebarStatus::of(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem, bool isActive) {
    SidebarStatus status;
    if (!isTrusted)
        status.text = "Needs input access";
    else if (!isEnabled)
        status.text = "Off";
    else if (!problem)
        status.text = "Active";
    else {
        // There is no default case: a new problem needs its own text here, or the line stays
        // empty.
        switch (*problem) {
        case LorvoProblem::notRunning: status.text = "Not running"; break;
        case LorvoProblem::secureInput: status.text = "Blocked by Secure Input"; break;
        case LorvoProblem::capsLockUnavailable: status.text = "Caps Lock layers aren't working"; break;
        }
    }
    if (!isTrusted || (isEnabled && problem))
        status.dot = Dot::orange;
    else if (isActive)
        status.dot = Dot::green;
    else
        status.dot = Dot::tertiary;
    return status;
}

SidebarStatus SidebarStatus::of(const AppModel& model) {
    return of(model.isTrusted(), model.controller().preferences().isEnabled(), model.problem(), model.isActive());
}

} // namespace lorvo
