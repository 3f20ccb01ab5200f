// SPDX-License-Identifier: MIT
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace lorvo {
namespace {

// Turns the value that `object` finds for a key into the type the caller asks for, or into nothing
// when the kinds do not fit. Each typed reading looks the key up once and then tries the payload
// pointers, so stored and registered values are read alike. `boolean` goes through `flag`, which
// hands text to `textFlag`.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<bool> textFlag(std::string_view text) {
    if (equalsIgnoringCase(text, "yes") || equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "no") || equalsIgnoringCase(text, "false")) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "0.5" is on and "0" is off, while "1 " and "0x10" stop
    // before their end and read as neither.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value != 0;
}

} // namespace

// The check here lets readers of `asObject` rely on getting a JSON object, never an array or a
// bare value.
UserDefaultsValue UserDefaultsValue::object(Json value) {
    if (!value.is_object()) throw std::invalid_argument("A user-defaults object must be a JSON object.");
    return UserDefaultsValue(std::move(value));
}

std::optional<Bytes> UserDefaults::data(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->asBytes()) return std::nullopt;
    return *value->asBytes();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->asText()) return std::nullopt;
    return *value->asText();
}

// Text is not parsed here as `flag` does: a stored text "1" is on as a switch but gives no number.
std::optional<double> UserDefaults::number(std::string_view key) const {
    const auto value = object(key);
    if (!value) return std::nullopt;
    if (const double* number = value->asNumber()) return *number;
    if (const bool* flag = value->asBoolean()) return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const { return flag(key).value_or(false); }

std::optional<bool> UserDefaults::flag(std::string_view key) const {
    const auto value = object(key);
    if (!value) return std::nullopt;
    if (const bool* flag = value->asBoolean()) return *flag;
    if (const double* number = value->asNumber()) return *number != 0;
    if (const std::string* text = value->asText()) return textFlag(*text);
    return std::nullopt;
}

} // namespace lorvo
