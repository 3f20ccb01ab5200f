// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lorvo {

// One value kept in user defaults: bytes, text, a boolean, a number, or an
// object (a JSON object, for small structured settings).
class UserDefaultsValue {
public:
    enum class Kind { bytes, text, boolean, number, object };

    static UserDefaultsValue bytes(Bytes value) { return UserDefaultsValue(std::move(value)); }
    static UserDefaultsValue text(std::string value) { return UserDefaultsValue(std::move(value)); }
    static UserDefaultsValue boolean(bool value) { return UserDefaultsValue(value); }
    static UserDefaultsValue number(double value) { return UserDefaultsValue(value); }
    // `value` must be a JSON object; anything else is a programming error
    // (std::invalid_argument).
    static UserDefaultsValue object(Json value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The payload of the kind, or null for another kind.
    const Bytes* asBytes() const { return std::get_if<Bytes>(&value_); }
    const std::string* asText() const { return std::get_if<std::string>(&value_); }
    const bool* asBoolean() const { return std::get_if<bool>(&value_); }
    const double* asNumber() const { return std::get_if<double>(&value_); }
    const Json* asObject() const { return std::get_if<Json>(&value_); }

    friend bool operator==(const UserDefaultsValue&, const UserDefaultsValue&) = default;

private:
    using Storage = std::variant<Bytes, std::string, bool, double, Json>;
    explicit UserDefaultsValue(Storage value) : value_(std::move(value)) {}

    Storage value_;
};

// One user-defaults suite: a domain of keyed values that outlives the process,
// in front of a registration domain of values that are never stored. Reading
// a key gives its stored value, else its registered value, else none. A write
// is visible to the next read in the same process. Implementations are safe
// to use from any thread.
class UserDefaults {
public:
    // The suite of the application itself (its bundle identifier).
    static constexpr std::string_view standardSuiteName = "app.lorvo";

    virtual ~UserDefaults() = default;

    // Whatever is stored under `key`, else its registered value.
    virtual std::optional<UserDefaultsValue> object(std::string_view key) const = 0;
    // Stores `value` under `key`. False when it could not be kept; the
    // implementation logs why.
    virtual bool set(std::string_view key, UserDefaultsValue value) = 0;
    // Removes the stored value of `key` (the registered one shows again). True
    // also when nothing was stored.
    virtual bool remove(std::string_view key) = 0;
    // Adds values to the registration domain, replacing earlier registrations
    // of the same keys. Nothing is written to the stored suite.
    virtual void registerDefaults(const std::map<std::string, UserDefaultsValue>& defaults) = 0;

    // Typed readings of `object(key)`.
    // The bytes under `key`; none when absent or not bytes.
    std::optional<Bytes> data(std::string_view key) const;
    // The text under `key`; none when absent or not text.
    std::optional<std::string> string(std::string_view key) const;
    // The number under `key` (a boolean reads as 0 or 1); none otherwise.
    std::optional<double> number(std::string_view key) const;
    // A switch as it was stored: a boolean, a number (not zero: on), or a text
    // that reads as one ("YES", "NO", "true", "false" in any letter case, or a
    // number); none when absent or of any other kind, so that the caller's
    // default holds for a value it cannot read.
    std::optional<bool> flag(std::string_view key) const;
    // The usual boolean reading: the switch as `flag` reads it, false when it
    // reads none.
    bool boolean(std::string_view key) const;
};

} // namespace lorvo
