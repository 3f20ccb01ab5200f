// SPDX-License-Identifier: MIT
#include "engine/HIDUtilOutputParser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lorvo {
namespace {

using Entries = std::vector<HIDKeyMappingEntry>;

// Both values are text although they look like numbers: the tests expect the text form to give
// text back, while the XML case further down expects a real integer.
HIDKeyMappingEntry entry(const char* source, const char* destination) {
    return {{"HIDKeyboardModifierMappingSrc", PropertyList::text(source)},
            {"HIDKeyboardModifierMappingDst", PropertyList::text(destination)}};
}

// The text form over several lines, as the tool prints a list.
std::string listText(const Entries& entries) {
    // An empty list comes out as an opening bracket, a line break and a closing bracket, the same
    // shape as the EmptyList case.
    std::string out = "(\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += "        {\n";
        // The text is dereferenced without a check, so this helper suits entries whose values were
        // made with PropertyList::text.
        for (const auto& [key, value] : entries[i]) out += "        " + key + " = " + *value.asText() + ";\n";
        // A comma follows each dictionary except the last; listA therefore gets one comma and
        // listB none.
        out += i + 1 < entries.size() ? "    },\n" : "    }\n";
    }
    return out + ")";
}

// Both lists map source 30064771129, but to different destinations, so a test that picks the wrong
// row of a table cannot pass by accident.
const Entries listA = {entry("30064771129", "30064771181"), entry("30064771076", "30064771077")};
const Entries listB = {entry("30064771129", "30064771113")};

// Other cases write the same column names with single blanks between them, so the parser must not
// depend on this exact spacing.
constexpr const char* header = "RegistryID  Key            Value\n";

// Gives each value its own row with a hexadecimal identifier counting up from 100000a10, so the
// second row starts with 100000a11. A value of several lines keeps its line breaks, and its later
// lines become continuation lines without an identifier.
std::string rows(const std::vector<std::string>& values) {
    std::string out;
    std::uint64_t id = 0x100000a10;
    for (const std::string& value : values) {
        char prefix[64];
        // Even a 16-digit identifier makes 32 characters and a terminator, so the buffer of 64 is
        // large enough.
        std::snprintf(prefix, sizeof prefix, "%-11llx UserKeyMapping ", static_cast<unsigned long long>(id++));
        out += prefix + value + "\n";
    }
    return out;
}

std::string table(const std::vector<std::string>& values) { return header + rows(values); }

// An empty list and no value are different results here: the first means the output was read and
// holds no mapping, the second that it could not be read.
struct ParseCase {
    const char* name;
    std::string output;
    std::optional<Entries> expected;
};

// GoogleTest finds this function through the type's namespace and prints a case by its name;
// otherwise a failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class HIDUtilOutputParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HIDUtilOutputParsing, GivesTheEntriesOrNone) {
    EXPECT_EQ(parseHIDUtilOutput(GetParam().output), GetParam().expected);
}

// Outputs that hold one value and no table. A lone dictionary, a list with a plain word in it and
// a dictionary entry without its semicolon all give no value, and "(null)" has to match in exactly
// this case.
INSTANTIATE_TEST_SUITE_P(
    OneValue, HIDUtilOutputParsing,
    ::testing::Values(
        ParseCase{"Null", "(null)", Entries{}}, ParseCase{"NullWithLineBreak", "(null)\n", Entries{}},
        ParseCase{"NullWithUnicodeBlanks", "\xC2\xA0 (null)\xE2\x80\xA8\n", Entries{}},
        ParseCase{"List", listText(listA) + "\n", listA}, ParseCase{"EmptyList", "(\n)\n", Entries{}},
        ParseCase{"XML",
                  "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array><dict><key>k</key><integer>5</integer>"
                  "</dict></array></plist>\n",
                  Entries{{{"k", PropertyList::integer(std::int64_t{5})}}}},
        ParseCase{"Empty", "", std::nullopt}, ParseCase{"Blank", " \n\t\n", std::nullopt},
        ParseCase{"SingleDictionary", "{\n    a = b;\n}\n", std::nullopt},
        ParseCase{"ListOfWords", "(a, b)", std::nullopt}, ParseCase{"ListWithAWord", "({a = b;}, c)", std::nullopt},
        ParseCase{"OneWord", "nothing", std::nullopt},
        ParseCase{"Malformed", "(\n    {\n        a = b\n    }\n)", std::nullopt},
        ParseCase{"InvalidUTF8", "(\"\xC0\xAF\")", std::nullopt}, ParseCase{"NullInOtherCase", "(NULL)", std::nullopt}),
    [](const ::testing::TestParamInfo<ParseCase>& testInfo) { return testInfo.param.name; });

// The rows vote. In MajorityWins listB comes first but has one vote against two for listA; in a
// tie the earlier row wins. Empty rows have no vote, so a single listB beats three of them. One
// unreadable row spoils the whole table, even when another row reads well.
INSTANTIATE_TEST_SUITE_P(
    Table, HIDUtilOutputParsing,
    ::testing::Values(
        ParseCase{"EveryRowNull", table({"(null)", "(null)", "(null)"}), Entries{}},
        ParseCase{"HeaderOnly", "RegistryID  Key            Value\n", Entries{}},
        ParseCase{"MajorityWins", table({listText(listB), listText(listA), listText(listA)}), listA},
        ParseCase{"TieGoesToTheFirst", table({listText(listB), listText(listA)}), listB},
        ParseCase{"EmptyRowsDoNotCount", table({"(null)", "(\n)", listText(listB), "(null)"}), listB},
        ParseCase{"SingleLineValues", table({"({a = b;})", "({a = b;})", "({c = d;})"}),
                  Entries{{{"a", PropertyList::text("b")}}}},
        ParseCase{"BlankLinesBeforeTheFirstRow", std::string(header) + "\n   \n" + rows({"(null)"}), Entries{}},
        // Blanks that pad the end of a row do not hide "(null)".
        ParseCase{"PaddedNull", table({"(null)   ", listText(listA)}), listA},
        ParseCase{"LeadingBlanksAreTrimmedFirst", "\n  " + table({listText(listA)}), listA},
        ParseCase{"WordBeforeTheFirstRow", "RegistryID  Key  Value\nService  UserKeyMapping (null)\n", std::nullopt},
        ParseCase{"NonHexIdentifierBeforeTheFirstRow", "RegistryID Key Value\n10000zz UserKeyMapping (null)\n",
                  std::nullopt},
        ParseCase{"RowWithoutValueBeforeTheFirstRow", "RegistryID Key Value\n100000a10 UserKeyMapping\n", std::nullopt},
        // The second column may hold letters of several bytes.
        ParseCase{"SecondColumnWithAMultiByteLetter", "RegistryID Key Value\n100000a10 K\xDD\xAA (null)\n", Entries{}},
        ParseCase{"MultiByteLetterEndsARowWithoutValue",
                  "RegistryID Key Value\n100000a10 K\xDD\xAA \n100000a11 Key (null)\n", std::nullopt},
        ParseCase{"UnreadableRow", table({listText(listA), "(\n  {\n"}), std::nullopt},
        ParseCase{"RowThatIsNoList", table({"(null)", "{a = b;}"}), std::nullopt}),
    [](const ::testing::TestParamInfo<ParseCase>& testInfo) { return testInfo.param.name; });

TEST(HIDUtilOutputParser, ARowWithoutAValueContinuesThePreviousRow) {
    // The second line starts with a hexadecimal word but has no value, so it
    // belongs to the first row's text, where it makes the value unreadable.
    const std::string output = "RegistryID Key Value\n100000a10 UserKeyMapping (\nabc UserKeyMapping\n)\n";
    // The value becomes three lines with "abc UserKeyMapping" between the brackets, which is no
    // list of dictionaries.
    EXPECT_EQ(parseHIDUtilOutput(output), std::nullopt);
    // A continuation line that belongs to the value reads well.
    EXPECT_EQ(parseHIDUtilOutput("RegistryID Key Value\n100000a10 UserKeyMapping (\n  {abc = d;}\n)\n"),
              (Entries{{{"abc", PropertyList::text("d")}}}));
}

} // namespace
} // namespace lorvo
