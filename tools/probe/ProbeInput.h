// SPDX-License-Identifier: MIT
#pragma once

#include "ProbeCommand.h"
#include "base/Json.h"
#include "model/EventFlags.h"
#include "model/Profile.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo::probe {

// Readers of the forms the probe's commands share. Input of the wrong form
// throws UnusableInput; a profile that does not decode is a result.

// PROFILE: {"preset": "<name>"} naming a built-in profile ("Navigation",
// "Vim", "Stacked", "Hyper Only", "Default"), or a profile object, decoded
// without validation. A profile object that does not decode gives its error.
std::expected<Profile, DecodingError> readProfile(const Json& input);
// The line a command prints for a profile that does not decode: {"decodingError": "<description>"}.
Json decodingErrorLine(const DecodingError& error);

// FLAGS: a JSON number, or a text with the prefix "0x" ("0x20002").
EventFlags readFlags(const Json& input);

// KEY: a key code as a JSON number, or a key name looked up ignoring letter
// case among the catalogue keys and the modifier keys ("capsLock" is 57).
std::uint16_t readKey(const Json& input);

// The value under `key` of an input object; `what` names the object in the
// message of the unusable input when the key is missing.
const Json& requiredField(const Json& object, std::string_view key, std::string_view what);

// An operation of a command's "ops": an object with exactly one key, naming
// the operation, whose value is its argument.
struct Operation {
    const std::string& name;
    const Json& argument;
};
Operation operationOf(const Json& op);

// A text, a Boolean; `what` names the value in the message.
const std::string& text(const Json& value, std::string_view what);
bool boolean(const Json& value, std::string_view what);
// A number, written as an integer when it is one.
Json number(double value);
// LENGTH: points rounded to two decimals, halves away from zero.
Json length(double value);

// A PROFILE that must decode and be valid.
Profile validProfile(const Json& input, std::string_view what);
// A non-empty list of valid PROFILEs with distinct ids.
std::vector<Profile> validProfiles(const Json& list);

} // namespace lorvo::probe
