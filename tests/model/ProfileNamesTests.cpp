// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"

#include "model/ProfileNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lorvo {
namespace {

using Problem = ProfileNames::Problem;

// The count is of pieces, not bytes, so repeating a four-byte emoji 500 times gives 2000 bytes but
// 500 scalars.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The name is a std::string because some cases hold a NUL, which a C string would end at. An empty
// problem means the name is accepted.
struct NameCase {
    const char* label;
    std::string name;
    std::optional<Problem> problem;
};

// The cases pin both sides of each limit: 500 scalars pass and 501 fail, U+009F is refused and
// U+00A0 passes. The last case breaks both rules and expects controlCharacter, so that problem
// must win over the length. The NUL case passes its length, 11, by hand; without it the string
// would end after "Nav" and be accepted.
TEST(ProfileNames, CountScalarsAndRefuseControlCharacters) {
    const NameCase cases[] = {
        {"empty", "", std::nullopt},
        {"500 letters", repeated("a", 500), std::nullopt},
        {"501 letters", repeated("a", 501), Problem::tooLong},
        // Four bytes each: the limit counts scalars, not bytes.
        {"500 emoji", repeated("😀", 500), std::nullopt},
        {"501 emoji", repeated("😀", 501), Problem::tooLong},
        {"500 accented letters", repeated("é", 500), std::nullopt},
        {"NUL", std::string("Nav\0igation", 11), Problem::controlCharacter},
        {"escape", "Nav\x1B[31m", Problem::controlCharacter},
        {"tab", "Nav\tigation", Problem::controlCharacter},
        {"line feed", "Nav\n", Problem::controlCharacter},
        {"U+001F", "\x1F", Problem::controlCharacter},
        {"delete U+007F", "\x7F", Problem::controlCharacter},
        {"U+0080", "\xC2\x80", Problem::controlCharacter},
        {"U+009F", "\xC2\x9F", Problem::controlCharacter},
        {"no-break space U+00A0", "Nav\xC2\xA0one", std::nullopt},
        {"line separator U+2028", "Nav\xE2\x80\xA8", std::nullopt},
        {"too long and a control character", repeated("a", 600) + "\n", Problem::controlCharacter},
    };
    for (const NameCase& c : cases) EXPECT_EQ(ProfileNames::problem(c.name), c.problem) << c.label;
}

// The first entry of layerNames becomes the base layer, so the list must not be empty. An empty
// description means that validateNames must not throw.
struct ProfileNamesCase {
    const char* label;
    std::string profileName;
    std::vector<std::string> layerNames;
    std::optional<std::string> description;
};

// Names are checked in profile order: the profile's own name first, then the layers by position.
// Messages count layers from 1, so a bad layerNames[1] is reported as layer 2.
TEST(ProfileNames, ThrowTheFirstBrokenNameOfAProfileThatValidatesOtherwise) {
    const std::string tooLong = repeated("x", 501);
    const ProfileNamesCase cases[] = {
        {"fine", "Work", {"Base", "Navigation"}, std::nullopt},
        {"profile name too long", tooLong, {"Base", "Navigation"}, "The profile name is longer than 500 characters."},
        {"profile name with NUL", std::string("W\0rk", 4), {"Base"}, "The profile name contains a control character."},
        {"second layer too long", "Work", {"Base", tooLong}, "The name of layer 2 is longer than 500 characters."},
        {"base layer with escape",
         "Work",
         {"Base\x1B", "Navigation"},
         "The name of layer 1 contains a control character."},
        {"the profile name before the layers",
         tooLong,
         {"Base\n", tooLong},
         "The profile name is longer than 500 characters."},
    };
    for (const ProfileNamesCase& c : cases) {
        Profile profile = test::profileWith({test::baseLayer(c.layerNames[0])});
        profile.name = c.profileName;
        // The index doubles as the layer's number, which keeps the identifiers distinct;
        // duplicates would make validate() throw for a reason unrelated to names.
        for (std::size_t i = 1; i < c.layerNames.size(); ++i)
            profile.layers.push_back(test::triggeredLayer(c.layerNames[i], int(i), TriggerKey::capsLock()));
        // Stored profiles with such names stay valid: only data from outside is held to the names.
        EXPECT_NO_THROW(profile.validate()) << c.label;
        // This stays empty when validateNames returns normally, so one comparison after the try
        // block covers both the accepted and the refused names.
        std::optional<std::string> description;
        try {
            profile.validateNames();
        } catch (const ProfileError& error) {
            description = error.description();
            EXPECT_EQ(error.recoverySuggestion(),
                      "Use a profile exported by Lorvo, or fix the unsupported value and try again.");
        }
        EXPECT_EQ(description, c.description) << c.label;
    }
}

// With char32_t text one element is one scalar, so caret is a plain index that lies between 0 and
// the text's length.
struct EditCase {
    const char* label;
    std::u32string text;
    std::size_t caret;
    std::u32string expected;
    std::size_t expectedCaret;
};

// What goes over the limit is taken from just before the caret, so new input gives way and the
// text after it survives. For "a", "xyz" and 498 letters with the caret at 4, the length is 502:
// "y" and "z" go, and the caret moves back to 2. A dropped control character before the caret also
// moves it back by one.
TEST(ProfileNames, FitAFieldEditAtTheCaret) {
    const std::u32string full(500, U'a');
    const std::u32string almost(498, U'a');
    const EditCase cases[] = {
        {"within the limit", U"Work", 4, U"Work", 4},
        {"a key typed at the end of a full field", full + U"b", 501, full, 500},
        {"a key typed in the middle of a full field", U"aab" + std::u32string(498, U'a'), 3, full, 2},
        {"a paste keeps what fits", almost + U"xyzw", 502, almost + U"xy", 500},
        {"a paste in the middle keeps what fits", U"a" + std::u32string(U"xyz") + std::u32string(498, U'a'), 4,
         U"ax" + std::u32string(498, U'a'), 2},
        {"control characters are dropped", U"Wo\nr\tk\x7F", 7, U"Work", 4},
        {"a control character before the caret moves it", U"\x1BWork", 3, U"Work", 2},
        {"a field already too long is cut at the end", std::u32string(600, U'a') + U"b", 601, full, 500},
    };
    for (const EditCase& c : cases) {
        const ProfileNames::FieldEdit fitted = ProfileNames::fitted(ProfileNames::FieldEdit{c.text, c.caret});
        EXPECT_EQ(fitted.text, c.expected) << c.label;
        EXPECT_EQ(fitted.caret, c.expectedCaret) << c.label;
    }
}

// The string overload has no caret and cuts at the end. The length 8 counts bytes, the NUL and
// both bytes of U+0085 included, and that two-byte character must vanish as a whole. The last line
// ties the two functions together: whatever fitted returns here, problem must accept.
TEST(ProfileNames, FitANameAsARenameKeepsIt) {
    EXPECT_EQ(ProfileNames::fitted("Work"), "Work");
    EXPECT_EQ(ProfileNames::fitted(repeated("é", 501)), repeated("é", 500));
    EXPECT_EQ(ProfileNames::fitted(std::string("W\0o\x1Brk\xC2\x85", 8)), "Work");
    EXPECT_FALSE(ProfileNames::problem(ProfileNames::fitted(repeated("😀\n", 700))));
}

} // namespace
} // namespace lorvo
