// SPDX-License-Identifier: MIT
// Random typing on two keyboards of the fake kernel, through the evdev layer,
// the keyboard monitor and the virtual keyboard, with unplugs, session
// switches, watchdog releases, stops and starts and failing writes mixed in.
//   LORVO_TYPING_SEED=N    replays seed N alone
//   LORVO_TYPING_SEEDS=N   runs seeds 1 to N instead of the usual set
#include "EvdevTypingTarget.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

constexpr std::size_t stepsPerSeed = 600;
constexpr std::uint64_t usualSeedCount = 500;

TEST(EvdevTypingProperty, TheVirtualKeyboardHoldsNothingOnceNoKeyIsHeld) {
    if (const auto problem = firstFailingSeed<EvdevTypingTarget>(usualSeedCount, stepsPerSeed)) FAIL() << *problem;
}

} // namespace
} // namespace lorvo::testing
