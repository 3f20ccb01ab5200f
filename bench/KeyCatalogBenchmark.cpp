// SPDX-License-Identifier: MIT
// The key catalogue's lookups run for every key event the engine resolves.
#include "model/KeyCatalog.h"
#include "model/ModifierPresses.h"
#include "model/Profile.h"
#include "model/TriggerKey.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace lorvo {
namespace {

// Spellings in differing case, and one that names no key, are taken in turn, so a reported time is
// the mean over all eight and not the cost of a single name.
constexpr std::array<std::string_view, 8> names{"h",     "LeftArrow", "forwardDelete", "jisUnderscore",
                                                "SPACE", "f18",       "notAKey",       "capsLock"};

void codeByName(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KeyCatalog::code(names[i++ % names.size()]));
    }
}
BENCHMARK(codeByName);

void anyKeyByName(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KeyCatalog::anyKey(names[i++ % names.size()]));
    }
}
BENCHMARK(anyKeyByName);

// One iteration makes both lookups for the same code, so the time reported is their sum.
void keyByCodeAndImplicitFlags(benchmark::State& state) {
    std::uint16_t code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KeyCatalog::keyByCode(code));
        benchmark::DoNotOptimize(KeyCatalog::implicitFlags(code));
        // Codes run from 0 to 127 and start over: after 127, (127 + 1) % 128 gives 0.
        code = static_cast<std::uint16_t>((code + 1) % 128);
    }
}
BENCHMARK(keyByCodeAndImplicitFlags);

void triggerKeyCode(benchmark::State& state) {
    const TriggerKey trigger = TriggerKey::key("space");
    for (auto _ : state) benchmark::DoNotOptimize(trigger.keyCode());
}
BENCHMARK(triggerKeyCode);

// The same object serves every iteration, so each press of code 4 is paired with its release;
// otherwise later presses would find the key still down. The time covers the pair.
void modifierPressAndRelease(benchmark::State& state) {
    ModifierPresses presses;
    for (auto _ : state) {
        benchmark::DoNotOptimize(presses.press(4, EventFlags::command | EventFlags::shift, {}));
        benchmark::DoNotOptimize(presses.release(4, {}));
    }
}
BENCHMARK(modifierPressAndRelease);

void validatePreset(benchmark::State& state) {
    const Profile& profile = Profile::vimPreset();
    for (auto _ : state) profile.validate();
}
BENCHMARK(validatePreset);

} // namespace
} // namespace lorvo
