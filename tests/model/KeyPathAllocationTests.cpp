// SPDX-License-Identifier: MIT
// The lookups the engine and the keyboard monitor make for every key event
// must not allocate. The test program counts its allocations (AllocationCounter).
#include "model/EventFlags.h"
#include "model/KeyCatalog.h"
#include "model/ModifierPresses.h"
#include "model/ModifierRequirement.h"
#include "model/TriggerKey.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

namespace lorvo {
namespace {

// Counts the allocations made while a callable runs, and expects none from key lookups, trigger
// key conversion, flag handling and modifier presses. The first test supports the others: a count
// of zero means something only if the counter notices a string being built.
template <class F> long allocationsDuring(F&& work) {
    const testing::AllocationCounter counter;
    work();
    return static_cast<long>(counter.count());
}

TEST(KeyPath, TheCounterSeesAllocations) {
    std::string kept;
    // A hundred characters do not fit the buffer inside common string types, so this has to
    // allocate.
    EXPECT_GT(allocationsDuring([&] { kept = std::string(100, 'x'); }), 0);
    EXPECT_EQ(kept.size(), 100u);
}

TEST(KeyPath, LookupsAllocateNothing) {
    // Longer than any short-string buffer, so that building a string would allocate.
    const std::string_view longName = "ThisIsNotTheNameOfAnyKeyAtAll";
    // Adding up the results puts every call to use, and the final check that the sum is not 0
    // shows that some lookups did find their keys.
    unsigned sum = 0;
    const long count = allocationsDuring([&] {
        for (int i = 0; i < 100; ++i) {
            sum += KeyCatalog::code("LeftArrow").value_or(0);
            sum += KeyCatalog::code("FORWARDDELETE").value_or(0);
            sum += KeyCatalog::code(longName).value_or(0);
            sum += KeyCatalog::key("jisUnderscore") != nullptr;
            sum += KeyCatalog::anyKey("RIGHTCONTROL") != nullptr;
            sum += KeyCatalog::keyByCode(static_cast<std::uint16_t>(i)) != nullptr;
            sum += static_cast<unsigned>(KeyCatalog::implicitFlags(static_cast<std::uint16_t>(i)).rawValue);
            sum += KeyCatalog::keys(KeyCatalog::Group::navigation).size();
            // Runs through the codes 50 to 69, so that both modifier keys and other codes are
            // tried.
            sum += TriggerKey::fromModifierKeyCode(static_cast<std::uint16_t>(50 + i % 20)).has_value();
            sum += static_cast<unsigned>(EventFlags{0x100018}.removing({55, 63}).rawValue);
            sum += isMet(ModifierRequirement::leftShift, EventFlags{0x20002});
            sum += TriggerKey::capsLock().keyCode().value_or(0);
        }
    });
    EXPECT_EQ(count, 0);
    EXPECT_NE(sum, 0u);
}

TEST(KeyPath, ModifierPressesAllocateNothingOnceMade) {
    // Made before counting starts, so whatever the constructor allocates is left out.
    ModifierPresses presses;
    const long count = allocationsDuring([&] {
        for (int round = 0; round < 50; ++round) {
            for (std::uint16_t key = 0; key < 10; ++key)
                presses.press(key, EventFlags::command | EventFlags::shift, {});
            for (std::uint16_t key = 0; key < 5; ++key) presses.release(key, {});
            // Keys 5 to 9 are still down at this point. Dropping them lets each of the 50 rounds
            // start from an empty state.
            presses.releaseAll({});
        }
    });
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(presses.isEmpty());
}

} // namespace
} // namespace lorvo
