// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/Profile.h"
#include "model/TrackpadGesture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lorvo::test {

// Reads a value of type T from JSON text.
template <class T> T decode(std::string_view text) {
    const Json json = JsonText::parse(text);
    return T::fromJson(JsonReader(json));
}

// The error that reading T from the text raises; fails the test when it reads.
template <class T> DecodingError decodingError(std::string_view text) {
    const Json json = JsonText::parse(text);
    try {
        T::fromJson(JsonReader(json));
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded without error: " << text;
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

// The compact form of what a value writes, for comparing with expected JSON text.
template <class T> std::string compact(const T& value) { return JsonText::encodeCompact(value.toJson()); }

// The compact form of JSON text, so that expectations can be written readably.
inline std::string compactText(std::string_view text) { return JsonText::encodeCompact(JsonText::parse(text)); }

// One row of a JSON table: the input reads as `expected`, which writes `written`
// (compared in the sorted compact form) and reads back from it as itself.
template <class T> void expectReadsAndWrites(const char* input, const T& expected, const char* written) {
    const T value = decode<T>(input);
    EXPECT_EQ(value, expected) << input;
    EXPECT_EQ(compact(value), compactText(written)) << input;
    EXPECT_EQ(decode<T>(written), value) << written;
}

inline UUID id(int number) { return Profile::builtInID(number); }

inline LayerMapping sendKey(std::string key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{std::move(key), std::move(modifiers)}));
}

inline Layer baseLayer(std::string name = "Base", int number = 0) {
    Layer layer;
    layer.id = id(number);
    layer.name = std::move(name);
    return layer;
}

inline Layer triggeredLayer(std::string name, int number, TriggerKey key,
                            std::vector<ModifierRequirement> modifiers = {}) {
    Layer layer;
    layer.id = id(number);
    layer.name = std::move(name);
    layer.trigger = LayerTrigger{std::move(key), std::move(modifiers)};
    return layer;
}

inline Profile profileWith(std::vector<Layer> layers, std::int64_t tapThreshold = 200) {
    Profile profile;
    profile.id = id(100);
    profile.name = "Test";
    profile.layers = std::move(layers);
    profile.tapThresholdMilliseconds = tapThreshold;
    return profile;
}

} // namespace lorvo::test
