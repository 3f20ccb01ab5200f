// SPDX-License-Identifier: MIT
#include "model/ProfileError.h"

#include "base/UnicodeText.h"
#include "model/ProfileNames.h"

namespace lorvo {
namespace {

// Turns a broken profile rule into an error value that carries an English sentence. Each public
// factory picks the case and passes the values that case uses, with 0 or empty text for the rest.
// The private constructor hands them to `describe`, whose result becomes the message of the base
// class, so the sentence is fixed when the error is made. The advice in `recoverySuggestion` is
// instead chosen from the case on each call.
constexpr const char* sharedSuggestion = "Use a profile exported by Lorvo, or fix the unsupported value and try again.";

std::string quoted(const std::string& name) { return "“" + name + "”"; }

// Number 0 is reserved for the profile itself, so layers must be counted from 1: 0 gives "The
// profile name", 3 gives "The name of layer 3".
std::string nameOf(std::int64_t layerNumber) {
    return layerNumber == 0 ? "The profile name" : "The name of layer " + std::to_string(layerNumber);
}

// The meaning of `number` depends on the case: a count of layers for the first two, a layer
// position for the name cases. The switch has no default label, so that a compiler can warn when a
// new case lacks its sentence.
std::string describe(ProfileError::Case kind, std::int64_t number, const std::string& layer, const std::string& key) {
    using C = ProfileError::Case;
    switch (kind) {
    case C::tooManyLayers:
        // With 7 triggered layers this reads "This profile has 7 triggered layers. Profiles can
        // have up to 6."; the limit follows the constant.
        return "This profile has " + std::to_string(number) + " triggered layers. Profiles can have up to " +
               std::to_string(ProfileError::maximumTriggeredLayers) + ".";
    case C::invalidBaseLayerCount:
        return "This profile needs exactly one base layer. It currently has " + std::to_string(number) + ".";
    // The limits are plain text here and repeat the two constants in ProfileValidation.cpp, so
    // both places must change together. The rejected value is not shown; it is available from
    // `number()`.
    case C::invalidTapThreshold: return "The tap window must be between 80 and 500 ms.";
    case C::unknownTriggerKey: return "Layer " + quoted(layer) + " has an unsupported trigger key.";
    // The key is echoed shortened: it may be any text at all.
    case C::unknownSourceKey:
        return "Layer " + quoted(layer) + " uses an unsupported source key: " + UnicodeText::shortened(key) + ".";
    case C::unknownDestinationKey:
        return "Layer " + quoted(layer) + " uses an unsupported destination key: " + UnicodeText::shortened(key) + ".";
    case C::invalidActionTarget:
        return "Layer " + quoted(layer) +
               " has an invalid action target. Check its layer, app, file, link, or Shortcut mapping.";
    case C::duplicateLayerIDs: return "This profile contains duplicate layers and cannot be imported.";
    // The name itself is not echoed: it is too long to show, or holds what cannot be shown.
    case C::nameTooLong:
        return nameOf(number) + " is longer than " + std::to_string(ProfileNames::maximumLength) + " characters.";
    case C::nameHasControlCharacter: return nameOf(number) + " contains a control character.";
    }
    // Reached only with a value that is none of the enumerators, as each case above returns.
    return {};
}

} // namespace

// The base class is initialised before the members, so `describe` reads `layer` and `key` while
// they still hold their text. The moves into the members come after that.
ProfileError::ProfileError(Case kind, std::int64_t number, std::string layer, std::string key)
    : Error(describe(kind, number, layer, key)), case_(kind), number_(number), layer_(std::move(layer)),
      key_(std::move(key)) {}

ProfileError ProfileError::tooManyLayers(std::int64_t found) {
    return ProfileError(Case::tooManyLayers, found, {}, {});
}

ProfileError ProfileError::invalidBaseLayerCount(std::int64_t found) {
    return ProfileError(Case::invalidBaseLayerCount, found, {}, {});
}

ProfileError ProfileError::invalidTapThreshold(std::int64_t milliseconds) {
    return ProfileError(Case::invalidTapThreshold, milliseconds, {}, {});
}

ProfileError ProfileError::unknownTriggerKey(std::string layer) {
    return ProfileError(Case::unknownTriggerKey, 0, std::move(layer), {});
}

ProfileError ProfileError::unknownSourceKey(std::string layer, std::string key) {
    return ProfileError(Case::unknownSourceKey, 0, std::move(layer), std::move(key));
}

ProfileError ProfileError::unknownDestinationKey(std::string layer, std::string key) {
    return ProfileError(Case::unknownDestinationKey, 0, std::move(layer), std::move(key));
}

// Stands for several faults: a target layer that is not in the profile, an incomplete Mac action,
// an unknown gesture name, or a gesture on the base layer. The sentence therefore names the layer
// but not the exact cause.
ProfileError ProfileError::invalidActionTarget(std::string layer) {
    return ProfileError(Case::invalidActionTarget, 0, std::move(layer), {});
}

ProfileError ProfileError::duplicateLayerIDs() { return ProfileError(Case::duplicateLayerIDs, 0, {}, {}); }

ProfileError ProfileError::nameTooLong(std::int64_t layerNumber) {
    return ProfileError(Case::nameTooLong, layerNumber, {}, {});
}

ProfileError ProfileError::nameHasControlCharacter(std::int64_t layerNumber) {
    return ProfileError(Case::nameHasControlCharacter, layerNumber, {}, {});
}

std::string ProfileError::recoverySuggestion() const {
    if (case_ == Case::tooManyLayers) return "Remove a layer or split this setup into more than one profile.";
    return sharedSuggestion;
}

} // namespace lorvo
