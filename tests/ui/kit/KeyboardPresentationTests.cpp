// SPDX-License-Identifier: MIT
#include "KitTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using Shape = KeyboardPresentation::Shape;
using Legend = KeyboardPresentation::Legend;
using Field = KeyboardPresentation::Field;
using test::PresentationFixture;

// One row of the table: what the preference holds before the start and the override that should
// come of it. A stored nullopt leaves the preference unset; an expected nullopt means no override,
// so detection decides.
struct StoredShapeCase {
    std::optional<UserDefaultsValue> stored;
    std::optional<Shape> expected;
};

TEST(KeyboardPresentationTests, AStoredShapeOtherThanTheThreeMeansDetectAndIsRemoved) {
    const StoredShapeCase cases[] = {
        {UserDefaultsValue::text("ISO"), Shape::iso},
        {UserDefaultsValue::text("JIS"), Shape::jis},
        {UserDefaultsValue::text("iso"), std::nullopt},
        {UserDefaultsValue::text(""), std::nullopt},
        {UserDefaultsValue::number(1), std::nullopt},
        {UserDefaultsValue::boolean(true), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // A new fixture for each row, because starting up may delete the preference and the next row
    // must not inherit that. The value is put in place before make(), since this is about what the
    // presentation finds when it starts.
    for (const auto& c : cases) {
        PresentationFixture fixture;
        if (c.stored) fixture.defaults->set(KeyboardPresentation::preferenceKey, *c.stored);
        auto& presentation = fixture.make();
        EXPECT_EQ(presentation.shapeOverride(), c.expected);
        // With no override the shape comes from detection, which gives ANSI in an untouched
        // fixture.
        EXPECT_EQ(presentation.shape(), c.expected.value_or(Shape::ansi));
        // An accepted value is still there in its original spelling. A refused one is looked for
        // with object() instead of string(), so that a number or boolean left behind would be
        // noticed as well as text.
        const auto stored = fixture.defaults->string(KeyboardPresentation::preferenceKey);
        if (c.expected) {
            EXPECT_EQ(stored, rawValue(*c.expected));
        } else {
            EXPECT_FALSE(fixture.defaults->object(KeyboardPresentation::preferenceKey));
        }
    }
}

TEST(KeyboardPresentationTests, AnOverrideDrawsAndTranslatesAsItsShapeWhileDetectionGoesOn) {
    PresentationFixture fixture;
    auto layout = SimKeyboardLayout::us();
    fixture.layouts->setLayout(layout);
    auto& presentation = fixture.make();
    // The simulated layout remembers the keyboard type of its latest translation, which shows the
    // shape the legends were made for: 40 goes with ANSI, 41 with ISO and 42 with JIS.
    EXPECT_EQ(layout->lastKeyboardType(), 40u);

    // The override works at once, without a scheduler turn: the shape, the stored preference and
    // the translation have all followed by the next lines. detectedShape() stays ANSI, so
    // detection has not been overwritten and can take over again later.
    presentation.setShapeOverride(Shape::iso);
    EXPECT_EQ(presentation.shape(), Shape::iso);
    EXPECT_EQ(presentation.detectedShape(), Shape::ansi);
    EXPECT_EQ(layout->lastKeyboardType(), 41u);
    EXPECT_EQ(fixture.defaults->string(KeyboardPresentation::preferenceKey), "ISO");

    presentation.setShapeOverride(Shape::jis);
    EXPECT_EQ(layout->lastKeyboardType(), 42u);

    // Clearing the override deletes the preference instead of storing a value for "detect", and
    // translates once more with the detected type, 40.
    presentation.setShapeOverride(std::nullopt);
    EXPECT_FALSE(fixture.defaults->object(KeyboardPresentation::preferenceKey));
    EXPECT_EQ(presentation.shape(), Shape::ansi);
    EXPECT_EQ(layout->lastKeyboardType(), 40u);
}

TEST(KeyboardPresentationTests, TheShapeIsDetectedFromTheObservedKeyboardTypeElseTheLastUsedOne) {
    PresentationFixture fixture;
    // With no key press reported yet, the type that the layouts object gives is the one used, so
    // 41 makes the detected shape ISO from the start.
    fixture.layouts->setKeyboardType(41);
    auto& presentation = fixture.make();
    EXPECT_EQ(presentation.detectedShape(), Shape::iso);
    EXPECT_EQ(presentation.shape(), Shape::iso);

    // A reported type wins over the 41 that the layouts object still gives, hence JIS.
    presentation.keyboardTypeReported(42);
    EXPECT_EQ(presentation.observedKeyboardType(), 42u);
    EXPECT_EQ(presentation.shape(), Shape::jis);
    presentation.keyboardTypeReported(7); // unknown types are ANSI
    EXPECT_EQ(presentation.shape(), Shape::ansi);

    // A change of keyboards drops the reported type, as it may belong to a keyboard that is gone.
    // Detection is then back at 41 and the shape at ISO, not at the ANSI of the last report.
    presentation.keyboardsChanged();
    EXPECT_FALSE(presentation.observedKeyboardType());
    EXPECT_EQ(presentation.shape(), Shape::iso);
}

TEST(KeyboardPresentationTests, ReportedKeyboardTypesOutsideTheRangeOrRepeatedChangeNothing) {
    PresentationFixture fixture;
    auto layout = SimKeyboardLayout::us();
    fixture.layouts->setLayout(layout);
    auto& presentation = fixture.make();
    // Starting up has already translated the layout, so the later counts are compared with this
    // number and not with zero.
    const int afterStart = layout->translations();

    // 0 and 32768 lie just outside the range and 40000 far outside. They must neither be
    // remembered nor cause a translation; 32767, taken below, is the highest type accepted.
    presentation.keyboardTypeReported(0);
    presentation.keyboardTypeReported(32768);
    presentation.keyboardTypeReported(40000);
    EXPECT_FALSE(presentation.observedKeyboardType());
    EXPECT_EQ(layout->translations(), afterStart);

    presentation.keyboardTypeReported(32767);
    const int afterFirst = layout->translations();
    EXPECT_GT(afterFirst, afterStart);
    // The same type again is dropped before any translation, so a stream of key presses from one
    // keyboard costs nothing after the first.
    presentation.keyboardTypeReported(32767);
    EXPECT_EQ(layout->translations(), afterFirst);
}

TEST(KeyboardPresentationTests, UsLegends) {
    PresentationFixture fixture;
    auto& presentation = fixture.make();
    EXPECT_EQ(presentation.legends().size(), 47u); // the ISO and JIS keys type nothing on the US layout
    // A second text is kept where shift types something other than the capital: "a" with "A"
    // becomes the single legend "A", while "1" with "!" keeps both. Command legends hold one text,
    // and a single letter is capitalised there too.
    EXPECT_EQ(presentation.legends().at("a"), (Legend{"A", std::nullopt}));
    EXPECT_EQ(presentation.legends().at("1"), (Legend{"1", "!"}));
    EXPECT_EQ(presentation.legends().at("quote"), (Legend{"'", "\""}));
    EXPECT_EQ(presentation.commandLegends().at("a"), "A");
    EXPECT_EQ(presentation.commandLegends().at("slash"), "/");
    EXPECT_FALSE(presentation.legends().contains("isoSection"));
    // The list of keys asked for does not depend on the layout: 50 are translated and 47 get a
    // legend here, so three are left out, isoSection among them.
    EXPECT_EQ(KeyboardPresentation::legendKeys().size(), 50u);
    EXPECT_EQ(KeyboardPresentation::legendKeys().back()->name, "jisUnderscore");
}

// One rule and the row that proves it. The texts are what the key types plain, with shift and with
// Command, in that order; a nullopt legend or command means that the map has no entry for the key.
struct TranslationCase {
    std::string_view what;
    SimKeyboardLayout::KeyTexts texts;
    std::optional<Legend> legend;
    std::optional<std::string> command;
};

TEST(KeyboardPresentationTests, TheLegendRules) {
    // The plain text decides first: if it is unusable, the command legend goes too, even where the
    // command text is a good "a". Next, shift is compared with the plain text: for "ß" the capital
    // would be the two letters "SS", so the small letter stays and "ẞ" is not listed as a second
    // legend. Without a usable shift the plain "a" is not capitalised.
    const TranslationCase cases[] = {
        {"a letter shows its capital", {"é", "É", "é"}, Legend{"É", std::nullopt}, "É"},
        {"a capital that is two letters keeps the small one", {"ß", "ẞ", "ß"}, Legend{"ß", std::nullopt}, "ß"},
        {"shift typing something else", {"ß", "?", "ß"}, Legend{"ß", "?"}, "ß"},
        {"a control character gives no entry", {"\x1b", "A", "a"}, std::nullopt, std::nullopt},
        {"a format character gives no entry", {"a\u200b", "A", "a"}, std::nullopt, std::nullopt},
        {"white space only gives no entry", {" \n", "A", "a"}, std::nullopt, std::nullopt},
        {"nothing typed gives no entry", {std::nullopt, "A", "a"}, std::nullopt, std::nullopt},
        {"an unusable shift counts as none", {"a", "\x7f", "a"}, Legend{"a", std::nullopt}, "A"},
        {"no shift: the plain text as it came",
         {"a", std::nullopt, std::nullopt},
         Legend{"a", std::nullopt},
         std::nullopt},
        {"a longer command text stays as it came", {"q", "Q", "ab"}, Legend{"Q", std::nullopt}, "ab"},
        {"text kept untrimmed", {" a", " A", "a"}, Legend{" a", std::nullopt}, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationFixture fixture;
        auto layout = SimKeyboardLayout::us();
        layout->setKey(12, c.texts); // the key named "q"
        auto& presentation = fixture.with(layout);
        const auto legend = presentation.legends().find("q");
        if (c.legend) {
            ASSERT_NE(legend, presentation.legends().end());
            EXPECT_EQ(legend->second, *c.legend);
            // The lookup by name gives the normal text alone; the shifted one has to be read from
            // the map.
            EXPECT_EQ(presentation.legend("q"), c.legend->normal);
        } else {
            EXPECT_EQ(legend, presentation.legends().end());
            EXPECT_EQ(presentation.legend("q"), "Q"); // the catalogue label
        }
        const auto command = presentation.commandLegends().find("q");
        // The end iterator must be ruled out before its value is read. Both outcomes become an
        // optional, so a missing entry compares equal to the row's nullopt.
        EXPECT_EQ(command == presentation.commandLegends().end() ? std::nullopt : std::optional(command->second),
                  c.command);
    }
}

TEST(KeyboardPresentationTests, LegendLookups) {
    PresentationFixture fixture;
    auto layout = SimKeyboardLayout::us();
    layout->setKey(12, {"a", "A", "q"}); // a French-style key: types a, Command-q
    auto& presentation = fixture.with(layout);
    // Command is paired with shift here to show that Command picks the command legend whatever
    // else is held. Shift alone does not change the answer: "A" stays "A".
    const std::vector<Modifier> command{Modifier::shift, Modifier::command};
    const std::vector<Modifier> shift{Modifier::shift};

    EXPECT_EQ(presentation.legend("q"), "A");
    EXPECT_EQ(presentation.legend("Q"), "A"); // names ignore letter case
    EXPECT_EQ(presentation.legend("q", command), "Q");
    EXPECT_EQ(presentation.legend("q", shift), "A");
    // A name that is in no table comes back as it was given, so a caller always has something to
    // print.
    EXPECT_EQ(presentation.legend("notAKey"), "notAKey");
    EXPECT_EQ(presentation.legend("notAKey", command), "notAKey");
    EXPECT_EQ(presentation.legend("leftArrow"), "←");
    EXPECT_EQ(presentation.legend("leftCommand"), "⌘L"); // modifier keys have catalogue labels
    EXPECT_EQ(presentation.legend("leftCommand", command), "⌘L");
}

TEST(KeyboardPresentationTests, DisplayNames) {
    PresentationFixture fixture;
    auto layout = SimKeyboardLayout::us();
    layout->setKey(12, {"a", "A", "q"});
    auto& presentation = fixture.with(layout);
    // The table covers the ways a name is built. Modifiers are spelled out, typing keys use their
    // legend ("q" gives "A" on this layout), and other keys get their name split into words, then
    // two spaces and the label if that adds something: "F5" is not repeated. Letter case in the
    // name is ignored.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"leftCommand", "Left Super"},
        {"RIGHTOPTION", "Right Alt"},
        {"rightControl", "Right Ctrl"},
        {"leftShift", "Left Shift"},
        {"function", "Fn"},
        {"capsLock", "Caps Lock"},
        {"q", "A"},
        {"leftArrow", "Left Arrow  ←"},
        {"f5", "F5"},
        {"isoSection", "Iso Section  §"},
        {"unknown", "unknown"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(presentation.displayName(name), expected) << name;
}

TEST(KeyboardPresentationTests, NoLayoutClearsTheLegendsButTheShapeIsStillDetected) {
    PresentationFixture fixture;
    fixture.layouts->setKeyboardType(42);
    auto& presentation = fixture.make();
    std::vector<Field> fields;
    // The returned observation has to be kept, because reports end when it is let go.
    const auto observation = presentation.observe([&](Field field) { fields.push_back(field); });

    fixture.layouts->setLayout(nullptr);
    // The refresh is called directly, so the cleared legends can be checked without running the
    // scheduler.
    presentation.refresh();
    EXPECT_TRUE(presentation.legends().empty());
    EXPECT_TRUE(presentation.commandLegends().empty());
    EXPECT_EQ(presentation.shape(), Shape::jis);
    // With the maps empty, the lookup falls back on the catalogue label, so the keys do not go
    // blank.
    EXPECT_EQ(presentation.legend("a"), "A");
    // The order of the reports is part of the check: command legends come before legends. The
    // shape is not reported, as it was JIS before and still is.
    EXPECT_EQ(fields, (std::vector<Field>{Field::commandLegends, Field::legends}));

    fields.clear();
    presentation.refresh();
    EXPECT_TRUE(fields.empty());
}

TEST(KeyboardPresentationTests, ObserversHearOnlyOfChangedValues) {
    PresentationFixture fixture;
    auto& presentation = fixture.make();
    std::vector<Field> fields;
    auto observation = presentation.observe([&](Field field) { fields.push_back(field); });

    // A refresh of an unchanged layout computes equal values, and equal values are not reported.
    presentation.refresh();
    EXPECT_TRUE(fields.empty());

    auto layout = SimKeyboardLayout::us();
    layout->setKey(6, {"y", "Y", "y"}); // the key named "z" types y
    fixture.with(layout);
    // One changed key is enough to report both maps, but each is reported once, not key by key.
    EXPECT_EQ(fields, (std::vector<Field>{Field::commandLegends, Field::legends}));

    fields.clear();
    presentation.setShapeOverride(Shape::iso);
    // The US layout is translated again for ISO, yet the legends come out the same, so just the
    // two shape fields are reported.
    EXPECT_EQ(fields, (std::vector<Field>{Field::shapeOverride, Field::shape}));

    fields.clear();
    // Assigning an empty observation ends the old one, so the change on the next line goes
    // unheard.
    observation = {};
    presentation.setShapeOverride(std::nullopt);
    EXPECT_TRUE(fields.empty());
}

TEST(KeyboardPresentationTests, ALayoutChangeRefreshesOnALaterTurnWhileThePresentationExists) {
    PresentationFixture fixture;
    auto& presentation = fixture.make();
    auto german = SimKeyboardLayout::us();
    german->setKey(6, {"y", "Y", "y"});
    // switchLayout() announces the change, but the refresh is only posted: "Z" is still given
    // until the scheduler has run.
    fixture.layouts->switchLayout(german);
    EXPECT_EQ(presentation.legend("z"), "Z");
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(presentation.legend("z"), "Y");

    // The order matters: a refresh is posted first, then the presentation is destroyed, then the
    // scheduler runs. The reference must not be used after the reset. The layouts object lives on,
    // so its handler has to be cleared as well.
    presentation.scheduleRefresh();
    fixture.presentation.reset();
    fixture.scheduler.runUntilIdle(); // the posted refresh finds the presentation gone
    EXPECT_FALSE(fixture.layouts->onLayoutChanged);
}

} // namespace
} // namespace lorvo
