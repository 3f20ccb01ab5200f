// SPDX-License-Identifier: MIT
#include "model/KeyCatalog.h"

#include <gtest/gtest.h>

#include <set>

namespace lorvo {
namespace {

using Group = KeyCatalog::Group;

// Pins the key table: how many keys it holds, how they are grouped, and what names, codes, labels,
// titles and implicit flags it gives for chosen keys. Two lists are told apart throughout. The
// main one has 82 keys, and the full one has the ten modifier keys after them. The tests expect
// key, code and label to answer from the main list alone, while anyKey also finds the modifiers.
TEST(KeyCatalog, HasEightyTwoKeysInSevenGroupsThenTheTenModifierKeys) {
    ASSERT_EQ(KeyCatalog::keys().size(), 82u);
    ASSERT_EQ(KeyCatalog::allKeys().size(), 92u);
    // A set drops duplicates, so reaching 82 entries in both shows that no code and no name occurs
    // twice.
    std::set<std::uint16_t> codes;
    std::set<std::string_view> names;
    for (const auto& key : KeyCatalog::keys()) {
        EXPECT_NE(key.group, Group::modifiers) << key.name;
        codes.insert(key.code);
        names.insert(key.name);
    }
    EXPECT_EQ(codes.size(), 82u);
    EXPECT_EQ(names.size(), 82u);

    // The first seven sizes add up to the whole main list: 26 + 10 + 8 + 7 + 15 + 11 + 5 = 82.
    // Modifiers count 0 because keys(group) does not draw on the ten extra entries.
    const std::pair<Group, std::size_t> sizes[] = {
        {Group::letters, 26},  {Group::numbers, 10},     {Group::navigation, 8},    {Group::editing, 7},
        {Group::function, 15}, {Group::punctuation, 11}, {Group::international, 5}, {Group::modifiers, 0}};
    for (const auto& [group, size] : sizes) EXPECT_EQ(KeyCatalog::keys(group).size(), size) << rawValue(group);

    const auto navigation = KeyCatalog::keys(Group::navigation);
    EXPECT_EQ(navigation.front().name, "leftArrow");
    EXPECT_EQ(navigation.back().name, "pageDown");

    const char* modifiers[] = {"capsLock",  "function",     "leftCommand", "leftOption",   "leftControl",
                               "leftShift", "rightCommand", "rightOption", "rightControl", "rightShift"};
    const std::uint16_t modifierCodes[] = {57, 63, 55, 58, 59, 56, 54, 61, 62, 60};
    for (std::size_t i = 0; i < 10; ++i) {
        // Index 82 is the first entry after the main list, so i = 0 is capsLock with code 57 and i
        // = 9 is rightShift with code 60. The size assertion at the top ends the test before this
        // could read past the end.
        const auto& key = KeyCatalog::allKeys()[82 + i];
        EXPECT_EQ(key.name, modifiers[i]);
        EXPECT_EQ(key.code, modifierCodes[i]);
        EXPECT_EQ(key.group, Group::modifiers);
    }
}

TEST(KeyCatalog, SpotChecksOfTheTable) {
    struct Case {
        const char* name;
        std::uint16_t code;
        const char* label;
        Group group;
    };
    const Case cases[] = {
        {"a", 0, "A", Group::letters},
        {"z", 6, "Z", Group::letters},
        {"0", 29, "0", Group::numbers},
        {"9", 25, "9", Group::numbers},
        {"home", 115, "↖", Group::navigation},
        {"forwardDelete", 117, "⌦", Group::editing},
        {"space", 49, "␣", Group::editing},
        {"f1", 122, "F1", Group::function},
        {"f12", 111, "F12", Group::function},
        {"f17", 64, "F17", Group::function},
        {"f19", 80, "F19", Group::function},
        {"backslash", 42, "\\", Group::punctuation},
        {"grave", 50, "`", Group::punctuation},
        {"isoSection", 10, "§", Group::international},
        {"jisEisu", 102, "英数", Group::international},
        {"jisKana", 104, "かな", Group::international},
    };
    for (const auto& c : cases) {
        const auto* key = KeyCatalog::key(c.name);
        ASSERT_NE(key, nullptr) << c.name;
        // Comparing whole keys checks code, name, label and group at once.
        EXPECT_EQ(*key, (KeyCatalog::Key{c.code, c.name, c.label, c.group}));
    }
}

TEST(KeyCatalog, NameLookupsIgnoreLetterCaseAndFindOnlyTheirKeys) {
    for (const char* name : {"leftArrow", "leftarrow", "LEFTARROW", "LeFtArRoW"}) {
        EXPECT_EQ(KeyCatalog::code(name), 123) << name;
        ASSERT_NE(KeyCatalog::key(name), nullptr);
        EXPECT_EQ(KeyCatalog::key(name)->name, "leftArrow");
    }
    // The modifier names and "f13" are not in the main list. The others show that a name must
    // match in full: neither a prefix, a longer name nor surrounding spaces find a key.
    for (const char* name : {"capsLock", "leftShift", "function", "", "left", "leftArrowX", "f13", " a", "a "}) {
        EXPECT_EQ(KeyCatalog::key(name), nullptr) << name;
        // A missing name gives an empty optional and not 0, because 0 is a real code, that of "a".
        EXPECT_FALSE(KeyCatalog::code(name)) << name;
    }
    const auto* capsLock = KeyCatalog::anyKey("CAPSLOCK");
    ASSERT_NE(capsLock, nullptr);
    EXPECT_EQ(capsLock->code, 57);
    EXPECT_EQ(capsLock->label, "⇪");
    EXPECT_EQ(KeyCatalog::anyKey("escape")->code, 53);
    EXPECT_EQ(KeyCatalog::anyKey("rightshift")->label, "⇧R");
    EXPECT_EQ(KeyCatalog::anyKey("nothing"), nullptr);
    EXPECT_EQ(KeyCatalog::forwardDeleteCode, KeyCatalog::code("forwardDelete"));
    EXPECT_EQ(KeyCatalog::f18Code, KeyCatalog::code("f18"));
}

TEST(KeyCatalog, LabelsByCodeKnowOnlyTheMainTable) {
    EXPECT_EQ(KeyCatalog::label(49), "␣");
    // Codes outside the main list fall back to "Key " and the decimal number, even 55 and 57,
    // which the full list knows as leftCommand and capsLock.
    EXPECT_EQ(KeyCatalog::label(55), "Key 55");
    EXPECT_EQ(KeyCatalog::label(57), "Key 57");
    EXPECT_EQ(KeyCatalog::label(65535), "Key 65535");
    EXPECT_EQ(KeyCatalog::keyByCode(79)->name, "f18");
    EXPECT_EQ(KeyCatalog::keyByCode(200), nullptr);
}

TEST(KeyCatalog, ImplicitFlagsFollowTheGroups) {
    // 0xA00000 is 0x800000 and 0x200000 combined, so home (115) carries both bits and f1 (122)
    // only the first. Code 117 is forwardDelete, an editing key that still gets 0x800000. Modifier
    // codes and unknown codes such as 300 give 0.
    const std::pair<std::uint16_t, std::uint64_t> cases[] = {
        {122, 0x800000}, {80, 0x800000}, {117, 0x800000}, {126, 0xA00000}, {115, 0xA00000}, {76, 0x200000},
        {36, 0},         {0, 0},         {57, 0},         {55, 0},         {300, 0},
    };
    for (const auto& [code, flags] : cases) EXPECT_EQ(KeyCatalog::implicitFlags(code).rawValue, flags) << code;
}

TEST(KeyCatalog, TitlesSplitCamelCaseAndAddDifferingLabels) {
    // The label follows after two spaces only where it differs from the split name: "a" becomes
    // "A", which equals its label, while "space" becomes "Space" and gains its symbol.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "A"},
        {"f12", "F12"},
        {"space", "Space  ␣"},
        {"leftArrow", "Left Arrow  ←"},
        {"forwardDelete", "Forward Delete  ⌦"},
        {"jisEisu", "Jis Eisu  英数"},
        {"1", "1"},
        {"pageUp", "Page Up  ⇞"},
    };
    for (const auto& [name, title] : cases) EXPECT_EQ(KeyCatalog::key(name)->title(), title) << name;
    // This title says Super where the name says Command, so it cannot come from splitting the name
    // alone.
    EXPECT_EQ(KeyCatalog::anyKey("leftCommand")->title(), "Left Super  ⌘L");
}

TEST(KeyCatalog, GroupsAreBuiltFromTheirExactTitles) {
    EXPECT_EQ(fromRawValue<Group>("Letters"), Group::letters);
    EXPECT_EQ(fromRawValue<Group>("International"), Group::international);
    EXPECT_FALSE(fromRawValue<Group>("letters"));
    EXPECT_EQ(allCases<Group>().size(), 8u);
    EXPECT_EQ(rawValue(Group::modifiers), "Modifiers");
}

TEST(KeyCatalog, EqualKeysHashAlike) {
    const auto& a = *KeyCatalog::key("a");
    const KeyCatalog::Key copy{0, "a", "A", Group::letters};
    // Unordered containers rely on this: equal keys with different hashes could not be found
    // again.
    EXPECT_EQ(std::hash<KeyCatalog::Key>{}(a), std::hash<KeyCatalog::Key>{}(copy));
}

} // namespace
} // namespace lorvo
