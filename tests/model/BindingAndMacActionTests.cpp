// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"
#include "model/KeyBinding.h"
#include "model/MacAction.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace lorvo {
namespace {

using test::decode;
using test::decodingError;

// The order of the stored modifiers does not affect the text: Shift then Command, with or without
// a second Shift, gives the same symbols with Command first. Key names are looked up without
// regard to case, so "LeftArrow" also shows the arrow. A name with no display form, such as
// "nothing", is shown as it is written.
TEST(KeyBinding, ShowsEachModifierOnceInCaseOrderThenTheKey) {
    struct Case {
        KeyBinding binding;
        const char* text;
    };
    const Case cases[] = {
        {{"leftArrow", {Modifier::shift, Modifier::command}}, "⌘⇧←"},
        {{"leftArrow", {Modifier::shift, Modifier::command, Modifier::shift}}, "⌘⇧←"},
        {{"LeftArrow", {}}, "←"},
        {{"a", {Modifier::function}}, "fnA"},
        {{"a", {Modifier::function, Modifier::control, Modifier::option}}, "⌥⌃fnA"},
        {{"nothing", {Modifier::command}}, "⌘nothing"},
        {{"capsLock", {}}, "capsLock"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.binding.displayText(), c.text);
}

// Equality is stricter than the display text. Two bindings with their modifiers swapped, or with
// the key spelled in another case, look the same on screen but are different values, so neither
// can stand in for the other as a key in a set.
TEST(KeyBinding, ComparesKeyTextAndModifierOrderExactly) {
    const KeyBinding a{"leftArrow", {Modifier::command, Modifier::shift}};
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ(a, (KeyBinding{"leftArrow", {Modifier::command, Modifier::shift}}));
    EXPECT_NE(a, (KeyBinding{"leftArrow", {Modifier::shift, Modifier::command}}));
    EXPECT_NE(a, (KeyBinding{"LeftArrow", {Modifier::command, Modifier::shift}}));
    const std::unordered_set<KeyBinding> set{a, a, KeyBinding{"a", {}}};
    EXPECT_EQ(set.size(), 2u);
}

// Absent, null and empty modifiers all read as none, and none is written by leaving the field out.
// A binding saved again may therefore be shorter than its input, but reads back as the same value.
TEST(KeyBinding, ReadsAndWritesItsJsonForm) {
    struct Case {
        const char* input;
        KeyBinding binding;
        const char* written;
    };
    const Case cases[] = {
        {R"({"key":"a"})", {"a", {}}, R"({"key":"a"})"},
        {R"({"key":"a","modifiers":null})", {"a", {}}, R"({"key":"a"})"},
        {R"({"key":"a","modifiers":[]})", {"a", {}}, R"({"key":"a"})"},
        {R"({"modifiers":["command","shift"],"key":"leftArrow","other":1})",
         {"leftArrow", {Modifier::command, Modifier::shift}},
         R"({"key":"leftArrow","modifiers":["command","shift"]})"},
    };
    for (const auto& c : cases) test::expectReadsAndWrites(c.input, c.binding, c.written);
    // In turn these have an unknown modifier name, a modifier in the wrong case, no key, a null
    // key, a numeric key, a modifier that is not in a list, and a plain string where an object is
    // needed.
    for (const char* bad :
         {R"({"modifiers":["cmd"],"key":"a"})", R"({"key":"a","modifiers":["Command"]})", R"({"modifiers":[]})",
          R"({"key":null})", R"({"key":1})", R"({"key":"a","modifiers":"shift"})", R"("a")"}) {
        EXPECT_THROW(decode<KeyBinding>(bad), DecodingError) << bad;
    }
    EXPECT_EQ(decodingError<KeyBinding>(R"({"modifiers":[]})").kind(), DecodingError::Kind::keyNotFound);
    const auto invalid = decodingError<KeyBinding>(R"({"key":"a","modifiers":["shift","cmd"]})");
    EXPECT_EQ(invalid.kind(), DecodingError::Kind::dataCorrupted);
    // The message must point at the faulty element. "shift" at index 0 is valid and "cmd" at index
    // 1 is not, so the text has to contain modifiers[1].
    EXPECT_NE(invalid.description().find("modifiers[1]"), std::string::npos) << invalid.description();
}

// Takes the id and name first so that the rarely needed local identifier can be left out. The
// struct itself starts with localID, so the order here differs from its braces.
NamedActionTarget named(std::string id, std::string name, std::optional<UUID> localID = std::nullopt) {
    return NamedActionTarget{localID, std::move(id), std::move(name)};
}

// An application needs both an id and a name. A file needs a name and at least one way to find it,
// either bookmark bytes or a local identifier. A shortcut needs a name and an id in UUID form, in
// either case, so its name cannot serve as its id.
TEST(MacAction, IsCompleteOnlyWhenItCanBeRun) {
    const UUID local = test::id(7);
    struct Case {
        MacAction action;
        bool complete;
    };
    // For addresses, the scheme must be http or https in any case, followed by two slashes and a
    // host that is not empty. User details, a bracketed IPv6 host, a numeric port and valid
    // percent escapes are accepted. A space, a port such as 80a or an escape such as %zz makes the
    // action incomplete.
    const Case cases[] = {
        {MacAction::application(named("com.apple.mail", "Mail")), true},
        {MacAction::application(named("", "Mail")), false},
        {MacAction::application(named("com.apple.mail", "")), false},
        {MacAction::file(FileActionTarget{std::nullopt, Bytes{1, 2}, "Notes"}), true},
        {MacAction::file(FileActionTarget{local, Bytes{}, "Notes"}), true},
        {MacAction::file(FileActionTarget{std::nullopt, Bytes{}, "Notes"}), false},
        {MacAction::file(FileActionTarget{local, Bytes{1}, ""}), false},
        {MacAction::url("https://example.com"), true},
        {MacAction::url("HTTPS://example.com/a/b?c=d#e"), true},
        {MacAction::url("http://user:pw@example.com:8080/path"), true},
        {MacAction::url("http://[::1]:80/"), true},
        {MacAction::url("https://example.com/%20x"), true},
        {MacAction::url("mailto:someone@example.com"), false},
        {MacAction::url("file:///Users/me"), false},
        {MacAction::url("http://"), false},
        {MacAction::url("http:///path"), false},
        {MacAction::url("https:example.com"), false},
        {MacAction::url("example.com"), false},
        {MacAction::url("https://exa mple.com"), false},
        {MacAction::url("https://example.com:80a"), false},
        {MacAction::url("https://example.com/%zz"), false},
        {MacAction::url(""), false},
        {MacAction::shortcut(named("8A3E2B52-1C4D-4E5F-9A6B-7C8D9E0F1A2B", "Focus")), true},
        {MacAction::shortcut(named("8a3e2b52-1c4d-4e5f-9a6b-7c8d9e0f1a2b", "Focus", local)), true},
        {MacAction::shortcut(named("Focus", "Focus")), false},
        {MacAction::shortcut(named("8A3E2B52-1C4D-4E5F-9A6B-7C8D9E0F1A2B", "")), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.action.isComplete(), c.complete) << c.action.title();
}

// Shortcuts are run and everything else is opened, and an address has no name, so it is shown
// whole. A title does not depend on the action being complete: the shortcut here has the id "x",
// which isComplete() would refuse.
TEST(MacAction, HasTitles) {
    EXPECT_EQ(MacAction::shortcut(named("x", "Focus")).title(), "Run Focus");
    EXPECT_EQ(MacAction::application(named("com.apple.mail", "Mail")).title(), "Open Mail");
    EXPECT_EQ(MacAction::file(FileActionTarget{std::nullopt, {}, "Notes"}).title(), "Open Notes");
    EXPECT_EQ(MacAction::url("https://example.com/a").title(), "Open https://example.com/a");
}

// A null localID is read as absent and then left out, while a lower-case one is written in upper
// case. The bookmark is Base64, so "AQID" stands for the bytes 1, 2 and 3. An empty bookmark is
// still written as an empty string, because the reader requires that field. Unknown fields beside
// the case name are dropped.
TEST(MacAction, ReadsAndWritesOneCaseWithItsPayloadUnderUnderscoreZero) {
    struct Case {
        const char* input;
        MacAction action;
        const char* written;
    };
    const Case cases[] = {
        {R"({"application":{"_0":{"id":"com.apple.mail","name":"Mail","localID":null}}})",
         MacAction::application(named("com.apple.mail", "Mail")),
         R"({"application":{"_0":{"id":"com.apple.mail","name":"Mail"}}})"},
        {R"({"shortcut":{"_0":{"id":"S","name":"Focus","localID":"0000000d-0000-4000-8000-000000000000"}}})",
         MacAction::shortcut(named("S", "Focus", test::id(13))),
         R"({"shortcut":{"_0":{"id":"S","localID":"0000000D-0000-4000-8000-000000000000","name":"Focus"}}})"},
        {R"({"file":{"_0":{"bookmark":"AQID","name":"Notes"}}})",
         MacAction::file(FileActionTarget{std::nullopt, Bytes{1, 2, 3}, "Notes"}),
         R"({"file":{"_0":{"bookmark":"AQID","name":"Notes"}}})"},
        {R"({"file":{"_0":{"bookmark":"","name":"Notes","localID":"0000000D-0000-4000-8000-000000000000"}}})",
         MacAction::file(FileActionTarget{test::id(13), Bytes{}, "Notes"}),
         R"({"file":{"_0":{"bookmark":"","localID":"0000000D-0000-4000-8000-000000000000","name":"Notes"}}})"},
        {R"({"url":{"_0":"https://example.com/a/b"},"extra":true})", MacAction::url("https://example.com/a/b"),
         R"({"url":{"_0":"https://example.com/a/b"}})"},
    };
    for (const auto& c : cases) test::expectReadsAndWrites(c.input, c.action, c.written);
}

TEST(MacAction, RefusesMalformedObjects) {
    // Exactly one known case name must be present. The first input has two and the other two have
    // none, since "other" does not count; that is also why an unknown field next to a valid case
    // does no harm.
    for (const char* input :
         {R"({"application":{"_0":{"id":"a","name":"A"}},"url":{"_0":"https://a.b"}})", R"({})", R"({"other":1})"}) {
        const auto error = decodingError<MacAction>(input);
        EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.") << input;
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
    // These have a problem in the payload or in the outer type. Only the refusal is checked, so
    // the kind and text of the error may differ from one input to the next.
    for (const char* input : {
             R"({"url":"https://a.b"})",                                      // no "_0" wrapper
             R"({"url":{"_0":1}})",                                           // wrong payload type
             R"({"url":{"value":"https://a.b"}})",                            // missing "_0"
             R"({"application":{"_0":{"name":"A"}}})",                        // missing id
             R"({"file":{"_0":{"bookmark":"not base64!","name":"A"}}})",      // bad Base64
             R"({"file":{"_0":{"name":"A"}}})",                               // missing bookmark
             R"({"shortcut":{"_0":{"id":"a","name":"A","localID":"nope"}}})", // bad UUID
             R"({"url":null})",
             R"([])",
         }) {
        EXPECT_THROW(decode<MacAction>(input), DecodingError) << input;
    }
}

// The two values are built separately, so equality and hash must come from the content, including
// the bookmark bytes, and not from shared storage.
TEST(MacAction, EqualActionsHashAlike) {
    const auto a = MacAction::file(FileActionTarget{test::id(1), Bytes{1, 2}, "N"});
    const auto b = MacAction::file(FileActionTarget{test::id(1), Bytes{1, 2}, "N"});
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MacAction>{}(a), std::hash<MacAction>{}(b));
    // Dropping only the local identifier is enough to make a different action.
    EXPECT_NE(a, MacAction::file(FileActionTarget{std::nullopt, Bytes{1, 2}, "N"}));
    // The payloads are identical here, so only the kind of action tells the two apart.
    EXPECT_NE(MacAction::application(named("a", "A")), MacAction::shortcut(named("a", "A")));
}

} // namespace
} // namespace lorvo
