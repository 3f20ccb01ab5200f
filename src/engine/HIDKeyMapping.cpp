// SPDX-License-Identifier: MIT
#include "engine/HIDKeyMapping.h"

#include "base/Error.h"

#include <algorithm>
#include <cmath>

namespace lorvo::HIDKeyMapping {
namespace {

// Reads usages out of HID mapping entries, recognises and builds the Caps Lock to F18 entry, and
// turns a list of entries into the JSON text for the property tool. The entry tests and the
// normalising step all rest on one reading of a value as a usage, so numbers and decimal text are
// treated alike. Nothing here keeps state. This exception carries a failure out of the JSON
// conversion and is caught in the function that starts it.
struct NotExpressible : Error {
    NotExpressible() : Error("The mapping holds a value that JSON cannot express.") {}
};

// Handed to the conversion as the handler for values without a JSON form. Throwing gives up the
// whole list, so a mapping with an entry silently missing is never produced.
Json notExpressible(const PropertyList&) { throw NotExpressible{}; }

} // namespace

std::optional<std::uint64_t> usageValue(const PropertyList& value) {
    if (const auto* integer = value.asInteger()) return integer->bitPattern();
    if (const double* real = value.asReal()) {
        // Only whole numbers that an unsigned 64-bit value holds.
        if (*real >= 0 && *real < 18446744073709551616.0 && std::trunc(*real) == *real) {
            // The range check must come first, since converting a double outside the target's
            // range is undefined. NaN fails the comparisons too.
            return static_cast<std::uint64_t>(*real);
        }
        return std::nullopt;
    }
    const std::string* text = value.asText();
    if (!text) return std::nullopt;
    const std::string_view digits = std::string_view(*text).substr(text->starts_with('+') ? 1 : 0);
    // Only the magnitude is returned below, so a remaining sign must be refused here: "-5" would
    // otherwise read as 5. "+5" gives 5, while "++5" and "+-5" give none.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    const auto integer = PropertyList::Integer::parse(digits);
    if (!integer) return std::nullopt;
    return integer->magnitude;
}

std::optional<std::uint64_t> usageValue(const HIDKeyMappingEntry& entry, std::string_view key) {
    const auto found = entry.find(std::string(key));
    if (found == entry.end()) return std::nullopt;
    return usageValue(found->second);
}

// A missing or unreadable source gives an empty optional, which never equals a usage, so such an
// entry doesn't match.
bool isCapsLockEntry(const HIDKeyMappingEntry& entry) { return usageValue(entry, sourceKey) == capsLockUsage; }

bool isRemapEntry(const HIDKeyMappingEntry& entry) {
    return isCapsLockEntry(entry) && usageValue(entry, destinationKey) == f18Usage;
}

bool containsRemapEntry(const std::vector<HIDKeyMappingEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), isRemapEntry);
}

HIDKeyMappingEntry remapEntry() {
    return HIDKeyMappingEntry{{std::string(sourceKey), PropertyList::integer(capsLockUsage)},
                              {std::string(destinationKey), PropertyList::integer(f18Usage)}};
}

HIDKeyMappingEntry normalized(HIDKeyMappingEntry entry) {
    for (const std::string_view key : {sourceKey, destinationKey}) {
        const auto found = entry.find(std::string(key));
        // A missing key is left missing and not added.
        if (found == entry.end()) continue;
        // A value that doesn't read as a usage, such as hexadecimal text, stays as it is.
        if (const auto usage = usageValue(found->second)) found->second = PropertyList::integer(*usage);
    }
    return entry;
}

std::optional<std::string> document(const std::vector<HIDKeyMappingEntry>& entries) {
    try {
        Json list = Json::array();
        // Entries keep their order. An empty list is valid and yields an empty array, which clears
        // the user's mapping when set.
        for (const HIDKeyMappingEntry& entry : entries) list.push_back(PropertyList::json(entry, notExpressible));
        return JsonText::encodeCompact(Json{{std::string(propertyKey), std::move(list)}});
    } catch (const NotExpressible&) {
        return std::nullopt;
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

} // namespace lorvo::HIDKeyMapping
