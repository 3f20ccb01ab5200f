// SPDX-License-Identifier: MIT
#include "app/RemappingStatus.h"

namespace lorvo::RemappingStatus {

bool isAccessibilityTrusted(const RemappingFacts& facts) { return facts.hasTap || facts.processTrusted; }

bool isRemappingActive(const RemappingFacts& facts) {
    // Caps Lock counts only if the profile needs it: with a tap, enabled and `capsLockReady`
    // false, a profile without Caps Lock is still active.
    return facts.hasTap && facts.enabled && (!facts.profileNeedsCapsLock || facts.capsLockReady);
}

std::optional<LorvoProblem> problem(const RemappingFacts& facts) {
    // The first match wins, so secure input hides a Caps Lock failure. A missing permission gives
    // no problem here.
    if (!facts.enabled || !isAccessibilityTrusted(facts)) return std::nullopt;
    if (!facts.hasTap) return LorvoProblem::notRunning;
    if (facts.secureInput) return LorvoProblem::secureInput;
    if (facts.capsLockFailingFor && *facts.capsLockFailingFor >= capsLockUnavailableAfter)
        return LorvoProblem::capsLockUnavailable;
    return std::nullopt;
}

} // namespace lorvo::RemappingStatus
