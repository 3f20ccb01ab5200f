// SPDX-License-Identifier: MIT
#include "base/UUID.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace lorvo {
namespace {

// Checks the text form of UUIDs, the properties of random ones and their order. A parameterized
// test parses each text and, where parsing should succeed, compares the upper-case form written
// back; the other tests build their identifiers with random or parse.
struct ParseCase {
    const char* text;
    const char* formatted; // nullptr when parsing must fail
};

class UUIDParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UUIDParse, ParsesOnlyTheCanonicalFormInEitherCase) {
    const auto& c = GetParam();
    const auto id = UUID::parse(c.text);
    if (c.formatted == nullptr) {
        EXPECT_FALSE(id.has_value()) << c.text;
    } else {
        ASSERT_TRUE(id.has_value()) << c.text;
        EXPECT_EQ(id->uuidString(), c.formatted);
    }
}

// Several refused texts keep the proper length of 36 and fail on one character: a G, a hyphen one
// place late, or a space for the first digit. Length alone therefore cannot decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, UUIDParse,
    testing::Values(ParseCase{"0000000D-0000-4000-8000-000000000000", "0000000D-0000-4000-8000-000000000000"},
                    ParseCase{"0000000d-0000-4000-8000-00000000abcd", "0000000D-0000-4000-8000-00000000ABCD"},
                    ParseCase{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                    ParseCase{"", nullptr}, ParseCase{"E621E1F8C36C495A93FC0C247A3E6E5F", nullptr},
                    ParseCase{"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", nullptr},
                    ParseCase{"E621E1F8-C36C-495A-93FC-0C247A3E6E5", nullptr},
                    ParseCase{"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", nullptr},
                    ParseCase{"E621E1F8-C36C-495A-93FC0-C247A3E6E5F", nullptr},
                    ParseCase{" 621E1F8-C36C-495A-93FC-0C247A3E6E5F", nullptr},
                    ParseCase{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F ", nullptr}));

TEST(UUID, RandomIdentifiersAreVersionFourAndDistinct) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        const UUID id = UUID::random();
        const std::string text = id.uuidString();
        // Index 14 is the first digit of the third group and holds the version. Index 19 opens the
        // fourth group, where the top bits 10 leave only 8, 9, A or B.
        EXPECT_EQ(text[14], '4');
        EXPECT_TRUE(text[19] == '8' || text[19] == '9' || text[19] == 'A' || text[19] == 'B') << text;
        EXPECT_EQ(UUID::parse(text), id);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(UUID, OrdersByBytes) {
    const auto a = *UUID::parse("00000001-0000-4000-8000-000000000000");
    const auto b = *UUID::parse("00000002-0000-4000-8000-000000000000");
    const auto lower = *UUID::parse("00000002-0000-4000-8000-00000000000a");
    EXPECT_LT(a, b);
    // These two differ only in the last byte, 00 against 0A, so the comparison has to reach the
    // end.
    EXPECT_LT(b, lower);
    EXPECT_EQ(std::set<UUID>({b, a, b}).size(), 2u);
    EXPECT_EQ(UUID().uuidString(), "00000000-0000-0000-0000-000000000000");
}

} // namespace
} // namespace lorvo
