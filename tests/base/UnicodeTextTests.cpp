// SPDX-License-Identifier: MIT
#include "base/UTF8.h"
#include "base/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

TEST(UTF8, TellsWellFormedText) {
    for (const char* good : {"", "plain", "\xC3\xA9", "\xE2\x80\xA8", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(UTF8::isValid(good)) << good;
    }
    for (const char* bad :
         {"\xFF", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80", "\xF0\x9F\x98"}) {
        EXPECT_FALSE(UTF8::isValid(bad)) << bad;
    }
    EXPECT_EQ(UTF8::replacingInvalid("a\xFF\xC3\xA9\xC3"), "a\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
}

TEST(UnicodeText, TrimsUnicodeWhiteSpaceAndLineBreaks) {
    EXPECT_EQ(UnicodeText::trimmingWhitespace(" \t\n\r\v\f(null)\n"), "(null)");
    // No-break space, next line, line separator, ideographic space.
    EXPECT_EQ(UnicodeText::trimmingWhitespace("\xC2\xA0\xC2\x85x y\xE2\x80\xA8\xE3\x80\x80"), "x y");
    EXPECT_EQ(UnicodeText::trimmingWhitespace("\xC3\xA9 "), "\xC3\xA9");
    EXPECT_EQ(UnicodeText::trimmingWhitespace(" \xE2\x80\x83 "), "");
    EXPECT_EQ(UnicodeText::whitespaceLengthAt("a\xE2\x80\x83", 1), 3u);
    EXPECT_EQ(UnicodeText::whitespaceLengthAt("a\xE2\x80\x83", 0), 0u);
}

TEST(UnicodeText, ShortensAnEchoedValueByScalars) {
    struct Case {
        std::string text;
        std::size_t maximum;
        std::string expected;
    };
    const std::string two = "\xC3\xA9\xF0\x9F\x98\x80"; // é and a four-byte emoji
    const Case cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        // Counted in scalars, not bytes: six bytes of two scalars stay whole.
        {two, 2, two},
        {two + "x", 2, "\xC3\xA9…"},
        {std::string(200, 'x'), UnicodeText::echoedLength, std::string(200, 'x')},
        {std::string(201, 'x'), UnicodeText::echoedLength, std::string(199, 'x') + "…"},
        // A NUL is a scalar like any other.
        {std::string("a\0bcd", 5), 4, std::string("a\0b…", 6)},
    };
    for (const Case& c : cases) EXPECT_EQ(UnicodeText::shortened(c.text, c.maximum), c.expected) << c.text;
}

TEST(UnicodeText, AppendsScalarsAsUTF8) {
    std::string out;
    for (const char32_t scalar : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'})
        EXPECT_TRUE(UnicodeText::appendUTF8(out, scalar));
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_FALSE(UnicodeText::appendUTF8(out, 0xD800));
    EXPECT_FALSE(UnicodeText::appendUTF8(out, 0x110000));
    EXPECT_EQ(out.size(), 10u);
}

TEST(UnicodeText, NeverReachesPastTheEndOfTheText) {
    // In the middle of a letter, and at a letter cut short by the end of the text.
    EXPECT_EQ(UnicodeText::whitespaceLengthAt("\xE2\x80\x83", 1), 0u);
    EXPECT_EQ(UnicodeText::whitespaceLengthAt("\xE2\x80", 0), 0u);
    EXPECT_EQ(UnicodeText::scalarAt("a\xF0\x9F", 1).length, 1u);
    EXPECT_EQ(UnicodeText::scalarAt("\x80", 0).value, U'\uFFFD');
    EXPECT_EQ(UnicodeText::trimmingWhitespace("\x80 "), "\x80");
}

} // namespace
} // namespace lorvo
