// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lorvo {

// One property-list value: text, integer, real number, boolean, date, data,
// list or dictionary with text keys. Equality is deep, lists in order.
class PropertyList {
public:
    // A whole number from -2^63 to 2^64 - 1.
    struct Integer {
        std::uint64_t magnitude = 0;
        bool negative = false; // never with magnitude 0

        static Integer of(std::int64_t value);
        static Integer of(std::uint64_t value) { return Integer{value, false}; }
        // Decimal digits with an optional "+" or "-"; none outside the range.
        static std::optional<Integer> parse(std::string_view text);
        // The value as an unsigned 64-bit number (negative values wrap around).
        std::uint64_t bitPattern() const { return negative ? ~magnitude + 1 : magnitude; }

        friend bool operator==(const Integer&, const Integer&) = default;
    };
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList>;
    using Storage = std::variant<std::string, Integer, double, bool, Date, Bytes, Array, Dictionary>;

    PropertyList() : storage_(std::string()) {}

    static PropertyList text(std::string value) { return PropertyList(Storage(std::move(value))); }
    static PropertyList integer(Integer value) { return PropertyList(Storage(value)); }
    static PropertyList integer(std::int64_t value) { return integer(Integer::of(value)); }
    static PropertyList integer(std::uint64_t value) { return integer(Integer::of(value)); }
    static PropertyList real(double value) { return PropertyList(Storage(value)); }
    static PropertyList boolean(bool value) { return PropertyList(Storage(value)); }
    static PropertyList date(Date value) { return PropertyList(Storage(value)); }
    static PropertyList data(Bytes value) { return PropertyList(Storage(std::move(value))); }
    static PropertyList array(Array value) { return PropertyList(Storage(std::move(value))); }
    static PropertyList dictionary(Dictionary value) { return PropertyList(Storage(std::move(value))); }

    const Storage& storage() const { return storage_; }

    const std::string* asText() const { return std::get_if<std::string>(&storage_); }
    const Integer* asInteger() const { return std::get_if<Integer>(&storage_); }
    const double* asReal() const { return std::get_if<double>(&storage_); }
    const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
    const Date* asDate() const { return std::get_if<Date>(&storage_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

    // The value in JSON: text as a string, numbers as numbers, booleans,
    // lists as arrays and dictionaries as objects; data and dates, which JSON
    // has no form for, become what `dataOrDate` makes of them (it may throw).
    Json json(const std::function<Json(const PropertyList&)>& dataOrDate) const;
    // A dictionary as a JSON object, in the same way.
    static Json json(const Dictionary& dictionary, const std::function<Json(const PropertyList&)>& dataOrDate);

    friend bool operator==(const PropertyList&, const PropertyList&) = default;

private:
    explicit PropertyList(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

} // namespace lorvo
