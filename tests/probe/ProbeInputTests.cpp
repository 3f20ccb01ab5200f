// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

#include <gtest/gtest.h>

namespace lorvo::probe {
namespace {

// Checks how JSON values become flags, key codes and profiles. Each test pairs accepted inputs
// with their results and then goes through inputs that must throw UnusableInput. Profiles have a
// third outcome: a decoding failure comes back as an error value instead of an exception.
TEST(ProbeInput, ReadsFlagsAsNumbersOrHexText) {
    // 0x20002 is 2 * 65536 + 2 = 131074, so the number and the hex text must agree. The top row
    // needs all 64 bits.
    const std::pair<Json, std::uint64_t> good[] = {
        {Json(0), 0},
        {Json(131074), 0x20002},
        {Json("0x20002"), 0x20002},
        {Json("0XA00000"), 0xA00000},
        {Json(std::uint64_t{0xFFFFFFFFFFFFFFFF}), 0xFFFFFFFFFFFFFFFF},
        {Json("0xffffffffffffffff"), 0xFFFFFFFFFFFFFFFF},
    };
    for (const auto& [input, value] : good) EXPECT_EQ(readFlags(input).rawValue, value) << input;
    // Text needs the 0x prefix, so "20002" is refused rather than read as decimal. The value with
    // 17 hex digits needs more than 64 bits.
    for (const Json& bad : {Json(-1), Json(1.5), Json("20002"), Json("0x"), Json("0x2g"), Json("0x1ffffffffffffffff"),
                            Json(nullptr), Json::array(), Json(true)}) {
        EXPECT_THROW(readFlags(bad), UnusableInput) << bad;
    }
}

TEST(ProbeInput, ReadsKeysAsCodesOrNamesAmongAllKeys) {
    // Codes must fit 16 bits, so 65535 is accepted and 65536 is not. Names match in either case.
    const std::pair<Json, std::uint16_t> good[] = {
        {Json(79), 79}, {Json("f18"), 79},        {Json("capsLock"), 57}, {Json("CAPSLOCK"), 57},
        {Json("h"), 4}, {Json("rightShift"), 60}, {Json(65535), 65535},
    };
    for (const auto& [input, code] : good) EXPECT_EQ(readKey(input), code) << input;
    for (const Json& bad : {Json(-1), Json(65536), Json(2.5), Json("nope"), Json(nullptr), Json::object()}) {
        EXPECT_THROW(readKey(bad), UnusableInput) << bad;
    }
}

TEST(ProbeInput, ReadsProfilesFromPresetsOrObjects) {
    for (const Profile& preset : Profile::presets()) {
        EXPECT_EQ(readProfile(Json{{"preset", preset.name}}), preset);
    }
    EXPECT_EQ(readProfile(Json{{"preset", "Default"}}), Profile::defaultProfile());
    EXPECT_EQ(readProfile(Profile::vimPreset().toJson()), Profile::vimPreset());

    // An object without "preset" is taken as a profile of its own. This one is incomplete, which
    // gives an error value that can be printed as a single-member line.
    const auto broken = readProfile(Json{{"id", "x"}});
    ASSERT_FALSE(broken);
    EXPECT_EQ(decodingErrorLine(broken.error()).size(), 1u);
    EXPECT_TRUE(decodingErrorLine(broken.error()).contains("decodingError"));

    for (const Json& bad : {Json{{"preset", "navigation"}}, Json{{"preset", 1}}, Json::array(), Json("Vim")}) {
        EXPECT_THROW(readProfile(bad), UnusableInput) << bad;
    }
}

} // namespace
} // namespace lorvo::probe
