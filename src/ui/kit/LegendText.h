// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text rules of key legends: which translations can be shown, and their
// letter case. Full Unicode case mapping, so "ß" upper-cases to "SS".
namespace lorvo::LegendText {

// Whether a translated text can be shown on a key: it holds no control or
// format character and is not empty once white space is trimmed.
bool isShowable(std::string_view text);
// `text` when showable, else none.
std::optional<std::string> showable(std::optional<std::string> text);

std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// Whether the text is exactly one user-perceived character (grapheme cluster).
bool isOneCharacter(std::string_view text);

} // namespace lorvo::LegendText
