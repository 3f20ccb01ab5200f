// SPDX-License-Identifier: MIT
#include "engine/HIDKeyMapping.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lorvo {
namespace {

using PL = PropertyList;

// Checks how key mapping entries are read, classified, normalized and written as JSON. A table of
// cases pins down which property list values count as a usage number, and the later tests build on
// that reading: an entry whose source can't be read as a number is not recognized, and normalizing
// leaves such a value as it was.
struct UsageCase {
    const char* name;
    PL value;
    std::optional<std::uint64_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Failures then show the case name.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageValueReading : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageValueReading, NumbersAndDecimalTextCountHexadecimalTextDoesNot) {
    EXPECT_EQ(HIDKeyMapping::usageValue(GetParam().value), GetParam().expected);
}

// 30064771129 is 0x700000039 in decimal. The limits sit at 2^64 - 1: 18446744073709551615 is
// accepted as text, one more is refused, and so is the real 2e19. A signed -1 wraps to that
// maximum, while -1.0 and "-1" give nothing. Case names become test names, so they must be unique
// and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageValueReading,
    ::testing::Values(
        UsageCase{"Integer", PL::integer(std::uint64_t{30064771129}), 30064771129},
        UsageCase{"NegativeIntegerWraps", PL::integer(std::int64_t{-1}), 18446744073709551615u},
        UsageCase{"WholeReal", PL::real(30064771129.0), 30064771129},
        UsageCase{"FractionalReal", PL::real(2.5), std::nullopt},
        UsageCase{"NegativeReal", PL::real(-1.0), std::nullopt},
        UsageCase{"RealBeyondRange", PL::real(2e19), std::nullopt},
        UsageCase{"DecimalText", PL::text("30064771129"), 30064771129},
        UsageCase{"DecimalTextWithPlus", PL::text("+30064771129"), 30064771129},
        UsageCase{"LargestText", PL::text("18446744073709551615"), 18446744073709551615u},
        UsageCase{"TextBeyondRange", PL::text("18446744073709551616"), std::nullopt},
        UsageCase{"HexadecimalText", PL::text("0x700000039"), std::nullopt},
        UsageCase{"NegativeText", PL::text("-1"), std::nullopt}, UsageCase{"PlusOnly", PL::text("+"), std::nullopt},
        UsageCase{"TwoSigns", PL::text("+-1"), std::nullopt}, UsageCase{"EmptyText", PL::text(""), std::nullopt},
        UsageCase{"TextWithBlank", PL::text(" 57"), std::nullopt},
        UsageCase{"Boolean", PL::boolean(true), std::nullopt}, UsageCase{"Data", PL::data({0x39}), std::nullopt},
        UsageCase{"List", PL::array({PL::text("1")}), std::nullopt}),
    [](const ::testing::TestParamInfo<UsageCase>& testInfo) { return testInfo.param.name; });

// Takes property list values rather than numbers, so a test can choose text or integer form for
// each side.
HIDKeyMappingEntry entry(PL source, PL destination) {
    return {{"HIDKeyboardModifierMappingSrc", std::move(source)},
            {"HIDKeyboardModifierMappingDst", std::move(destination)}};
}

TEST(HIDKeyMapping, TellsCapsLockAndRemapEntriesBySource) {
    using namespace HIDKeyMapping;
    EXPECT_TRUE(isRemapEntry(entry(PL::text("30064771129"), PL::text("30064771181"))));
    EXPECT_TRUE(isRemapEntry(remapEntry()));
    // The source is Caps Lock, written with a plus sign, but the destination differs from the
    // remap's 30064771181. It therefore counts as a Caps Lock entry and not as a remap entry.
    const auto toEscape = entry(PL::text("+30064771129"), PL::integer(std::uint64_t{0x700000029}));
    EXPECT_TRUE(isCapsLockEntry(toEscape));
    EXPECT_FALSE(isRemapEntry(toEscape));
    EXPECT_FALSE(isCapsLockEntry(entry(PL::text("0x700000039"), PL::text("30064771181"))));
    // An entry without a source is refused, even with the remap's destination.
    EXPECT_FALSE(isCapsLockEntry({{"HIDKeyboardModifierMappingDst", PL::text("30064771181")}}));
}

TEST(HIDKeyMapping, NormalizingTurnsUsagesIntoNumbersAndLeavesTheRest) {
    const HIDKeyMappingEntry read = {
        {"HIDKeyboardModifierMappingSrc", PL::text("30064771129")},
        {"HIDKeyboardModifierMappingDst", PL::text("0x700000029")},
        {"Other", PL::text("17")},
    };
    // Only the decimal source becomes a number. The hexadecimal destination stays text, and "17"
    // stays text because its key is not a usage field.
    const HIDKeyMappingEntry expected = {
        {"HIDKeyboardModifierMappingSrc", PL::integer(std::uint64_t{30064771129})},
        {"HIDKeyboardModifierMappingDst", PL::text("0x700000029")},
        {"Other", PL::text("17")},
    };
    EXPECT_EQ(HIDKeyMapping::normalized(read), expected);
}

TEST(HIDKeyMapping, TheDocumentIsCompactJSONWithDecimalNumbers) {
    using HIDKeyMapping::document;
    EXPECT_EQ(document({}), R"({"UserKeyMapping":[]})");
    EXPECT_EQ(
        document({HIDKeyMapping::remapEntry()}),
        R"({"UserKeyMapping":[{"HIDKeyboardModifierMappingDst":30064771181,"HIDKeyboardModifierMappingSrc":30064771129}]})");
    // The keys go in as n, u, r, b, t, l and are expected in alphabetical order. The largest
    // unsigned value must keep all its digits, which a detour through double would lose.
    EXPECT_EQ(
        document({{{"n", PL::integer(std::int64_t{-5})},
                   {"u", PL::integer(std::uint64_t{18446744073709551615u})},
                   {"r", PL::real(0.5)},
                   {"b", PL::boolean(false)},
                   {"t", PL::text("0x700000039")},
                   {"l", PL::array({PL::dictionary({{"k", PL::text("v")}})})}}}),
        R"({"UserKeyMapping":[{"b":false,"l":[{"k":"v"}],"n":-5,"r":0.5,"t":"0x700000039","u":18446744073709551615}]})");
    // JSON has no form for data or dates.
    EXPECT_EQ(document({{{"d", PL::data({1})}}}), std::nullopt);
    // One value without a JSON form makes the whole document fail, even when it is nested in an
    // array.
    EXPECT_EQ(document({{{"l", PL::array({PL::date(Date{0})})}}}), std::nullopt);
}

} // namespace
} // namespace lorvo
