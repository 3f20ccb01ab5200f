// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// A view of the text when there is one: for a call that takes an optional
// string_view. The text must outlive the view.
inline std::optional<std::string_view> optionalView(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

} // namespace lorvo
