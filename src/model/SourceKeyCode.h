// SPDX-License-Identifier: MIT
#pragma once

#include "model/KeyCatalog.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lorvo {

// The code under which the engine sees a mapped source key: any of the 92 keys
// by name ignoring letter case, Caps Lock counted as F18 because that is what it
// sends while remapped.
inline std::optional<std::uint16_t> sourceKeyCode(std::string_view name) {
    const auto* key = KeyCatalog::anyKey(name);
    if (!key) return std::nullopt;
    return key->code == KeyCatalog::capsLockCode ? KeyCatalog::f18Code : key->code;
}

} // namespace lorvo
