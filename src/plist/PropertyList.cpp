// SPDX-License-Identifier: MIT
#include "plist/PropertyList.h"

#include <limits>

namespace lorvo {

PropertyList::Integer PropertyList::Integer::of(std::int64_t value) {
    if (value >= 0) return Integer{static_cast<std::uint64_t>(value), false};
    // Negates in unsigned arithmetic, because negating the lowest std::int64_t would overflow. For
    // -2^63 the complement is 2^63 - 1, and adding 1 gives the magnitude 2^63.
    return Integer{~static_cast<std::uint64_t>(value) + 1, true};
}

std::optional<PropertyList::Integer> PropertyList::Integer::parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Reached by a lone sign as well as by empty text.
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the product cannot wrap. With 1844674407370955161 read so
        // far, a next digit of 5 gives exactly 2^64 - 1 and passes, while 6 is refused.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The negative side reaches one further than std::int64_t's positive side: 2^63 itself is
    // allowed.
    if (negative && magnitude > std::uint64_t{1} << 63) return std::nullopt;
    // "-0" becomes plain 0, so that it compares equal to "0" under the memberwise equality.
    return Integer{magnitude, negative && magnitude != 0};
}

Json PropertyList::json(const std::function<Json(const PropertyList&)>& dataOrDate) const {
    struct Visitor {
        // The callback takes the whole value, not the Date or Bytes inside it, so the visitor
        // carries the value along.
        const PropertyList& self;
        const std::function<Json(const PropertyList&)>& dataOrDate;

        Json operator()(const std::string& text) const { return text; }
        Json operator()(const Integer& integer) const {
            // The wrapped pattern of -5 is 2^64 - 5, which the cast turns back into -5.
            if (integer.negative) return static_cast<std::int64_t>(integer.bitPattern());
            // Stays unsigned, so values above 2^63 - 1 keep their size.
            return integer.magnitude;
        }
        Json operator()(double real) const { return real; }
        Json operator()(bool boolean) const { return boolean; }
        Json operator()(const Date&) const { return dataOrDate(self); }
        Json operator()(const Bytes&) const { return dataOrDate(self); }
        Json operator()(const Array& array) const {
            Json out = Json::array();
            for (const PropertyList& element : array) out.push_back(element.json(dataOrDate));
            return out;
        }
        Json operator()(const Dictionary& dictionary) const { return PropertyList::json(dictionary, dataOrDate); }
    };
    return std::visit(Visitor{*this, dataOrDate}, storage_);
}

Json PropertyList::json(const Dictionary& dictionary, const std::function<Json(const PropertyList&)>& dataOrDate) {
    Json out = Json::object();
    for (const auto& [key, member] : dictionary) out[key] = member.json(dataOrDate);
    return out;
}

} // namespace lorvo
