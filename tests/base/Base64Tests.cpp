// SPDX-License-Identifier: MIT
#include "base/Base64.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Runs fixed pairs of bytes and text through Base64 in both directions, one parameterized test per
// pair. Further tests hold the decoder to strict input and the encoder to unbroken output.
struct Case {
    std::string bytes;
    std::string text;
};

class Base64RoundTrip : public testing::TestWithParam<Case> {};

TEST_P(Base64RoundTrip, EncodesAndDecodes) {
    const auto& c = GetParam();
    const Bytes bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Base64::encode(bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), bytes);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RoundTrip,
                         testing::Values(Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                                         Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="},
                                         Case{"foobar", "Zm9vYmFy"}, Case{"\xff\xfe\xfd", "//79"},
                                         Case{std::string("\0\x3e\x3f", 3), "AD4/"}));

TEST(Base64, RefusesAnythingButTheStrictForm) {
    // Zh== has the right length and padding but leaves stray bits: h is 33, binary 100001, and
    // only its top two bits belong to the decoded byte.
    for (const char* text :
         {"Zg", "Zg=", "Zm9v\n", "Zm 9v", "Z===", "Zg==Zg==", "Zm=v", "Zm9v!", "Zh==", "Zm9=", "-_8=", "===="}) {
        EXPECT_FALSE(Base64::decode(text).has_value()) << text;
    }
}

TEST(Base64, WritesNoLineBreaksForLongData) {
    const Bytes bytes(300, 0xAB);
    // 300 bytes make 100 groups of three, written as 400 characters without padding.
    const auto text = Base64::encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(Base64::decode(text), bytes);
}

} // namespace
} // namespace lorvo
