// SPDX-License-Identifier: MIT
#include "plist/PropertyListReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using PL = PropertyList;

// Checks one reader, PropertyListReader::read, against tables of inputs in three forms: OpenStep
// text, XML and binary. Each table row is a ReadCase, and the single parameterised test compares
// what the reader returns with the row's expected value, where std::nullopt means the input must
// be refused. Small helpers build the two sides separately: some make expected PropertyList
// values, others make input text or bytes. The nesting helpers come in matching pairs, so an input
// of a given depth can be compared with a value of the same depth.
PL text(std::string value) { return PL::text(std::move(value)); }
PL list(PL::Array elements) { return PL::array(std::move(elements)); }
PL dict(PL::Dictionary members) { return PL::dictionary(std::move(members)); }

// One row of a table. `name` becomes part of the test's name, so it must be unique within its
// suite and hold only characters that GoogleTest accepts there. `input` is a std::string because
// binary inputs contain zero bytes, at which a plain C string would end.
struct ReadCase {
    const char* name;
    std::string input;
    std::optional<PL> expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// parameter. Without it, a failure could dump the raw contents of a row, some of which are
// hundreds of thousands of bytes long.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Builds balanced parentheses: nested(3) is "((()))", three lists of which the innermost is empty.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + std::string(static_cast<std::size_t>(depth), ')');
}

// Builds the value that nested(depth) and nestedXML(depth) describe. The innermost empty list
// already counts as one level, so the loop starts at 1: for depth 3 it wraps twice. The depth
// should be at least 1, as 0 gives the same single empty list.
PL nestedValue(int depth) {
    PL value = list({});
    for (int i = 1; i < depth; ++i) value = list({value});
    return value;
}

// Each form through the one entry point, which tells the forms apart.
class Reading : public ::testing::TestWithParam<ReadCase> {};

// Both sides are optionals, so this one comparison covers accepted and refused inputs alike: two
// empty optionals are equal, and an empty one never equals a value.
TEST_P(Reading, ReadsTheValueOrNothing) { EXPECT_EQ(PropertyListReader::read(GetParam().input), GetParam().expected); }

// This form has no number type, so 30064771181 is expected as text, unlike in the XML and binary
// tables. In "Escapes", octal \101 is 65, the letter A, and the pair \Ud83d\Ude00 combines to
// U+1F600, the four bytes F0 9F 98 80; either half alone is refused. Octal \400 would be 256 and
// is refused too. A list may end in a comma after an element, but a comma with no element before
// it is an error. A repeated key refuses the whole input instead of letting one value win.
INSTANTIATE_TEST_SUITE_P(
    OpenStep, Reading,
    ::testing::Values(
        ReadCase{"MappingAsTheToolPrintsIt",
                 "(\n        {\n        HIDKeyboardModifierMappingDst = 30064771181;\n"
                 "        HIDKeyboardModifierMappingSrc = 30064771129;\n    }\n)",
                 list({dict({{"HIDKeyboardModifierMappingDst", text("30064771181")},
                             {"HIDKeyboardModifierMappingSrc", text("30064771129")}})})},
        ReadCase{"EmptyList", "( )", list({})},
        ReadCase{"TrailingCommaAndQuotes", "( a, \"b c\", 'd', )", list({text("a"), text("b c"), text("d")})},
        ReadCase{"BareWordCharacters", "+30064771129-0x7a_$/:.", text("+30064771129-0x7a_$/:.")},
        ReadCase{"NullIsAListOfOneWord", "(null)", list({text("null")})},
        ReadCase{"DataAndQuotedKeys", "{ \"key with space\" = <0a 1B ff>; k = (); e = <>; }",
                 dict({{"key with space", PL::data({0x0a, 0x1b, 0xff})}, {"k", list({})}, {"e", PL::data({})}})},
        ReadCase{"Escapes", R"("\"q\" \\ \n\t \101 \U00e9\Ud83d\Ude00 \'")",
                 text("\"q\" \\ \n\t A \xC3\xA9\xF0\x9F\x98\x80 '")},
        ReadCase{"RawUTF8AndLineBreaksInQuotes", "\"h\xC3\xA9llo\nworld\"", text("h\xC3\xA9llo\nworld")},
        ReadCase{"Comments", "/* c */ ( // line\n a /* in */ ) // end", list({text("a")})},
        ReadCase{"NestedDictionaries", "{a={b=(c);};}", dict({{"a", dict({{"b", list({text("c")})}})}})},
        ReadCase{"DeepButAllowed", nested(200), nestedValue(200)}, ReadCase{"Empty", "", std::nullopt},
        ReadCase{"Blank", " \n\t", std::nullopt}, ReadCase{"UnclosedList", "(a,", std::nullopt},
        ReadCase{"MissingComma", "(a b)", std::nullopt}, ReadCase{"LoneComma", "( , )", std::nullopt},
        ReadCase{"MissingSemicolon", "{ a = b }", std::nullopt}, ReadCase{"KeyWithoutValue", "{ a; }", std::nullopt},
        ReadCase{"RepeatedKey", "{ a = b; a = c; }", std::nullopt}, ReadCase{"ListAsKey", "{ (a) = b; }", std::nullopt},
        ReadCase{"OddData", "<0a1>", std::nullopt}, ReadCase{"DataWithNonHex", "<0g>", std::nullopt},
        ReadCase{"UnterminatedQuote", "\"abc", std::nullopt}, ReadCase{"UnknownEscape", R"("\q")", std::nullopt},
        ReadCase{"ShortUnicodeEscape", R"("\U12")", std::nullopt},
        ReadCase{"LoneHighSurrogate", R"("\Ud83d")", std::nullopt},
        ReadCase{"LoneLowSurrogate", R"("\Ude00")", std::nullopt},
        ReadCase{"OctalBeyondASCII", R"("\400")", std::nullopt}, ReadCase{"NulCharacter", R"("\0")", std::nullopt},
        ReadCase{"TrailingValue", "(a) b", std::nullopt}, ReadCase{"UnterminatedComment", "(a) /* c", std::nullopt},
        ReadCase{"InvalidUTF8", "\"\xFF\"", std::nullopt}, ReadCase{"OtherPunctuation", "(a, ;)", std::nullopt},
        ReadCase{"TooDeep", nested(300), std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& testInfo) { return testInfo.param.name; });

// This document type names an external DTD but declares nothing itself, and it must be accepted.
// The "InternalSubset" row shows the contrast: a document type with its own entity declarations is
// refused.
constexpr const char* xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body is inserted as it stands, without escaping, so that rows can pass malformed markup such
// as a bare ampersand.
std::string plist(const std::string& body) {
    return std::string(xmlHeader) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Returns an empty string when `times` is zero or negative.
std::string repeated(std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// For depth 2 this gives two opening and two closing array tags inside one plist element. The
// plist element does not count as a level: with maximumDepth arrays the input must still be read,
// and with one more it must be refused.
std::string nestedXML(int depth) {
    return "<plist>" + repeated("<array>", depth) + repeated("</array>", depth) + "</plist>";
}

// Integers cover both 64-bit ranges: -9223372036854775808 is the lowest signed value, while
// 9223372036854775808 fits only the unsigned type. Dates count seconds from the start of 2001 in
// UTC. For 2024-02-29T12:30:15Z that is 8459 days, or 730857600 seconds, plus 45015 seconds for
// the time of day, which makes 730902615. In the data row, whitespace between the base64 groups is
// skipped: AQID gives 1, 2, 3 and BA== gives 4. The rows with 200'000 arrays need the depth limit
// to take effect without recursion through all the levels.
INSTANTIATE_TEST_SUITE_P(
    XML, Reading,
    ::testing::Values(
        ReadCase{
            "Mapping",
            plist(
                "<array>\n\t<dict>\n\t\t<key>HIDKeyboardModifierMappingDst</key>\n\t\t<integer>30064771181</integer>\n"
                "\t\t<key>HIDKeyboardModifierMappingSrc</key>\n\t\t<integer>30064771129</integer>\n\t</dict>\n</"
                "array>"),
            list({dict({{"HIDKeyboardModifierMappingDst", PL::integer(std::uint64_t{30064771181})},
                        {"HIDKeyboardModifierMappingSrc", PL::integer(std::uint64_t{30064771129})}})})},
        ReadCase{"EmptyForms", plist("<array><array/><dict/><string/><dict></dict></array>"),
                 list({list({}), dict({}), text(""), dict({})})},
        ReadCase{"Text",
                 plist("<string>a &lt;b&gt; &amp; &quot;&apos; &#65;&#xe9; <![CDATA[<raw> & ]]><!-- c -->z</string>"),
                 text("a <b> & \"' A\xC3\xA9 <raw> & z")},
        // libplist keeps 64 bits of an integer; the sign tells -1 from 2^64 - 1.
        ReadCase{"Integers",
                 plist("<array><integer>-5</integer><integer>18446744073709551615</integer>"
                       "<integer>-9223372036854775808</integer><integer>9223372036854775808</integer>"
                       "<integer>-1</integer><integer>+7</integer></array>"),
                 list({PL::integer(std::int64_t{-5}), PL::integer(std::uint64_t{18446744073709551615u}),
                       PL::integer(std::numeric_limits<std::int64_t>::min()),
                       PL::integer(std::uint64_t{9223372036854775808u}), PL::integer(std::int64_t{-1}),
                       PL::integer(std::int64_t{7})})},
        ReadCase{"Reals", plist("<array><real>1.5</real><real>-2e3</real><real>+0.25</real></array>"),
                 list({PL::real(1.5), PL::real(-2000), PL::real(0.25)})},
        ReadCase{"Booleans", plist("<array><true/><false/><true></true></array>"),
                 list({PL::boolean(true), PL::boolean(false), PL::boolean(true)})},
        ReadCase{"Dates", plist("<array><date>2001-01-01T00:00:00Z</date><date>2024-02-29T12:30:15Z</date></array>"),
                 list({PL::date(Date{0}), PL::date(Date{730902615})})},
        ReadCase{"DataWithWhitespace", plist("<data>\n\tAQID\n\tBA==\n</data>"), PL::data({1, 2, 3, 4})},
        ReadCase{"NoPrologAndTrailingComment", "<plist><array/></plist>\n<!-- end -->", list({})},
        // Nesting hidden in comments and character data is no nesting.
        ReadCase{"ListTagsInsideTextAreNotCounted",
                 "<plist><array><!--" + repeated("<array>", 300) + "--><string><![CDATA[" + repeated("<dict>", 300) +
                     "]]></string></array></plist>",
                 list({text(repeated("<dict>", 300))})},
        ReadCase{"DeepestAllowed", nestedXML(PropertyListReader::maximumDepth),
                 nestedValue(PropertyListReader::maximumDepth)},
        ReadCase{"InternalSubset", "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>",
                 std::nullopt},
        ReadCase{"UnknownEntity", plist("<string>&x;</string>"), std::nullopt},
        ReadCase{"BareAmpersand", plist("<string>a & b</string>"), std::nullopt},
        ReadCase{"NaN", plist("<real>nan</real>"), std::nullopt},
        ReadCase{"Infinity", plist("<real>inf</real>"), std::nullopt},
        ReadCase{"RealOutOfRange", plist("<real>1e999</real>"), std::nullopt},
        ReadCase{"ValueWithoutKey", plist("<dict><string>a</string></dict>"), std::nullopt},
        ReadCase{"TextInAList", plist("<array>text</array>"), std::nullopt},
        ReadCase{"ElementInText", plist("<string>a<b/></string>"), std::nullopt},
        ReadCase{"MismatchedEndTag", plist("<string>a</integer>"), std::nullopt},
        ReadCase{"NoValue", "<plist></plist>", std::nullopt},
        ReadCase{"TextAfterTheRoot", "<plist><array/></plist> junk", std::nullopt},
        ReadCase{"UnknownElement", plist("<set/>"), std::nullopt},
        ReadCase{"UnterminatedComment", "<plist><!-- <array/></plist>", std::nullopt},
        ReadCase{"InvalidUTF8", plist("<string>\xFF</string>"), std::nullopt},
        ReadCase{"Nul", plist(std::string("<string>a\0b</string>", 19)), std::nullopt},
        ReadCase{"NulReference", plist("<dict><key>a&#0;</key><string/></dict>"), std::nullopt},
        ReadCase{"NulHexReference", plist("<string>&#x000;</string>"), std::nullopt},
        ReadCase{"TooDeep", nestedXML(PropertyListReader::maximumDepth + 1), std::nullopt},
        // Deep enough to overflow the stack of a recursive reader.
        ReadCase{"FarTooDeep", nestedXML(200'000), std::nullopt},
        ReadCase{"FarTooDeepAfterADeclaration", "<!DOCTYPE plist [ <!ENTITY e \"</array>\"> ]>" + nestedXML(200'000),
                 std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& testInfo) { return testInfo.param.name; });

// A binary property list of `objects` (each its marker and contents, in
// order; the first is on top) with references of `referenceSize` bytes and
// four-byte offsets.
std::string binary(const std::vector<std::string>& objects, std::size_t referenceSize = 1) {
    // Writes the lowest byte at the end and works towards the front: 300 in four bytes becomes 00
    // 00 01 2C. The shift binds tighter than the mask, so each step picks out one byte. `size`
    // must not exceed 8, or the shift would reach the width of the value.
    const auto bigEndian = [](std::uint64_t value, std::size_t size) {
        std::string out(size, '\0');
        for (std::size_t i = 0; i < size; ++i) out[size - 1 - i] = static_cast<char>(value >> (8 * i) & 0xFF);
        return out;
    };
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const std::string& object : objects) {
        // Offsets count from the start of the file, header included, so the first object is at 8.
        // Each is noted before its object is appended.
        offsets.push_back(out.size());
        out += object;
    }
    // The position must be taken before the table itself is appended, because the trailer has to
    // point at the table's first byte.
    const std::size_t offsetTable = out.size();
    for (const std::size_t offset : offsets) out += bigEndian(offset, 4);
    // The trailer is always 32 bytes: these six zeros, one byte each for the offset size and the
    // reference size, then three eight-byte numbers for the object count, the index of the top
    // object and the position of the offset table. The top index is 0, which is why the first
    // object in the vector is the root.
    out += std::string(6, '\0');
    out += static_cast<char>(4);
    out += static_cast<char>(referenceSize);
    out += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(offsetTable, 8);
    return out;
}

// Takes ints so that callers can write values such as 0xFF without a narrowing error where char is
// signed. Zero bytes are kept, as the string grows one character at a time.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

// An ASCII text object of up to 14 characters.
std::string ascii(std::string_view text) { return static_cast<char>(0x50 | text.size()) + std::string(text); }

// `depth` lists, each holding the next one twice, the last one empty.
std::vector<std::string> sharedChain(int depth) {
    std::vector<std::string> objects;
    // List i refers twice to object i + 1. sharedChain(3) is A2 01 01, A2 02 02, A0: three small
    // objects that unfold into 1 + 2 + 4 = 7 lists. References take one byte, so this suits only
    // chains of up to 256 objects and the default reference size of binary().
    for (int i = 0; i < depth - 1; ++i) objects.push_back(bytes({0xA2, i + 1, i + 1}));
    objects.push_back(bytes({0xA0}));
    return objects;
}

// Builds a straight chain in which each list holds the next and the last is empty. References take
// four bytes because 200'000 does not fit in one or two, so the result must go to binary() with a
// reference size of 4. Writing the condition as i + 1 < depth avoids the wrap-around that depth -
// 1 would have at zero.
std::vector<std::string> deepChain(std::uint32_t depth) {
    std::vector<std::string> objects;
    for (std::uint32_t i = 0; i + 1 < depth; ++i) {
        objects.push_back(bytes({0xA1, 0, 0, 0, 0}));
        // Fills bytes 1 to 4 behind the marker, lowest byte last. For i = 299 the reference is
        // 300, stored as 00 00 01 2C.
        for (int k = 0; k < 4; ++k)
            objects.back()[static_cast<std::size_t>(4 - k)] = static_cast<char>((i + 1) >> (8 * k));
    }
    objects.push_back(bytes({0xA0}));
    return objects;
}

// The high half of a marker gives the kind, the low half a count or a power of two: 0x13 is an
// integer of 2^3 = 8 bytes, 0x14 one of 16. A dictionary lists its key references before its value
// references, so D2 2 3 4 5 pairs object 2 with 4 and 3 with 5. The bytes 07 00 00 00 6D are 7 *
// 2^32 + 109 = 30064771181. Eight FF bytes mean -1, while the 16-byte form can hold 2^64 - 1.
// "CutShort" keeps header (8), objects (4) and offset table (8), so exactly the trailer is gone.
INSTANTIATE_TEST_SUITE_P(
    Binary, Reading,
    ::testing::Values(
        ReadCase{"Mapping",
                 binary({bytes({0xA1, 1}), bytes({0xD2, 2, 3, 4, 5}), ascii("Dst"), ascii("Src"),
                         bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0x6D}),
                         bytes({0x13, 0, 0, 0, 0x07, 0, 0, 0, 0x39})}),
                 list({dict({{"Dst", PL::integer(std::uint64_t{30064771181})},
                             {"Src", PL::integer(std::uint64_t{30064771129})}})})},
        ReadCase{
            "EveryKind",
            binary({bytes({0xA9, 1, 2, 3, 4, 5, 6, 7, 8, 9}), bytes({0x09}), bytes({0x08}),
                    bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    bytes({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), bytes({0x33, 0x41, 0xCB, 0xAF, 0xB5, 0x20, 0, 0, 0}),
                    bytes({0x43, 1, 2, 3}), bytes({0x63, 0, 0xE9, 0xD8, 0x3D, 0xDE, 0}), ascii("")}),
            list({PL::boolean(true), PL::boolean(false), PL::integer(std::int64_t{-1}),
                  PL::integer(std::uint64_t{18446744073709551615u}), PL::real(1.5), PL::date(Date{929000000}),
                  PL::data({1, 2, 3}), text("\xC3\xA9\xF0\x9F\x98\x80"), text("")})},
        // Three dictionaries that share one key and one value, as writers store them.
        ReadCase{"SharedObjects", binary({bytes({0xA3, 1, 1, 1}), bytes({0xD1, 2, 3}), ascii("k"), bytes({0x10, 5})}),
                 list({dict({{"k", PL::integer(std::int64_t{5})}}), dict({{"k", PL::integer(std::int64_t{5})}}),
                       dict({{"k", PL::integer(std::int64_t{5})}})})},
        // Forty lists, each holding the next one twice: 2^40 values, refused at once.
        ReadCase{"ExpandsTooFar", binary(sharedChain(40)), std::nullopt},
        ReadCase{"TooDeep", binary(deepChain(PropertyListReader::maximumDepth + 1), 4), std::nullopt},
        ReadCase{"DeepestAllowed", binary(deepChain(PropertyListReader::maximumDepth), 4),
                 nestedValue(PropertyListReader::maximumDepth)},
        ReadCase{"FarTooDeep", binary(deepChain(200'000), 4), std::nullopt},
        ReadCase{"HoldsItself", binary({bytes({0xA1, 0})}), std::nullopt},
        ReadCase{"ReferenceOutOfRange", binary({bytes({0xA1, 7})}), std::nullopt},
        ReadCase{"KeyedArchiveIdentifier", binary({bytes({0x80, 1})}), std::nullopt},
        ReadCase{"NotUTF8", binary({bytes({0x51, 0xFF})}), std::nullopt},
        // libplist cuts a text short at U+0000 and stops the process at such a
        // key, or at a key that is no text.
        ReadCase{"KeyWithNul", binary({bytes({0xD1, 1, 2}), bytes({0x53, 'a', 0, 'b'}), ascii("v")}), std::nullopt},
        ReadCase{"KeyWithNulInUTF16", binary({bytes({0xD1, 1, 2}), bytes({0x61, 0, 0}), ascii("v")}), std::nullopt},
        ReadCase{"KeyThatIsNoText", binary({bytes({0xD1, 1, 2}), bytes({0x10, 1}), ascii("v")}), std::nullopt},
        ReadCase{"TextWithNul", binary({bytes({0x53, 'a', 0, 'b'})}), std::nullopt},
        ReadCase{"NaN", binary({bytes({0x23, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0})}), std::nullopt},
        ReadCase{"CutShort", binary({bytes({0xA1, 1}), ascii("a")}).substr(0, 20), std::nullopt},
        ReadCase{"OnlyTheMagic", "bplist00", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace lorvo
