// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// Why remapping is not doing its work although the user wants it; no problem
// is an absent value.
enum class LorvoProblem {
    // Switched on and trusted, but there is no event tap.
    notRunning,
    // The tap exists, but secure event input keeps key events from it.
    secureInput,
    // Installing the Caps Lock mapping the profile needs has kept failing.
    capsLockUnavailable,
};

} // namespace lorvo
