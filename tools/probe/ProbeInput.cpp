// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

#include "model/ProfileError.h"

#include "model/KeyCatalog.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <set>

#include <string>

#include <vector>

namespace lorvo::probe {

// Converts between the JSON of the probe's commands and the values of the model. The readers check
// a value's type before extracting it and throw UnusableInput when it does not fit. The profile
// readers build on each other: readProfile hands a decoding error back as a value, validProfile
// turns that error into an exception and validates as well, and validProfiles adds the check for
// distinct ids.
Json number(double value) {
    // The bound keeps the cast well inside 64 bits. 3.0 becomes the integer 3, while infinity
    // fails the bound and NaN fails the comparison, so both stay doubles.
    if (std::floor(value) == value && std::abs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

// Rounding comes before the integer test, so 4.996 gives 5 rather than 5.0, and 2.375 gives 2.38.
Json length(double value) { return number(std::round(value * 100) / 100); }

namespace {

const Profile* builtInProfile(std::string_view name) {
    // The match is exact, including letter case, and a preset wins over the default profile if
    // both have the name.
    for (const Profile& profile : Profile::presets()) {
        if (profile.name == name) return &profile;
    }
    if (Profile::defaultProfile().name == name) return &Profile::defaultProfile();
    return nullptr;
}

std::string compact(const Json& input) { return JsonText::encodeCompact(input); }

} // namespace

std::expected<Profile, DecodingError> readProfile(const Json& input) {
    if (!input.is_object())
        throw UnusableInput("Expected a profile object or {\"preset\": name}, found " + compact(input) + ".");
    // A "preset" key decides the form by itself: the object's other fields are ignored, and a bad
    // name throws instead of falling back to decoding.
    if (input.contains("preset")) {
        const Json& name = input["preset"];
        if (!name.is_string()) throw UnusableInput("Expected the name of a built-in profile as \"preset\".");
        const Profile* profile = builtInProfile(name.get_ref<const std::string&>());
        if (!profile) throw UnusableInput("There is no built-in profile named " + compact(name) + ".");
        return *profile;
    }
    // Only a failure to decode becomes a return value, so that a command can print it as its
    // answer with decodingErrorLine.
    try {
        return Profile::fromJson(JsonReader(input));
    } catch (const DecodingError& error) {
        return std::unexpected(error);
    }
}

Json decodingErrorLine(const DecodingError& error) { return Json{{"decodingError", error.description()}}; }

EventFlags readFlags(const Json& input) {
    if (input.is_number_unsigned()) return EventFlags{input.get<std::uint64_t>()};
    // Reached by integers held as signed; those held as unsigned were taken above over the full
    // 64-bit range. Negative numbers and fractions fall through to the exception.
    if (input.is_number_integer() && input.get<std::int64_t>() >= 0) {
        return EventFlags{static_cast<std::uint64_t>(input.get<std::int64_t>())};
    }
    if (input.is_string()) {
        const std::string& text = input.get_ref<const std::string&>();
        // from_chars does not accept the prefix, so it is skipped, and the size test guarantees
        // something after it. "0x20002" gives 131074; the check against `end` rejects trailing
        // characters as in "0x2g", and more than 64 bits sets an error code.
        if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto result = std::from_chars(text.data() + 2, end, value, 16);
            if (result.ec == std::errc() && result.ptr == end) return EventFlags{value};
        }
    }
    throw UnusableInput("Expected event flags as a number or a \"0x\" text, found " + compact(input) + ".");
}

std::uint16_t readKey(const Json& input) {
    if (input.is_number_integer()) {
        const auto code = input.get<std::int64_t>();
        // 65535 is the largest code accepted. 65536 and -1 fall through to the last exception
        // instead of being cut to 16 bits.
        if (code >= 0 && code <= std::numeric_limits<std::uint16_t>::max()) return static_cast<std::uint16_t>(code);
    } else if (input.is_string()) {
        if (const auto* key = KeyCatalog::anyKey(input.get_ref<const std::string&>())) return key->code;
        throw UnusableInput("There is no key named " + compact(input) + ".");
    }
    throw UnusableInput("Expected a key code or a key name, found " + compact(input) + ".");
}

const Json& requiredField(const Json& object, std::string_view key, std::string_view what) {
    // find also gives end() for a value that is not an object, so that case throws the same
    // message. The result refers into `object` and lives no longer than it does.
    const auto found = object.find(key);
    if (found == object.end())
        throw UnusableInput("Expected \"" + std::string(key) + "\" in " + std::string(what) + ".");
    return *found;
}

Operation operationOf(const Json& op) {
    if (!op.is_object() || op.size() != 1) throw UnusableInput("Expected each operation to be an object with one key.");
    // The object's own iterator: the one of `items()` would dangle here.
    const auto entry = op.begin();
    // Both members are references into `op`, so the operation must not be kept longer than the
    // JSON it came from.
    return {entry.key(), entry.value()};
}

const std::string& text(const Json& value, std::string_view what) {
    if (!value.is_string()) throw UnusableInput("Expected a text as " + std::string(what) + ".");
    return value.get_ref<const std::string&>();
}

bool boolean(const Json& value, std::string_view what) {
    if (!value.is_boolean()) throw UnusableInput("Expected true or false as " + std::string(what) + ".");
    return value.get<bool>();
}

Profile validProfile(const Json& input, std::string_view what) {
    // Built-in profiles pass through the same validation as decoded ones.
    const auto profile = readProfile(input);
    if (!profile) throw UnusableInput(std::string(what) + " does not decode: " + profile.error().description());
    try {
        profile->validate();
    } catch (const ProfileError& error) {
        throw UnusableInput(std::string(what) + " is not valid: " + error.description());
    }
    return *profile;
}

std::vector<Profile> validProfiles(const Json& list) {
    if (!list.is_array() || list.empty()) throw UnusableInput("Expected at least one profile.");
    std::vector<Profile> profiles;
    std::set<UUID> ids;
    for (const Json& each : list) {
        profiles.push_back(validProfile(each, "A profile"));
        // insert reports false for an id already in the set, so the first repeat stops the whole
        // list.
        if (!ids.insert(profiles.back().id).second) throw UnusableInput("Two profiles share an id.");
    }
    return profiles;
}

} // namespace lorvo::probe
