// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"
#include "model/Action.h"
#include "model/LayerMapping.h"
#include "model/LayerTarget.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace lorvo {
namespace {

using test::decode;
using test::decodingError;

// The word "current" must match exactly, while an identifier may be written in either case and is
// always written back in upper case. The lower-case text ending its first group in 0d is id 13,
// since hexadecimal D is 13.
TEST(LayerTarget, IsCurrentOrAnUpperCaseIdentifier) {
    EXPECT_EQ(decode<LayerTarget>(R"("current")"), LayerTarget::current());
    const auto lower = decode<LayerTarget>(R"("0000000d-0000-4000-8000-000000000000")");
    ASSERT_NE(lower.layerID(), nullptr);
    EXPECT_EQ(*lower.layerID(), test::id(13));
    EXPECT_EQ(lower.toJson(), Json("0000000D-0000-4000-8000-000000000000"));
    EXPECT_EQ(LayerTarget::current().toJson(), Json("current"));
    // One text differs from "current" only in its capital, one is empty, and the last is an
    // identifier with eleven digits instead of twelve in its final group. Each must come back
    // unchanged in the message.
    for (const char* text : {"Current", "", "0000000D-0000-4000-8000-00000000000"}) {
        // Encoding the text as JSON adds the quotes, so the decoder sees a string and fails on its
        // content and not on its type.
        const auto error = decodingError<LayerTarget>(JsonText::encodeCompact(Json(text)));
        EXPECT_EQ(error.description(), std::string("Invalid layer target: ") + text);
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
    EXPECT_THROW(decode<LayerTarget>("1"), DecodingError);
}

// An object that reads as a key binding is a sendKey action whatever its "type" says, so the
// second row gives key "a" and drops toggleLayer. The long form with "type" and "binding" is
// accepted too but written back in the short form. A missing or null target means the current
// layer, and the target is then written out.
TEST(Action, ReadsABindingFirstThenByType) {
    const KeyBinding a{"a", {}};
    struct Case {
        const char* input;
        Action action;
        const char* written;
    };
    const Case cases[] = {
        {R"({"key":"a"})", Action::sendKey(a), R"({"key":"a"})"},
        {R"({"key":"a","type":"toggleLayer"})", Action::sendKey(a), R"({"key":"a"})"},
        {R"({"type":"sendKey","binding":{"key":"a"}})", Action::sendKey(a), R"({"key":"a"})"},
        {R"({"type":"toggleLayer"})", Action::toggleLayer(LayerTarget::current()),
         R"({"type":"toggleLayer","target":"current"})"},
        {R"({"type":"toggleLayer","target":null})", Action::toggleLayer(LayerTarget::current()),
         R"({"type":"toggleLayer","target":"current"})"},
        {R"({"type":"oneShotLayer","target":"00000001-0000-4000-8000-000000000000"})",
         Action::oneShotLayer(LayerTarget::layer(test::id(1))),
         R"({"type":"oneShotLayer","target":"00000001-0000-4000-8000-000000000000"})"},
        {R"({"type":"macAction","destination":{"url":{"_0":"https://a.b/c"}}})",
         Action::macAction(MacAction::url("https://a.b/c")),
         R"({"type":"macAction","destination":{"url":{"_0":"https://a.b/c"}}})"},
    };
    for (const auto& c : cases) test::expectReadsAndWrites(c.input, c.action, c.written);
}

// Reading tries the binding first and goes on to "type" if that fails, so an error inside a
// binding is lost. An object with a valid key but a bad modifier is therefore reported as lacking
// "type", which can surprise someone looking for the cause.
TEST(Action, ReportsTheTypeOnceTheBindingAttemptFails) {
    struct Case {
        const char* input;
        DecodingError::Kind kind;
        const char* description; // exact when given
        // The path names the field whose value is wrong. For a missing field it is the path of the
        // object that should hold it, which is empty here because that object is the outermost
        // one.
        const char* path;
    };
    const Case cases[] = {
        // The invalid modifier is not what is reported: the missing "type" is.
        {R"({"key":"a","modifiers":["bogus"]})", DecodingError::Kind::keyNotFound, nullptr, ""},
        {R"({"type":"toggle"})", DecodingError::Kind::dataCorrupted, "Unknown action type", "type"},
        {R"({"type":"transparent"})", DecodingError::Kind::dataCorrupted, "Unknown action type", "type"},
        {R"({"type":"toggleLayer","target":"Current"})", DecodingError::Kind::dataCorrupted,
         "Invalid layer target: Current", "target"},
        {R"({"type":"sendKey"})", DecodingError::Kind::keyNotFound, nullptr, ""},
        {R"({"type":"macAction"})", DecodingError::Kind::keyNotFound, nullptr, ""},
        {R"({"type":1})", DecodingError::Kind::typeMismatch, nullptr, "type"},
        {R"({"type":null})", DecodingError::Kind::valueNotFound, nullptr, "type"},
        {R"("a")", DecodingError::Kind::typeMismatch, nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto error = decodingError<Action>(c.input);
        EXPECT_EQ(error.kind(), c.kind) << c.input;
        // A null description means that the case does not fix the text; it must be skipped, since
        // a string may not be compared with a null pointer.
        if (c.description) {
            EXPECT_EQ(error.description(), c.description) << c.input;
        }
        EXPECT_EQ(error.path(), c.path) << c.input;
    }
}

// The map holds only id 1 to id 11. The current-layer target and the key binding have no
// identifier to look up, and id 2 is not in the map, so these three come back as they were. Both
// layer actions keep their own kind when their target changes.
TEST(Action, ReplacesOnlyListedLayerTargets) {
    const std::map<UUID, UUID> replacements{{test::id(1), test::id(11)}};
    const struct {
        Action action;
        Action expected;
    } cases[] = {
        {Action::toggleLayer(LayerTarget::current()), Action::toggleLayer(LayerTarget::current())},
        {Action::oneShotLayer(LayerTarget::layer(test::id(1))), Action::oneShotLayer(LayerTarget::layer(test::id(11)))},
        {Action::toggleLayer(LayerTarget::layer(test::id(1))), Action::toggleLayer(LayerTarget::layer(test::id(11)))},
        {Action::toggleLayer(LayerTarget::layer(test::id(2))), Action::toggleLayer(LayerTarget::layer(test::id(2)))},
        {Action::sendKey(KeyBinding{"a", {}}), Action::sendKey(KeyBinding{"a", {}})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.action.replacingLayerTargets(replacements), c.expected);
}

TEST(Action, CasesDifferAndEqualValuesHashAlike) {
    const auto target = LayerTarget::layer(test::id(1));
    // The same target under two kinds of action must not compare equal, or a set would merge a
    // toggle with a one-shot.
    EXPECT_NE(Action::toggleLayer(target), Action::oneShotLayer(target));
    EXPECT_NE(Action::toggleLayer(target), Action::toggleLayer(LayerTarget::current()));
    const std::unordered_set<Action> set{Action::toggleLayer(target), Action::toggleLayer(target),
                                         Action::oneShotLayer(target), Action::sendKey(KeyBinding{"a", {}})};
    // Four actions go in and two of them are equal, so three remain. This holds only if equal
    // actions also have equal hashes.
    EXPECT_EQ(set.size(), 3u);
    const std::unordered_set<LayerMapping> mappings{LayerMapping::transparent(), LayerMapping::blocked(),
                                                    LayerMapping::blocked(), test::sendKey("a")};
    EXPECT_EQ(mappings.size(), 3u);
}

// "transparent" and "blocked" belong to the mapping alone, and Action itself refuses them as
// unknown types. Anything else is read as an action, with the binding still coming first: key "a"
// with type "blocked" is a key press and not a block. Fields that are not known are ignored and
// not written back.
TEST(LayerMapping, ReadsTransparentBlockedOrAnAction) {
    struct Case {
        const char* input;
        LayerMapping mapping;
        const char* written;
    };
    const Case cases[] = {
        {R"({"type":"blocked"})", LayerMapping::blocked(), R"({"type":"blocked"})"},
        {R"({"type":"transparent","other":[1]})", LayerMapping::transparent(), R"({"type":"transparent"})"},
        {R"({"key":"a","type":"blocked"})", test::sendKey("a"), R"({"key":"a"})"},
        {R"({"type":"toggleLayer"})", LayerMapping::action(Action::toggleLayer(LayerTarget::current())),
         R"({"target":"current","type":"toggleLayer"})"},
    };
    for (const auto& c : cases) test::expectReadsAndWrites(c.input, c.mapping, c.written);
    // Type names are case-sensitive. "Blocked" is not the mapping's own word, so it falls through
    // to the action reader, whose message appears here.
    EXPECT_EQ(decodingError<LayerMapping>(R"({"type":"Blocked"})").description(), "Unknown action type");
    EXPECT_EQ(decodingError<LayerMapping>(R"({})").kind(), DecodingError::Kind::keyNotFound);
}

} // namespace
} // namespace lorvo
