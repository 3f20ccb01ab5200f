// SPDX-License-Identifier: MIT
#pragma once

// Profiles and prepared event sequences shared by the engine's benchmarks, its
// instruction count and its allocation test.

#include "engine/KeyEvent.h"
#include "model/Profile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lorvo::workloads {

// Caps Lock (as F18) down, h down, h up, j down, j up, Caps Lock up, a down,
// a up, repeated `cycles` times, 10 ms apart, for the Navigation preset.
std::vector<KeyEvent> navigationCycle(std::size_t cycles);

// A base layer and six triggered layers of 40 mappings each (on Caps Lock,
// right Command, right Option, right Control, Fn and Tab); the first two carry
// overrides for `overriddenApplication` and `otherApplication`.
Profile realisticProfile();
inline const std::string overriddenApplication = "com.example.Editor";
inline const std::string otherApplication = "com.example.Terminal";

// For each triggered layer of realisticProfile() in turn: its trigger down,
// two mapped keys and one unmapped key typed, the trigger up, then a plain key
// typed; repeated `rounds` times.
std::vector<KeyEvent> realisticTyping(std::size_t rounds);

} // namespace lorvo::workloads
