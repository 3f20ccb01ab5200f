// SPDX-License-Identifier: MIT
#include "base/Json.h"
#include "base/UTF8.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace lorvo {
namespace {

// Exercises the writing, parsing and typed reading of JSON, with UTF-8 validity as a rule on both
// sides. Writer tests compare exact text. Parser tests check refusals, error positions and the
// depth limit, then feed generated documents to JsonText::parse and to nlohmann's parser and
// require the same value or the same error text. Reader tests walk a document through JsonReader
// and check the kind, path and wording of its errors. The helpers between the tests supply the
// value comparison, the reference reading and the documents.
TEST(JsonEncoder, WritesTheSharedFormByteForByte) {
    // Members are set out of order because the text must list keys in byte order: Upper comes
    // before empty, since U is 0x55 and e is 0x65. The empty object and array stay on one line
    // even in the indented form.
    Json value = Json::object();
    value["name"] = "Caf\xc3\xa9 / \xe2\x8c\x98 \"q\"\n\x01";
    // The lower-case d comes back as D, because uuidString formats the parsed bytes and does not
    // echo the text.
    value["id"] = UUID::parse("0000000d-0000-4000-8000-000000000000")->uuidString();
    value["list"] = Json::array({1, -2, 3.25});
    value["empty"] = Json::object();
    value["none"] = Json::array();
    value["Upper"] = true;
    value["nested"] = Json{{"b", nullptr}, {"a", Json::array({Json::object()})}};
    EXPECT_EQ(JsonText::encode(value), R"({
  "Upper": true,
  "empty": {},
  "id": "0000000D-0000-4000-8000-000000000000",
  "list": [
    1,
    -2,
    3.25
  ],
  "name": "Café / ⌘ \"q\"\n\u0001",
  "nested": {
    "a": [
      {}
    ],
    "b": null
  },
  "none": []
})");
    EXPECT_EQ(JsonText::encodeCompact(value),
              R"({"Upper":true,"empty":{},"id":"0000000D-0000-4000-8000-000000000000","list":[1,-2,3.25],)"
              R"("name":"Café / ⌘ \"q\"\n\u0001","nested":{"a":[{}],"b":null},"none":[]})");
}

TEST(JsonEncoder, WritesDoublesAsTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Negative zero is written as 0 and still passes the check below, since -0.0 == 0.0.
    // 788918400.0 is written without a decimal point, so it is read back as an integer that
    // get<double> converts.
    for (const Case& c : {Case{0.0, "0"}, Case{-0.0, "0"}, Case{788918400.0, "788918400"},
                          Case{788918400.125, "788918400.125"}, Case{0.1, "0.1"}, Case{1.0 / 3, "0.3333333333333333"},
                          Case{1e21, "1e+21"}, Case{1.5e-7, "1.5e-07"}, Case{-2.5, "-2.5"}}) {
        const auto text = JsonText::encodeCompact(Json(c.value));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(JsonText::parse(text).get<double>(), c.value);
    }
    // The smallest value is spelled as a subtraction because 9223372036854775808, before its minus
    // sign applies, does not fit in a signed 64-bit integer.
    EXPECT_EQ(JsonText::encodeCompact(Json(std::int64_t{-9223372036854775807 - 1})), "-9223372036854775808");
    EXPECT_EQ(JsonText::encodeCompact(Json(std::uint64_t{18446744073709551615ULL})), "18446744073709551615");
}

TEST(JsonEncoder, RefusesWhatJsonCannotHold) {
    EXPECT_THROW(JsonText::encode(Json(std::numeric_limits<double>::quiet_NaN())), EncodingError);
    EXPECT_THROW(JsonText::encode(Json(std::numeric_limits<double>::infinity())), EncodingError);
    // In order: a byte UTF-8 never uses, a sequence cut short, an overlong form, a surrogate, a
    // scalar past U+10FFFF and a stray continuation byte. Each is tried as a value and then as a
    // key, since either would end up in the text.
    for (const char* text : {"\xff", "\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"}) {
        EXPECT_THROW(JsonText::encode(Json(std::string(text))), EncodingError) << text;
        EXPECT_THROW(JsonText::encode(Json{{std::string(text), 1}}), EncodingError) << text;
    }
}

TEST(JsonEncoder, WritesPlaceholdersThroughTheirWriterAtTheirDepth) {
    const Json inner{{"b", Json::array({1, 2})}};
    // The binary values hold no bytes and only mark places. Their subtype tells the writer what to
    // put there: 0 stands for inner, 1 for true.
    const Json value{{"a", Json::array({Json::binary({}, 0), "x"})}, {"c", Json::binary({}, 1)}};
    std::vector<int> depths;
    const std::string text =
        JsonText::encode(value, [&](const Json::binary_t& placeholder, int depth, std::string& out) {
            // The depths are recorded in call order, so the test also pins the order in which
            // placeholders are met.
            depths.push_back(depth);
            std::string written = JsonText::encode(placeholder.subtype() == 0 ? inner : Json(true));
            // The inner text is encoded as if it stood at the top level, so its later lines need 2
            // * depth more spaces. The step skips the line break and the spaces just inserted: at
            // depth 2, a break at index 1 gets four spaces and the search goes on from index 6.
            for (std::size_t at = 0; (at = written.find('\n', at)) != std::string::npos; at += 1 + 2 * depth) {
                written.insert(at + 1, std::string(2 * depth, ' '));
            }
            out += written;
        });
    // The same document with the real values in place. Equal text shows that the indentation added
    // by the writer matches what encode does by itself.
    const Json expected{{"a", Json::array({inner, "x"})}, {"c", true}};
    EXPECT_EQ(text, JsonText::encode(expected));
    // The first placeholder lies in an array inside the object, two levels down; the second is a
    // direct member of the object, one level down.
    EXPECT_EQ(depths, (std::vector<int>{2, 1}));
    // Without a writer a binary value is no JSON.
    EXPECT_THROW(JsonText::encode(value), EncodingError);
}

TEST(JsonParse, RefusesTextThatIsNotOneJsonValue) {
    // 1e400 is well-formed as a number but too large for a double, so it is refused for its range
    // and not for its syntax. Two of the texts carry bytes that are not UTF-8, to test the error
    // text below.
    for (const char* text : {"", "{", "[1,]", "{\"a\":1} x", "\"\xff\"", "nul", "1e400", "{'a':1}", "\xc3(\xff"}) {
        try {
            JsonText::parse(text);
            ADD_FAILURE() << text;
        } catch (const DecodingError& error) {
            // The description is shown to people and written as JSON, so it
            // must stay text even when the input was not.
            EXPECT_NO_THROW(JsonText::encodeCompact(Json(error.description()))) << error.description();
        }
    }
    EXPECT_EQ(JsonText::parse(" {\"a\" : [1, 2]}\n")["a"][1], 2);
    EXPECT_EQ(JsonText::parse(R"("a\/b")").get<std::string>(), "a/b");
}

// Where reading stopped, as an editor counts it: lines and characters from 1.
TEST(JsonParse, TellsWhereTheTextStopsBeingJSON) {
    // An error at the end of the input is placed one past the last character, so nul gives column
    // 4. Columns count characters and not bytes: the x after Größe is the 11th character but the
    // 13th byte, as ö and ß take two bytes each. A line break starts a new line at column 1, even
    // when nothing follows it.
    const struct {
        const char* text;
        TextPosition position;
    } cases[] = {
        {"x", {1, 1}},           {"nul", {1, 4}},
        {"{\"a\":1} x", {1, 9}}, {"{\n  \"a\": 1,\n  ]", {3, 3}},
        {"{\n", {2, 1}},         {"[\"Größe\", x]", {1, 11}},
        {"\"\xff\"", {1, 2}},
    };
    for (const auto& c : cases) {
        try {
            JsonText::parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const DecodingError& error) {
            // The position may be absent, so it is tested before it is dereferenced.
            ASSERT_TRUE(error.position()) << c.text;
            EXPECT_EQ(*error.position(), c.position) << c.text;
        }
    }
}

TEST(JsonParse, RefusesNestingBeyondTheLimitButNotBracketsInText) {
    // The brackets are balanced, so the depth is the only reason to refuse this text. One level
    // less, below, must parse.
    const std::string deep =
        std::string(JsonText::maximumDepth + 1, '[') + std::string(JsonText::maximumDepth + 1, ']');
    EXPECT_THROW(JsonText::parse(deep), DecodingError);
    const std::string fine = std::string(JsonText::maximumDepth, '[') + std::string(JsonText::maximumDepth, ']');
    EXPECT_NO_THROW(JsonText::parse(fine));
    // Brackets inside a string open nothing. The escaped quote after them does not close the
    // string; the last one does.
    const std::string quoted = "\"" + std::string(1000, '[') + "\\\"\"";
    EXPECT_NO_THROW(JsonText::parse(quoted));
}

// Equal values of equal JSON types all the way down (nlohmann's own
// comparison takes 1 and 1.0, or -0.0 and 0.0, for equal).
bool sameValue(const Json& a, const Json& b) {
    // Equal sizes let the loops below step through b alongside a without a bound check of their
    // own.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        // Members are paired by position, so the same keys in a different order would count as a
        // difference.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (x.key() != y.key() || !sameValue(*x, *y)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_number_float()) {
        // The two zeros differ only in the sign bit, which a comparison of the stored bits sees.
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    }
    return a == b;
}

// What nlohmann's parser makes of `text`: its value, or the error text that
// JsonText::parse reports.
std::variant<Json, std::string> nlohmannReading(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        // The message from nlohmann's parser can quote raw input bytes, so invalid ones are
        // replaced here, after the same prefix that JsonText::parse is expected to use.
        return "The given data was not valid JSON: " + UTF8::replacingInvalid(error.what());
    }
}

void expectReadAsNlohmannReads(const std::string& text) {
    // The reference reading comes first, so that either outcome of JsonText::parse can be held
    // against it: a value must meet an equal value, and an error must meet the same error text.
    // The ASSERT lines keep std::get from being called on the wrong alternative. They return from
    // this helper only, so a caller's loop goes on to the next document.
    const auto expected = nlohmannReading(text);
    try {
        const Json value = JsonText::parse(text);
        ASSERT_TRUE(std::holds_alternative<Json>(expected)) << "accepted: " << text;
        EXPECT_TRUE(sameValue(value, std::get<Json>(expected))) << text;
    } catch (const DecodingError& error) {
        ASSERT_TRUE(std::holds_alternative<std::string>(expected)) << "refused: " << text;
        EXPECT_EQ(error.description(), std::get<std::string>(expected)) << text;
    }
}

// Small documents of every kind of token, then the same with one byte cut,
// changed or added, so that the quick reader meets both what it reads and
// what it must leave to nlohmann's parser.
std::vector<std::string> sampleDocuments() {
    // The numbers lie on both sides of the limits: 18446744073709551615 is the largest unsigned
    // 64-bit integer, and one more no longer fits; 1e400 overflows a double, while 5e-324 is the
    // smallest one above zero. Malformed atoms such as 01 and tru are mixed in, so that generated
    // documents are refused as well as accepted.
    const std::vector<std::string> atoms{"0",
                                         "-0",
                                         "7",
                                         "-12",
                                         "1.5",
                                         "-0.25",
                                         "1e3",
                                         "2E-2",
                                         "1.5e+300",
                                         "1e400",
                                         "-1e400",
                                         "1e-400",
                                         "5e-324",
                                         "9223372036854775807",
                                         "-9223372036854775808",
                                         "-9223372036854775809",
                                         "18446744073709551615",
                                         "18446744073709551616",
                                         "01",
                                         "-",
                                         "1.",
                                         ".5",
                                         "+1",
                                         "1e",
                                         "0x10",
                                         "true",
                                         "false",
                                         "null",
                                         "tru",
                                         "nulls",
                                         R"("")",
                                         R"("plain")",
                                         R"("a\"b\\c\/d")",
                                         R"("\b\f\n\r\t")",
                                         R"("\u00e9\u0000")",
                                         R"("\ud83d\ude00")",
                                         R"("\ud800")",
                                         R"("\udc00x")",
                                         R"("\x")",
                                         "\"caf\xc3\xa9 \xe2\x8c\x98\"",
                                         "\"\xf0\x9f\x98\x80\"",
                                         "\"\xff\"",
                                         "\"\xc0\x80\"",
                                         "\"\xed\xa0\x80\"",
                                         "\"tab\there\"",
                                         "\"\x7f\"",
                                         "\"line\nbreak\""};
    // Form feed and vertical tab are not white space in JSON, so picking one of them between
    // tokens spoils a document.
    const std::vector<std::string> blanks{"", " ", "\n  ", "\t", "\r\n", "\f", "\v"};
    // The seed is fixed so that a failing document turns up again when the test is run again.
    std::mt19937 random(20240611);
    // The list must not be empty, since the remainder is taken by its size.
    const auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    // A std::function, because the lambda has to call itself by name.
    std::function<std::string(int)> document = [&](int depth) -> std::string {
        // Kind 0 is an atom, 1 an array and 2 an object. Below depth 3 only atoms are made, which
        // ends the recursion: at most four containers lie inside each other, at depths 0 to 3.
        const unsigned kind = depth > 3 ? 0 : random() % 3;
        if (kind == 0) return pick(atoms);
        std::string text = kind == 1 ? "[" : "{";
        // From none to three entries, so empty containers occur too, at times with a blank between
        // their brackets.
        const unsigned count = random() % 4;
        for (unsigned i = 0; i < count; ++i) {
            if (i > 0) text += pick(blanks) + "," + pick(blanks);
            // Keys repeat now and then, and are not always in order.
            if (kind == 2) text += "\"" + std::string(1, static_cast<char>('a' + random() % 3)) + "\":";
            text += pick(blanks) + document(depth + 1);
        }
        return text + pick(blanks) + (kind == 1 ? "]" : "}");
    };
    // Cases the generator does not aim for. A byte order mark is skipped by nlohmann's parser at
    // the very start but not after a space. The texts with a NUL are given their length, because a
    // string made from the bare literal would end before it.
    std::vector<std::string> documents{"",
                                       " ",
                                       "\xef\xbb\xbf{}",
                                       " \xef\xbb\xbf{}",
                                       "{} {}",
                                       "[1] x",
                                       "[1,]",
                                       "{\"a\":1,}",
                                       "{\"a\" 1}",
                                       "{1:2}",
                                       "[\"a\":1]",
                                       std::string("\0", 1),
                                       std::string("[1]\0", 4)};
    // Mostly bytes that mean something in JSON, so that a change is likely to alter the structure
    // and not just a letter. 0xC3 opens a two-byte sequence and 0xFF is never valid, so UTF-8 gets
    // broken as well.
    const std::string bytes = "{}[],:\"\\ -0123456789.eEtfnu\xc3\xff\n";
    for (int i = 0; i < 1500; ++i) {
        std::string text = pick(blanks) + document(0) + pick(blanks);
        documents.push_back(text);
        // Without a byte to choose, the remainder by the text's size would divide by zero.
        if (text.empty()) continue;
        const std::size_t at = random() % text.size();
        // One byte is removed, replaced or inserted. Since at is below the size, an inserted byte
        // goes in front of an existing one and never at the very end.
        switch (random() % 3) {
        case 0: text.erase(at, 1); break;
        case 1: text[at] = bytes[random() % bytes.size()]; break;
        default: text.insert(at, 1, bytes[random() % bytes.size()]); break;
        }
        documents.push_back(text);
    }
    return documents;
}

TEST(JsonParse, ReadsEveryDocumentAsNlohmannsParserReadsIt) {
    for (const std::string& text : sampleDocuments()) expectReadAsNlohmannReads(text);
    // Nesting up to the depth limit.
    for (const int depth : {JsonText::maximumDepth - 1, JsonText::maximumDepth}) {
        // Arrays and then objects, one level short of the limit and exactly at it, so that an
        // off-by-one in the depth count shows for both kinds of container.
        expectReadAsNlohmannReads(std::string(depth, '[') + "1" + std::string(depth, ']'));
        std::string objects;
        for (int i = 0; i < depth; ++i) objects += "{\"k\":";
        expectReadAsNlohmannReads(objects + "null" + std::string(depth, '}'));
    }
}

// Runs read and hands back a copy of the error it throws, so that the caller can check its parts
// one by one. If nothing is thrown, the failure is recorded with ADD_FAILURE, because FAIL returns
// without a value and cannot be used here; the error returned then only satisfies the return type.
// Exceptions of other types pass through.
DecodingError decodingErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a decoding error";
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

TEST(JsonReader, ReportsTheKindAndPathOfTheFailingValue) {
    const Json document = JsonText::parse(R"({"layers":[{"name":5,"id":"nope","data":"!!","tap":null}],"n":1.5})");
    const JsonReader root(document);

    struct Case {
        std::function<void()> read;
        DecodingError::Kind kind;
        std::string path;
        std::string description;
    };
    // The lambdas only run in the loop below, so each failure is tied to its own case. A value of
    // the wrong type is reported at its own path, but a missing key at the object that lacks it:
    // layers[0] and not layers[0].missing. At the root the path is empty, and the text says "at
    // the top level" instead.
    const std::vector<Case> cases = {
        {[&] { root["layers"].element(0)["name"].string(); }, DecodingError::Kind::typeMismatch, "layers[0].name",
         "Expected a string at layers[0].name but found a number."},
        {[&] { root["layers"].element(0)["missing"]; }, DecodingError::Kind::keyNotFound, "layers[0]",
         "The key \"missing\" is missing at layers[0]."},
        {[&] { root["layers"].element(0)["tap"].string(); }, DecodingError::Kind::valueNotFound, "layers[0].tap",
         "Expected a string at layers[0].tap but found null."},
        {[&] { root["layers"].element(0)["id"].uuid(); }, DecodingError::Kind::dataCorrupted, "layers[0].id",
         "Invalid UUID text at layers[0].id: nope"},
        {[&] { root["layers"].element(0)["data"].bytes(); }, DecodingError::Kind::dataCorrupted, "layers[0].data",
         "The data at layers[0].data is not valid Base64."},
        {[&] { root["n"].int64(); }, DecodingError::Kind::dataCorrupted, "n",
         "The number at n does not fit in a 64-bit integer."},
        {[&] { root["layers"].stringMap([](const JsonReader& r) { return r.string(); }); },
         DecodingError::Kind::typeMismatch, "layers", "Expected an object at layers but found an array."},
        {[&] { root.element(0); }, DecodingError::Kind::typeMismatch, "",
         "Expected an array at the top level but found an object."},
        {[&] { root["layers"].element(0).corrupted("Unknown action type"); }, DecodingError::Kind::dataCorrupted,
         "layers[0]", "Unknown action type"},
    };
    for (const auto& c : cases) {
        const auto error = decodingErrorOf(c.read);
        EXPECT_EQ(error.kind(), c.kind) << c.description;
        EXPECT_EQ(error.path(), c.path);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_STREQ(error.what(), c.description.c_str());
    }
}

TEST(JsonReader, TreatsAbsentAndNullOptionalsAlike) {
    const Json document = JsonText::parse(R"({"a":null,"b":"x"})");
    const JsonReader root(document);
    EXPECT_FALSE(root.optional("a").has_value());
    EXPECT_FALSE(root.optional("z").has_value());
    // The key is present in the document, but with null as its value it does not count as
    // contained.
    EXPECT_FALSE(root.contains("a"));
    ASSERT_TRUE(root.optional("b").has_value());
    EXPECT_EQ(root.optional("b")->string(), "x");
}

TEST(JsonReader, ReadsIntegersOnlyWhenTheyFit) {
    const Json document =
        JsonText::parse(R"([200, 200.0, -5, 9223372036854775807, 9223372036854775808, 1e30, "7", true])");
    const JsonReader root(document);
    EXPECT_EQ(root.element(0).int64(), 200);
    // A number with a fraction part of zero is taken as an integer; 1.5 is refused in the test of
    // paths above.
    EXPECT_EQ(root.element(1).int64(), 200);
    EXPECT_EQ(root.element(2).int64(), -5);
    EXPECT_EQ(root.element(3).int64(), 9223372036854775807);
    // One more than the largest signed 64-bit value. 1e30 is whole but far too large, and the last
    // two elements are text and a boolean, which are not converted to numbers.
    EXPECT_THROW(root.element(4).int64(), DecodingError);
    EXPECT_THROW(root.element(5).int64(), DecodingError);
    EXPECT_THROW(root.element(6).int64(), DecodingError);
    EXPECT_THROW(root.element(7).int64(), DecodingError);
}

TEST(JsonUUIDMap, WritesAlternatingPairsAndReadsThemBack) {
    const UUID a = *UUID::parse("00000001-0000-4000-8000-000000000000");
    const UUID b = *UUID::parse("00000002-0000-4000-8000-000000000000");
    // The pairs are given with b first, yet a is written first, because std::map keeps its keys in
    // order.
    const std::map<UUID, int> map{{b, 2}, {a, 1}};
    const Json written = JsonValue::uuidMap(map, [](int v) { return Json(v); });
    EXPECT_EQ(JsonText::encodeCompact(written),
              R"(["00000001-0000-4000-8000-000000000000",1,"00000002-0000-4000-8000-000000000000",2])");
    const auto readBack = JsonReader(written).uuidMap([](const JsonReader& r) { return static_cast<int>(r.int64()); });
    EXPECT_EQ(readBack, map);
}

TEST(JsonUUIDMap, RefusesOddLengthsAndBadKeysAndLetsTheLaterPairWin) {
    const auto read = [](const char* text) {
        // The document is a local variable that outlives the call to uuidMap, so the reader has a
        // value to read until the map is built.
        const Json document = JsonText::parse(text);
        return JsonReader(document).uuidMap([](const JsonReader& r) { return static_cast<int>(r.int64()); });
    };
    // In order: a key without a value, a key that is no UUID, a key that is not even a string, and
    // an object where an array is expected.
    EXPECT_THROW(read(R"(["00000001-0000-4000-8000-000000000000"])"), DecodingError);
    EXPECT_THROW(read(R"(["not a uuid", 1])"), DecodingError);
    EXPECT_THROW(read(R"([1, 1])"), DecodingError);
    EXPECT_THROW(read(R"({})"), DecodingError);
    const auto map = read(R"(["00000001-0000-4000-8000-000000000000",1,"00000001-0000-4000-8000-000000000000",5])");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->second, 5);
}

TEST(JsonReader, RefusesTextThatIsNotUTF8SoThatItCanAlwaysBeWrittenAgain) {
    // Values built in memory are not checked by the parser.
    const Json value{{"name", std::string("caf\xe9")}, {"map", {{std::string("\xff"), 1}}}, {"fine", "caf\xc3\xa9"}};
    // In name, 0xE9 announces a three-byte sequence that never comes, so the value is a string by
    // type but not valid UTF-8. The error is therefore dataCorrupted and not typeMismatch.
    const JsonReader reader(value);
    EXPECT_EQ(reader["fine"].string(), "caf\xc3\xa9");
    try {
        reader["name"].string();
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.path(), "name");
    }
    // The value under the bad key is a plain 1 that reads without trouble, so it is the key that
    // is refused.
    EXPECT_THROW(reader["map"].stringMap([](const JsonReader& r) { return r.int64(); }), DecodingError);
}

TEST(JsonParse, KeepsItsErrorTextWritableWhenTheInputIsNotUTF8) {
    try {
        JsonText::parse("\"\xff\"");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_NO_THROW(JsonText::encode(Json(error.description())));
    }
}

TEST(UTF8, AcceptsWellFormedTextOnly) {
    for (const char* text : {"", "abc", "caf\xc3\xa9", "\xe2\x8c\x98", "\xf0\x9f\x98\x80"})
        EXPECT_TRUE(UTF8::isValid(text));
    // The same texts that JsonText::encode must refuse in RefusesWhatJsonCannotHold, so validity
    // means the same in both places.
    for (const char* text : {"\xff", "\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"}) {
        EXPECT_FALSE(UTF8::isValid(text)) << text;
    }
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape. The bad byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(UTF8::replacingInvalid("a\xff"
                                     "b"),
              "a\xef\xbf\xbd"
              "b");
}

} // namespace
} // namespace lorvo
