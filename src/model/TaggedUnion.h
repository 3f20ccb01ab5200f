// SPDX-License-Identifier: MIT
#pragma once

#include <variant>

namespace lorvo {

// The payload of a tagged union's case, when the variant holds that case. Each
// case is a small struct whose payload is its member `value`.
template <class Case, class Variant> const auto* payloadIf(const Variant& variant) {
    const Case* held = std::get_if<Case>(&variant);
    return held ? &held->value : nullptr;
}

} // namespace lorvo
