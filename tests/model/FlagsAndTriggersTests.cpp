// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"
#include "model/KeyCatalog.h"
#include "model/ModifierPresses.h"
#include "model/TriggerKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_set>
#include <vector>

namespace lorvo {
namespace {

using Case = TriggerKey::Case;

// The values are written out as numbers because they have to match what the system puts in its
// events. A family joins the general bit with the bits of both sides: Command is 0x100000 with 0x8
// and 0x10, which gives 0x100018, and Control is 0x40000 with 0x1 and 0x2000, which gives 0x42001.
TEST(EventFlags, HaveTheWindowServerValues) {
    const std::pair<EventFlags, std::uint64_t> bits[] = {
        {EventFlags::capsLock, 0x10000},       {EventFlags::shift, 0x20000},         {EventFlags::control, 0x40000},
        {EventFlags::option, 0x80000},         {EventFlags::command, 0x100000},      {EventFlags::numericPad, 0x200000},
        {EventFlags::secondaryFn, 0x800000},   {EventFlags::leftControl, 0x1},       {EventFlags::leftShift, 0x2},
        {EventFlags::rightShift, 0x4},         {EventFlags::leftCommand, 0x8},       {EventFlags::rightCommand, 0x10},
        {EventFlags::leftOption, 0x20},        {EventFlags::rightOption, 0x40},      {EventFlags::rightControl, 0x2000},
        {EventFlags::commandFamily, 0x100018}, {EventFlags::controlFamily, 0x42001},
    };
    for (const auto& [flags, value] : bits) EXPECT_EQ(flags.rawValue, value);
}

// The one table of sided modifier keys, checked against the window server's
// values written out independently, and its look-up by code against the table.
TEST(EventFlags, TheSidedModifierTableHoldsEachKeysBits) {
    struct Expected {
        std::uint16_t code;
        // The device bit belongs to this one key, the sibling is the bit of the same modifier on
        // the other side, and the family is the bit that is set whichever side is down.
        std::uint64_t device, family, sibling;
        Case trigger;
    };
    const Expected expected[] = {
        {55, 0x8, 0x100000, 0x10, Case::leftCommand},  {54, 0x10, 0x100000, 0x8, Case::rightCommand},
        {58, 0x20, 0x80000, 0x40, Case::leftOption},   {61, 0x40, 0x80000, 0x20, Case::rightOption},
        {59, 0x1, 0x40000, 0x2000, Case::leftControl}, {62, 0x2000, 0x40000, 0x1, Case::rightControl},
        {56, 0x2, 0x20000, 0x4, Case::leftShift},      {60, 0x4, 0x20000, 0x2, Case::rightShift},
    };
    // Checked first, because the loop below looks up only the expected codes and would not notice
    // an extra row in the table.
    ASSERT_EQ(sidedModifierKeys.size(), std::size(expected));
    std::uint64_t devices = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.code);
        const SidedModifierKey* key = sidedModifierKey(e.code);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->keyCode, e.code);
        EXPECT_EQ(key->device.rawValue, e.device);
        EXPECT_EQ(key->family.rawValue, e.family);
        EXPECT_EQ(key->sibling.rawValue, e.sibling);
        // The bits of both sides without the family bit; for left Control that is 0x1 with 0x2000,
        // so 0x2001.
        EXPECT_EQ(key->familyDevices().rawValue, e.device | e.sibling);
        EXPECT_EQ(TriggerKey::physicalKeyCode(e.trigger), e.code);
        devices |= e.device;
    }
    // Goes through the whole 16-bit range, so a code outside the table cannot return a
    // neighbouring row. The counter is wider than the codes because a 16-bit one would wrap to 0
    // after 0xFFFF and the loop would never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const bool isSided =
            std::any_of(std::begin(expected), std::end(expected), [&](const Expected& e) { return e.code == code; });
        if (!isSided) {
            EXPECT_EQ(sidedModifierKey(static_cast<std::uint16_t>(code)), nullptr) << code;
        }
    }
    // The mask must be exactly the device bits gathered in the loop above, with none missing and
    // none added.
    EXPECT_EQ(deviceFlags.rawValue, devices);
    // Control, Option, Command and Shift together: 0x40000, 0x80000, 0x100000 and 0x20000 add up
    // to 0x1E0000.
    EXPECT_EQ(hyperFlags.rawValue, 0x1E0000u);
    // Fn has no left and right side, so it is not in the table and its code is checked on its own.
    EXPECT_EQ(TriggerKey::physicalKeyCode(Case::function), functionKeyCode);
}

// Taking a key away clears its device bit, and the family bit goes too only if the other side is
// not down. From 0x100018, removing code 55 clears 0x8 and leaves 0x100010, because 0x10 shows
// that right Command is held; removing 54 as well clears the rest. A key whose device bit is not
// set changes nothing if its sibling is.
TEST(EventFlags, RemovingHeldModifierKeysClearsWhatTheyContribute) {
    struct Removal {
        std::uint64_t flags;
        std::vector<std::uint16_t> keys;
        std::uint64_t expected;
    };
    const Removal cases[] = {
        {0x100008, {55}, 0},        // left Command alone
        {0x100018, {55}, 0x100010}, // right Command still held keeps Command
        {0x100018, {55, 54}, 0},    // both sides, in either order
        {0x100018, {54, 55}, 0},
        {0x800000 | 0x20002, {63}, 0x20002},          // Fn clears only SecondaryFn
        {0x20002, {0}, 0x20002},                      // not a modifier key
        {0x10000 | 0x20002, {57}, 0x10000 | 0x20002}, // Caps Lock contributes nothing here
        {0x42001, {62}, 0x40001},                     // right Control while left is held
        {0x40000 | 0x2000, {62}, 0},
        {0x80020, {61}, 0x80020}, // right Option not set: its absence keeps left's bits
        {0x20004, {56}, 0x20004}, // right Shift still held keeps Shift
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventFlags{c.flags}.removing(c.keys).rawValue, c.expected) << std::hex << c.flags;
    }
    EXPECT_EQ(EventFlags{0x100018}.removing({55}).rawValue, 0x100010u);
    // The keys may come as a vector, a braced list or a set. Code 63 has no effect here, since the
    // Fn bit was not set to begin with.
    EXPECT_EQ(EventFlags{0x100008}.removing(std::set<std::uint16_t>{55, 63}).rawValue, 0u);
}

// The names of the special trigger keys are recognised in any case and written back in their
// standard spelling. Any other text, even an empty one, becomes an ordinary key that keeps its
// spelling, so "leftArrow" and "LeftArrow" remain two different triggers. No text is refused at
// this stage.
TEST(TriggerKey, ReadsCodesIgnoringCaseAndKeepsOtherNamesAsWritten) {
    struct Row {
        const char* code;
        Case kind;
        const char* written;
    };
    const Row rows[] = {
        {"capsLock", Case::capsLock, "capsLock"},
        {"CAPSLOCK", Case::capsLock, "capsLock"},
        {"Function", Case::function, "function"},
        {"rightshift", Case::rightShift, "rightShift"},
        {"leftCommand", Case::leftCommand, "leftCommand"},
        {"f18", Case::key, "f18"},
        {"leftArrow", Case::key, "leftArrow"},
        {"LeftArrow", Case::key, "LeftArrow"},
        {"", Case::key, ""},
    };
    for (const auto& row : rows) {
        const TriggerKey key = TriggerKey::fromCode(row.code);
        EXPECT_EQ(key.kind(), row.kind) << row.code;
        EXPECT_EQ(key.code(), row.written) << row.code;
        // Reading from JSON must give the same result as fromCode(), with the standard spelling on
        // the way out.
        const TriggerKey read = test::decode<TriggerKey>(JsonText::encodeCompact(Json(row.code)));
        EXPECT_EQ(read, key);
        EXPECT_EQ(read.toJson(), Json(row.written));
    }
    // Only a JSON string is a trigger; a number, an object and null are all refused.
    EXPECT_THROW(test::decode<TriggerKey>("1"), DecodingError);
    EXPECT_THROW(test::decode<TriggerKey>("{\"key\":\"a\"}"), DecodingError);
    EXPECT_THROW(test::decode<TriggerKey>("null"), DecodingError);
}

// A trigger made with key() is looked up among the ordinary keys only. key("leftShift") is
// therefore no modifier: it shows its raw text and has no code, unlike leftShift(). Key "a" has
// the code 0, so a missing code has to be an empty optional and cannot be expressed as 0.
TEST(TriggerKey, KnowsItsCodesNamesAndModifierKeys) {
    struct Row {
        TriggerKey key;
        const char* displayName;
        std::optional<std::uint16_t> keyCode;
    };
    const Row rows[] = {
        {TriggerKey::capsLock(), "Caps Lock", 79},
        {TriggerKey::leftCommand(), "Left Super", 55},
        {TriggerKey::rightCommand(), "Right Super", 54},
        {TriggerKey::leftOption(), "Left Alt", 58},
        {TriggerKey::rightOption(), "Right Alt", 61},
        {TriggerKey::leftControl(), "Left Ctrl", 59},
        {TriggerKey::rightControl(), "Right Ctrl", 62},
        {TriggerKey::leftShift(), "Left Shift", 56},
        {TriggerKey::rightShift(), "Right Shift", 60},
        {TriggerKey::function(), "Fn", 63},
        {TriggerKey::key("space"), "Space  ␣", 49},
        {TriggerKey::key("SPACE"), "Space  ␣", 49},
        {TriggerKey::key("a"), "A", 0},
        {TriggerKey::key("nothing"), "nothing", std::nullopt},
        {TriggerKey::key("leftShift"), "leftShift", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.key.displayName(), row.displayName);
        EXPECT_EQ(row.key.keyCode(), row.keyCode) << row.displayName;
    }

    // The way back from a code to a trigger covers the eight sided modifiers and Fn. Caps Lock is
    // left out on purpose of the expectation: neither 57 nor 79, the code its trigger reports
    // above, gives a trigger.
    const std::pair<std::uint16_t, std::optional<Case>> modifierCodes[] = {
        {55, Case::leftCommand}, {54, Case::rightCommand}, {58, Case::leftOption}, {61, Case::rightOption},
        {59, Case::leftControl}, {62, Case::rightControl}, {56, Case::leftShift},  {60, Case::rightShift},
        {63, Case::function},    {57, std::nullopt},       {79, std::nullopt},     {0, std::nullopt},
    };
    for (const auto& [code, kind] : modifierCodes) {
        const auto key = TriggerKey::fromModifierKeyCode(code);
        // Turns the trigger into an optional kind so that a code without a trigger can be compared
        // with the empty value in the table.
        EXPECT_EQ(key ? std::optional(key->kind()) : std::nullopt, kind) << code;
    }

    const auto order = TriggerKey::modifierKeys();
    std::vector<std::string_view> names;
    for (const Case kind : order) names.push_back(TriggerKey::codeText(kind));
    // Caps Lock and Fn come first, then the four left keys, then the four right keys in the same
    // sequence.
    EXPECT_EQ(names, (std::vector<std::string_view>{"capsLock", "function", "leftCommand", "leftOption", "leftControl",
                                                    "leftShift", "rightCommand", "rightOption", "rightControl",
                                                    "rightShift"}));
    // The catalogue's extended list follows the same order.
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The modifiers sit together in the catalogue from index 82, with Caps Lock at 82, Fn at
        // 83 and right Shift at 91. Adding a key before them, or changing the order of either
        // list, breaks this match.
        EXPECT_EQ(KeyCatalog::allKeys()[82 + i].name, TriggerKey::codeText(order[i]));
        EXPECT_EQ(KeyCatalog::allKeys()[82 + i].code, TriggerKey::physicalKeyCode(order[i]));
    }
}

// Comparison takes in the kind as well as the text. key("capsLock") is an ordinary key that
// happens to have that name, and only fromCode() turns the text into the real Caps Lock trigger.
TEST(TriggerKey, KeyTriggersCompareByExactText) {
    EXPECT_EQ(TriggerKey::key("a"), TriggerKey::key("a"));
    EXPECT_NE(TriggerKey::key("a"), TriggerKey::key("A"));
    EXPECT_NE(TriggerKey::key("capsLock"), TriggerKey::capsLock());
    EXPECT_EQ(TriggerKey::fromCode("CapsLock"), TriggerKey::capsLock());
    const std::unordered_set<TriggerKey> set{TriggerKey::key("a"), TriggerKey::key("a"), TriggerKey::capsLock(),
                                             TriggerKey::key("A")};
    // Four triggers go in and the two lower-case "a" keys are one value, so three remain.
    EXPECT_EQ(set.size(), 3u);
}

class ModifierPressesTest : public ::testing::Test {
protected:
    // Copies the returned keys into a vector so that they can be compared with a written-out list
    // in one check.
    static std::vector<SyntheticKey> list(const ModifierPresses::Keys& keys) { return {keys.begin(), keys.end()}; }
    // The flags are those in force once this event has happened: a press already includes its own
    // modifier, and a release no longer does.
    static SyntheticKey down(std::uint16_t code, std::uint64_t flags) { return {code, EventFlags{flags}, true}; }
    static SyntheticKey up(std::uint16_t code, std::uint64_t flags) { return {code, EventFlags{flags}, false}; }

    ModifierPresses presses;
};

// Two ordinary keys that both need Command cause one press and one release of left Command, code
// 55. The press carries 0x100000 with 0x8, so 0x100008. The second key only raises the count to 2,
// and the first release only lowers it; the modifier goes up when the last user lets go. Releasing
// it earlier would take Command away from a key that is still down.
TEST_F(ModifierPressesTest, OverlappingKeysShareOnePress) {
    EXPECT_EQ(list(presses.press(0, EventFlags::command, {})), std::vector{down(55, 0x100008)});
    EXPECT_TRUE(presses.press(1, EventFlags::command, {}).empty());
    EXPECT_EQ(presses.count(55), 2);
    EXPECT_TRUE(presses.release(0, {}).empty());
    EXPECT_EQ(list(presses.release(1, {})), std::vector{up(55, 0)});
    EXPECT_TRUE(presses.isEmpty());
    EXPECT_EQ(presses.count(55), 0);
}

// Control goes down before Shift although the mask names Shift first, so the order comes from the
// table and not from the caller. With Fn held at 0x800000, Control gives 0x840001 and Shift then
// adds 0x20002. The release undoes this from the end, so the flags step back through 0x840001 to
// 0x800000.
TEST_F(ModifierPressesTest, PressesInRowOrderAndReleasesInReverse) {
    const EventFlags held = EventFlags::secondaryFn;
    EXPECT_EQ(list(presses.press(4, EventFlags::shift | EventFlags::control, held)),
              (std::vector{down(59, 0x840001), down(56, 0x840001 | 0x20002)}));
    EXPECT_EQ(std::vector(presses.outputs(4).begin(), presses.outputs(4).end()), (std::vector<std::uint16_t>{59, 56}));
    // Counts only the modifiers pressed here, 0x40001 for Control and 0x20002 for Shift; the Fn
    // that the user holds is not part of it.
    EXPECT_EQ(presses.flagsInForce().rawValue, 0x60003u);
    EXPECT_EQ(list(presses.release(4, held)), (std::vector{up(56, 0x840001), up(59, 0x800000)}));
}

TEST_F(ModifierPressesTest, PressesNothingThatIsHeldOrForModifierKeysOrTwice) {
    // Right Command is already down, so there is no need for a left one. Nothing is recorded
    // either, which means that a later release of key 0 sends nothing.
    EXPECT_TRUE(presses.press(0, EventFlags::command, EventFlags::command | EventFlags::rightCommand).empty());
    EXPECT_TRUE(presses.isEmpty());
    // These codes are modifier keys themselves, and such a key must not bring further modifiers
    // down with it.
    for (const std::uint16_t modifierKey : {55, 54, 56, 63, 59}) {
        EXPECT_TRUE(presses.press(modifierKey, EventFlags::shift, {}).empty()) << modifierKey;
    }
    EXPECT_TRUE(presses.isEmpty());

    EXPECT_EQ(presses.press(2, EventFlags::option, {}).size(), 1u);
    const ModifierPresses before = presses;
    // Key 2 is already down, so a second press is ignored even though it asks for another
    // modifier. The comparison with the copy shows that the record of the first press stays as it
    // was.
    EXPECT_TRUE(presses.press(2, EventFlags::command, {}).empty());
    EXPECT_EQ(presses, before);
    // Releasing a key that was never pressed has no effect, so callers may pass on a release
    // without checking first.
    EXPECT_TRUE(presses.release(9, {}).empty());
    EXPECT_EQ(presses, before);
}

// The keys are handled as 3, 17, 40 whatever order they were pressed in. Key 3 releases Shift but
// not Command, which 40 still uses, leaving Command and Option: 0x100008 with 0x80020 is 0x180028.
// Key 17 then releases Option, which leaves 0x100008, and 40 releases Command, which leaves 0.
TEST_F(ModifierPressesTest, ReleaseAllGoesThroughTheKeysInAscendingOrder) {
    presses.press(40, EventFlags::command, {});
    presses.press(3, EventFlags::command | EventFlags::shift, {});
    presses.press(17, EventFlags::option, {});
    // Key 3 holds Shift and Command (Command shared with 40), 17 holds Option.
    EXPECT_EQ(list(presses.releaseAll({})), (std::vector{up(56, 0x180028), up(58, 0x100008), up(55, 0)}));
    EXPECT_TRUE(presses.isEmpty());
    EXPECT_EQ(presses.count(55), 0);
    // With nothing recorded a second call sends nothing, so it can be repeated without sending
    // extra releases.
    EXPECT_TRUE(presses.releaseAll({}).empty());
}

} // namespace
} // namespace lorvo
