/*
 * Runs PropertyListReader::read over two tables of inputs, one in the OpenStep text form and one
 * in XML. Each row pairs an input with the value it must give, or with no value where the whole
 * input must be refused. Both suites make the same call without naming a format, so the reader has
 * to tell the forms apart from the text itself. The small helpers build the expected values and
 * the nested or wrapped inputs, and a row's name becomes part of its test's name.
 */
#include "engine/PropertyListReader.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lorvo {
namespace {

using PL = PropertyList;

PL text(std::string value) { return PL::text(std::move(value)); }
PL list(PL::Array elements) { return PL::array(std::move(elements)); }
PL dict(PL::Dictionary members) { return PL::dictionary(std::move(members)); }

struct ReadCase {
    // GoogleTest takes this as the suffix of the test name, so it must be unique within its table
    // and hold only letters, digits and underscores.
    const char* name;
    std::string input;
    // No value means that read() must refuse the input as a whole, not return the part it
    // understood.
    std::optional<PL> expected;
};

// GoogleTest finds this overload through the type's namespace and prints a parameter by its name;
// otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// All opening parentheses come first, then as many closing ones: a depth of 3 gives "((()))".
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + std::string(static_cast<std::size_t>(depth), ')');
}

// The innermost empty list is already the first level, so the loop starts at 1 and wraps it depth
// - 1 times. It matches nested() from a depth of 1 on; at 0 the text is empty, while this still
// returns a list.
PL nestedValue(int depth) {
    PL value = list({});
    for (int i = 1; i < depth; ++i) value = list({value});
    return value;
}

class OpenStepReading : public ::testing::TestWithParam<ReadCase> {};

// Both sides are optionals, so one comparison covers accepted and refused input: an expected value
// fails on a refusal, and an expected refusal fails on any value.
TEST_P(OpenStepReading, ReadsTheValueOrNothing) {
    EXPECT_EQ(PropertyListReader::read(GetParam().input), GetParam().expected);
}

// Unquoted numbers stay text in this form, hence text("30064771181"). Among the escapes, octal
// \101 is 65, the letter A, and the surrogates \Ud83d\Ude00 join into one character of four UTF-8
// bytes; either half alone is refused. \400 is 256, beyond ASCII. The raw string in NulCharacter
// holds a backslash and a zero, not a NUL byte. Depth 200 is read and depth 300 is refused, so the
// limit lies between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenStepReading,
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
        ReadCase{"TooDeep", nested(300), std::nullopt},
        ReadCase{"BinaryIsNotRead", "bplist00\xD1\x01\x02", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The declaration and document type that normally precede a property list. The document type has
// no internal subset; the row that adds one writes its own input and must be refused.
constexpr const char* xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The line breaks around the body put white space between the root tags and the value, which the
// reader has to skip. Rows about the prolog, the root or what follows it spell out their whole
// input instead of calling this.
std::string plist(const std::string& body) {
    return std::string(xmlHeader) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A suite of its own lets both tables use the same row names, such as RepeatedKey and TooDeep,
// without a clash.
class XMLReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XMLReading, ReadsTheValueOrNothing) {
    EXPECT_EQ(PropertyListReader::read(GetParam().input), GetParam().expected);
}

// Integers run from -9223372036854775808, the least signed 64-bit value, to 18446744073709551615,
// the greatest unsigned one; one step past either end is refused. Dates count seconds from the
// start of 2001 in UTC: 2024-02-29 12:30:15 is 8459 days and 45015 seconds later, 8459 * 86400 +
// 45015 = 730902615. In the data row AQID gives 1, 2, 3 and BA== gives 4 despite the white space
// between them, while AQI lacks its padding and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, XMLReading,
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
        ReadCase{"LineEndsBecomeLineFeeds", plist("<string>a\r\nb\rc</string>"), text("a\nb\nc")},
        ReadCase{"Integers",
                 plist("<array><integer>-5</integer><integer> 18446744073709551615 </integer>"
                       "<integer>-9223372036854775808</integer><integer>+7</integer></array>"),
                 list({PL::integer(std::int64_t{-5}), PL::integer(std::uint64_t{18446744073709551615u}),
                       PL::integer(std::numeric_limits<std::int64_t>::min()), PL::integer(std::int64_t{7})})},
        ReadCase{"Reals", plist("<array><real>1.5</real><real>-2e3</real><real>+0.25</real></array>"),
                 list({PL::real(1.5), PL::real(-2000), PL::real(0.25)})},
        ReadCase{"Booleans", plist("<array><true/><false/><true></true></array>"),
                 list({PL::boolean(true), PL::boolean(false), PL::boolean(true)})},
        ReadCase{"Dates", plist("<array><date>2001-01-01T00:00:00Z</date><date>2024-02-29T12:30:15Z</date></array>"),
                 list({PL::date(Date{0}), PL::date(Date{730902615})})},
        ReadCase{"DataWithWhitespace", plist("<data>\n\tAQID\n\tBA==\n</data>"), PL::data({1, 2, 3, 4})},
        ReadCase{"NoPrologAndTrailingComment", "<plist><array/></plist>\n<!-- end -->", list({})},
        ReadCase{"NoPlistRoot", "<?xml version=\"1.0\"?><array/>", std::nullopt},
        ReadCase{"InternalSubset", "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>",
                 std::nullopt},
        ReadCase{"UnknownEntity", plist("<string>&x;</string>"), std::nullopt},
        ReadCase{"BareAmpersand", plist("<string>a & b</string>"), std::nullopt},
        ReadCase{"NotAnInteger", plist("<integer>12a</integer>"), std::nullopt},
        ReadCase{"IntegerTooLarge", plist("<integer>18446744073709551616</integer>"), std::nullopt},
        ReadCase{"IntegerTooSmall", plist("<integer>-9223372036854775809</integer>"), std::nullopt},
        ReadCase{"EmptyInteger", plist("<integer/>"), std::nullopt},
        ReadCase{"HexInteger", plist("<integer>0x10</integer>"), std::nullopt},
        ReadCase{"NaN", plist("<real>nan</real>"), std::nullopt},
        ReadCase{"Infinity", plist("<real>inf</real>"), std::nullopt},
        ReadCase{"RealOutOfRange", plist("<real>1e999</real>"), std::nullopt},
        ReadCase{"NoSuchDay", plist("<date>2023-02-29T00:00:00Z</date>"), std::nullopt},
        ReadCase{"DateWithoutZone", plist("<date>2001-01-01 00:00:00</date>"), std::nullopt},
        ReadCase{"BadBase64", plist("<data>AQI</data>"), std::nullopt},
        ReadCase{"KeyWithoutValue", plist("<dict><key>a</key></dict>"), std::nullopt},
        ReadCase{"RepeatedKey", plist("<dict><key>a</key><string/><key>a</key><string/></dict>"), std::nullopt},
        ReadCase{"ValueWithoutKey", plist("<dict><string>a</string></dict>"), std::nullopt},
        ReadCase{"TextInAList", plist("<array>text</array>"), std::nullopt},
        ReadCase{"ElementInText", plist("<string>a<b/></string>"), std::nullopt},
        ReadCase{"MismatchedEndTag", plist("<string>a</integer>"), std::nullopt},
        ReadCase{"TwoValues", plist("<string>a</string><string>b</string>"), std::nullopt},
        ReadCase{"NoValue", "<plist></plist>", std::nullopt},
        ReadCase{"AttributesOnAValue", plist("<string x=\"1\">a</string>"), std::nullopt},
        ReadCase{"TextAfterTheRoot", "<plist><array/></plist> junk", std::nullopt},
        ReadCase{"TextInABoolean", plist("<true>x</true>"), std::nullopt},
        ReadCase{"UnknownElement", plist("<set/>"), std::nullopt},
        ReadCase{"UnterminatedComment", "<plist><!-- <array/></plist>", std::nullopt},
        ReadCase{"TooDeep",
                 "<plist>" +
                     [] {
                         // Start and end tags differ, so nested() cannot build this text. With 300
                         // of each, the elements are balanced and only their depth is left as a
                         // reason to refuse them.
                         std::string s;
                         for (int i = 0; i < 300; ++i) s += "<array>";
                         for (int i = 0; i < 300; ++i) s += "</array>";
                         return s;
                     }() +
                     "</plist>",
                 std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

} // namespace
} // namespace lorvo
