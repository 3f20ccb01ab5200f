// SPDX-License-Identifier: MIT
// The presentation over real XKB keymaps, compiled from layout names as the
// application does without a display.
#include "KitTestSupport.h"

#include "platform/linux/XkbKeyboardLayouts.h"
#include "platform/sim/InMemoryLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvo {
namespace {

using Shape = KeyboardPresentation::Shape;
using Legend = KeyboardPresentation::Legend;

// A presentation over a keymap compiled for the given names, with its preferences and log held in
// memory. The presentation is the last member, so it is destroyed before the scheduler and the
// layouts it was built on.
struct Fixture {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    std::shared_ptr<XkbKeyboardLayouts> layouts;
    ManualScheduler scheduler;
    std::unique_ptr<KeyboardPresentation> presentation;

    // The shape preference is written before the presentation is built, so it is in place from the
    // start. Without a shape nothing is stored, and the presentation goes by the one it detects.
    explicit Fixture(XkbNames names, std::uint32_t group = 0, std::optional<Shape> shape = std::nullopt) {
        layouts = std::make_shared<XkbKeyboardLayouts>(names, log, group);
        if (shape)
            defaults->set(KeyboardPresentation::preferenceKey, UserDefaultsValue::text(std::string(rawValue(*shape))));
        presentation = std::make_unique<KeyboardPresentation>(defaults, layouts, scheduler);
    }
};

// A name may list several layouts, as in "us,ru", and the group given to Fixture then picks one,
// counted from 0. The model matters for the detected shape: "jp106" gives JIS where the default
// does not.
XkbNames layout(std::string name, std::string model = "pc105") {
    return {"evdev", std::move(model), std::move(name), "", ""};
}

// The key is named by its place on a US board, not by what it types: "y" under "de" has the legend
// Z. The legend's second part is what Shift gives, and it is absent for letters, where Shift only
// makes the capital.
struct LegendCase {
    const char* layout;
    const char* key;
    std::optional<Legend> legend;       // none: the key gets no live legend
    std::optional<std::string> command; // the Command legend
};

TEST(XkbPresentationTests, NamedLayoutsGiveTheirLegends) {
    const LegendCase cases[] = {
        {"us", "a", Legend{"A", std::nullopt}, "A"},
        {"us", "1", Legend{"1", "!"}, "1"},
        {"us", "grave", Legend{"`", "~"}, "`"},
        {"us", "jisYen", std::nullopt, std::nullopt},
        {"de", "y", Legend{"Z", std::nullopt}, "Z"},
        {"de", "z", Legend{"Y", std::nullopt}, "Y"},
        {"de", "minus", Legend{"ß", "?"}, "ß"},      // its capital is two letters: it stays as it is
        {"de", "equal", std::nullopt, std::nullopt}, // a dead key
        {"de", "semicolon", Legend{"Ö", std::nullopt}, "Ö"},
        {"de", "3", Legend{"3", "§"}, "3"},
        {"fr", "q", Legend{"A", std::nullopt}, "A"},
        {"fr", "1", Legend{"&", "1"}, "&"},
        {"fr", "m", Legend{",", "?"}, ","},
        {"gb", "3", Legend{"3", "£"}, "3"},
        {"gb", "quote", Legend{"'", "@"}, "'"},
        {"gb", "backslash", Legend{"#", "~"}, "#"},
        {"ru", "q", Legend{"Й", std::nullopt}, "Q"}, // Command types Latin letters
        {"ru", "comma", Legend{"Б", std::nullopt}, ","},
        {"ru", "3", Legend{"3", "№"}, "3"},
    };
    for (const auto& c : cases) {
        // Each row compiles its own keymap, so no legend can be left over from the layout before.
        Fixture fixture(layout(c.layout));
        const auto& legends = fixture.presentation->legends();
        const auto found = legends.find(c.key);
        if (c.legend) {
            // This has to be an ASSERT: it leaves the test before the next line would dereference
            // the end iterator.
            ASSERT_NE(found, legends.end()) << c.layout << " " << c.key;
            EXPECT_EQ(found->second, *c.legend) << c.layout << " " << c.key;
        } else {
            EXPECT_EQ(found, legends.end()) << c.layout << " " << c.key;
        }
        const auto command = fixture.presentation->commandLegends().find(c.key);
        // A missing entry becomes nullopt, so a single comparison covers both rows that expect a
        // Command legend and rows that expect none.
        EXPECT_EQ(command == fixture.presentation->commandLegends().end() ? std::nullopt
                                                                          : std::optional(command->second),
                  c.command)
            << c.layout << " " << c.key;
    }
}

TEST(XkbPresentationTests, TheLegendsAndTextsFollowTheLayout) {
    Fixture german(layout("de"));
    const Modifier command[] = {Modifier::command};
    // legend() answers for one key and, given modifiers, for the key pressed with them. Under
    // German both give Z; under Russian, below, Command changes Й to Q.
    EXPECT_EQ(german.presentation->legend("y"), "Z");
    EXPECT_EQ(german.presentation->legend("equal"), "="); // the dead key shows its catalogue label
    EXPECT_EQ(german.presentation->legend("y", command), "Z");
    EXPECT_EQ(german.presentation->displayName("leftCommand"), "Left Super");

    Fixture russian(layout("ru"));
    EXPECT_EQ(russian.presentation->legend("q"), "Й");
    EXPECT_EQ(russian.presentation->legend("q", command), "Q");
}

TEST(XkbPresentationTests, ASecondGroupTypesItsOwnLettersAndCommandTheFirstLatinGroups) {
    // Group 1 is the second layout, Russian. It gives the plain legends, while the Command legends
    // come from the first group with Latin letters, here "us".
    Fixture fixture(layout("us,ru"), 1);
    EXPECT_EQ(fixture.presentation->legends().at("q"), (Legend{"Й", std::nullopt}));
    EXPECT_EQ(fixture.presentation->commandLegends().at("q"), "Q");

    fixture.layouts->selectGroup(0); // the user switches to the first layout
    // The change of group reaches the presentation through the scheduler, so its work has to run
    // before the legends are read again.
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(fixture.presentation->legends().at("q"), (Legend{"Q", std::nullopt}));
}

TEST(XkbPresentationTests, TheIsoShapeShowsTheKeysOfTheIsoBoard) {
    // On the ISO board the section key sits left of 1 and the grave key beside the left Shift.
    Fixture ansi(layout("gb"));
    // With no shape stored this board is ANSI, and the grave key carries the legend that the
    // section key takes over on the ISO board below.
    EXPECT_EQ(ansi.presentation->legends().at("grave"), (Legend{"`", "¬"}));
    Fixture iso(layout("gb"), 0, Shape::iso);
    EXPECT_EQ(iso.presentation->shape(), Shape::iso);
    EXPECT_EQ(iso.presentation->legends().at("isoSection"), (Legend{"`", "¬"}));
    // On ISO the name "grave" belongs to the key beside the left Shift, so its legend changes with
    // the shape although the layout is still "gb".
    EXPECT_EQ(iso.presentation->legends().at("grave"), (Legend{"\\", "|"}));

    Fixture german(layout("de"), 0, Shape::iso);
    EXPECT_EQ(german.presentation->legends().at("grave"), (Legend{"<", ">"}));
}

TEST(XkbPresentationTests, AJapaneseModelIsDetectedAsJisAndGetsTheJisKeys) {
    // No shape is stored here, so shape() has to agree with the detected one.
    Fixture fixture(layout("jp", "jp106"));
    EXPECT_EQ(fixture.presentation->detectedShape(), Shape::jis);
    EXPECT_EQ(fixture.presentation->shape(), Shape::jis);
    EXPECT_EQ(fixture.presentation->legends().at("jisYen"), (Legend{"\\", "|"}));
    EXPECT_EQ(fixture.presentation->legends().at("jisUnderscore"), (Legend{"\\", "_"}));
    // Keys that other boards have too also follow the Japanese layout: the one named leftBracket
    // types @.
    EXPECT_EQ(fixture.presentation->legends().at("leftBracket"), (Legend{"@", "`"}));

    Fixture other(layout("jp"));
    EXPECT_EQ(other.presentation->detectedShape(), Shape::ansi); // no type known and no Japanese model
}

TEST(XkbPresentationTests, ALayoutThatCannotBeCompiledFallsBackToUsAndSaysSoOnce) {
    Fixture fixture(layout("no-such-layout"));
    // The US letters stand in, so the presentation still has legends to show when the compilation
    // fails.
    EXPECT_EQ(fixture.presentation->legends().at("q"), (Legend{"Q", std::nullopt}));
    // A second pass over the same failed layout must not add another entry to the log.
    fixture.presentation->refresh();
    const auto entries = fixture.log->all();
    // Stops the test when the log is empty, since the lines below read its first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_NE(entries[0].message.find("no-such-layout"), std::string::npos);
}

} // namespace
} // namespace lorvo
