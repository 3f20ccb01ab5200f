// SPDX-License-Identifier: MIT
#include "ui/kit/KeyboardGeometry.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using Shape = KeyboardGeometry::Shape;
using Element = KeyboardGeometry::Element;

// Works for elements that are not plain keys too, such as "arrows", "return" and "spacer", so a
// row can be compared whole and in order.
std::vector<std::string> ids(const KeyboardGeometry::Row& row) {
    std::vector<std::string> result;
    for (const auto& element : row) result.push_back(element.id());
    return result;
}

// The result points into the rows passed in, so they must outlive it; a temporary would leave it
// dangling. Elements without a key and keys without a name are passed over. A missing name throws,
// which ends the test as a failure instead of handing back a key that does not exist.
const KeyboardGeometry::Key& keyNamed(const std::vector<KeyboardGeometry::Row>& rows, std::string_view name) {
    for (const auto& row : rows) {
        for (const auto& element : row) {
            if (const auto* key = element.asKey(); key && key->name == name) return *key;
        }
    }
    throw std::runtime_error("no key " + std::string(name));
}

// The shapes move and resize keys but keep the total of each row, so the board's right edge stays
// straight.
TEST(KeyboardGeometryTests, EveryRowOfEveryShapeIsFourteenAndAHalfUnitsWide) {
    EXPECT_EQ(KeyboardGeometry::rows(Shape::ansi), KeyboardGeometry::baseRows());
    EXPECT_EQ(KeyboardGeometry::widestRow(), 14.5);
    const std::vector<std::size_t> ansiCounts{14, 14, 14, 13, 12, 8};
    for (const Shape shape : allCases<Shape>()) {
        const auto rows = KeyboardGeometry::rows(shape);
        // Has to stop the test on a mismatch: the loop below indexes the six ANSI counts by row
        // number and would read past their end if there were more rows.
        ASSERT_EQ(rows.size(), 6u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(std::string(rawValue(shape)) + " row " + std::to_string(i + 1));
            EXPECT_DOUBLE_EQ(KeyboardGeometry::units(rows[i]), 14.5);
            if (shape == Shape::ansi) {
                EXPECT_EQ(rows[i].size(), ansiCounts[i]);
            }
        }
    }
}

TEST(KeyboardGeometryTests, TheAnsiBoardRows) {
    const auto& rows = KeyboardGeometry::baseRows();
    EXPECT_EQ(ids(rows[0]), (std::vector<std::string>{"escape", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9",
                                                      "f10", "f11", "f12", "fixed--"}));
    EXPECT_EQ(ids(rows[5]), (std::vector<std::string>{"function", "leftControl", "leftOption", "leftCommand", "space",
                                                      "rightCommand", "rightOption", "arrows"}));
    const auto& escape = keyNamed(rows, "escape");
    EXPECT_EQ(escape.label, "esc");
    EXPECT_EQ(escape.legend, KeyboardGeometry::LegendPosition::leading);
    EXPECT_EQ(keyNamed(rows, "f1").glyph, "sun.min");
    EXPECT_EQ(keyNamed(rows, "f12").glyph, "speaker.wave.3.fill");
    // The last key of the top row has a symbol but no name, so keyNamed can't find it and it is
    // taken by position.
    EXPECT_EQ(rows[0].back().asKey()->symbol, "touchid");
    EXPECT_FALSE(rows[0].back().asKey()->name);
    EXPECT_EQ(keyNamed(rows, "quote").shifted, "\"");
    EXPECT_EQ(keyNamed(rows, "1").shifted, "!");
    EXPECT_EQ(keyNamed(rows, "1").label, "1");
    // Delete carries both a word and a glyph; a keycap can have either or both, in separate
    // fields.
    EXPECT_EQ(keyNamed(rows, "delete").word, "delete");
    EXPECT_EQ(keyNamed(rows, "delete").label, "⌫");

    const auto& capsLock = keyNamed(rows, "capsLock");
    EXPECT_EQ(capsLock.label, "⇪");
    EXPECT_EQ(capsLock.word, "caps lock");
    EXPECT_TRUE(capsLock.hasIndicator);
    EXPECT_EQ(capsLock.trigger, TriggerKey::capsLock());
    const auto& function = keyNamed(rows, "function");
    EXPECT_EQ(function.symbol, "globe");
    EXPECT_EQ(function.label, "fn");
    EXPECT_EQ(keyNamed(rows, "rightShift").legend, KeyboardGeometry::LegendPosition::trailing);
    EXPECT_EQ(keyNamed(rows, "space").label, "");
    EXPECT_EQ(keyNamed(rows, "space").width, 5);
    // Only Caps Lock has a status light.
    int indicators = 0;
    for (const auto& row : rows) {
        // The null check comes first because the arrow cluster need not hold a key. The condition
        // adds 0 or 1.
        for (const auto& element : row) indicators += element.asKey() && element.asKey()->hasIndicator;
    }
    EXPECT_EQ(indicators, 1);
}

// The tall Return is an element of row 3 only. Row 4 ends in a spacer of 0.75 units where the
// Return's lower part hangs down, which keeps that row at 14.5 units without a second Return in
// it.
TEST(KeyboardGeometryTests, IsoAndJisBoardsHangTheTallReturnFromTheUpperLetterRow) {
    for (const Shape shape : {Shape::iso, Shape::jis}) {
        SCOPED_TRACE(rawValue(shape));
        const auto rows = KeyboardGeometry::rows(shape);
        EXPECT_EQ(rows[2].back().kind(), Element::Case::returnKey);
        EXPECT_EQ(rows[2].back().id(), "return");
        EXPECT_EQ(ids(rows[2])[12], "rightBracket");
        EXPECT_EQ(rows[3].back().spaceWidth(), 0.75);
        EXPECT_EQ(rows[3].back().id(), "spacer");
        // Index 12 is the place just before the spacer: backslash moves down here, since the
        // Return now ends the row above.
        EXPECT_EQ(ids(rows[3])[12], "backslash");
        EXPECT_EQ(rows[3][12].asKey()->shifted, "|");
    }
}

// The section key takes the first place of the number row, and grave moves to the bottom letter
// row, right after a left Shift of 1.25 units. The top and bottom rows are those of the ANSI
// board.
TEST(KeyboardGeometryTests, TheIsoBoard) {
    const auto rows = KeyboardGeometry::rows(Shape::iso);
    EXPECT_EQ(rows[1].front().id(), "isoSection");
    EXPECT_FALSE(rows[1].front().asKey()->shifted);
    EXPECT_EQ(ids(rows[4])[1], "grave");
    EXPECT_FALSE(rows[4][1].asKey()->shifted);
    EXPECT_EQ(rows[4][0].asKey()->width, 1.25);
    EXPECT_EQ(rows[5], KeyboardGeometry::baseRows()[5]);
    EXPECT_EQ(rows[0], KeyboardGeometry::baseRows()[0]);
}

// The number row starts at "1", with neither grave nor a section key before it, and the yen key
// sits just before delete.
TEST(KeyboardGeometryTests, TheJisBoard) {
    const auto rows = KeyboardGeometry::rows(Shape::jis);
    const auto numbers = ids(rows[1]);
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers[numbers.size() - 2], "jisYen");
    EXPECT_EQ(numbers.back(), "delete");
    EXPECT_EQ(ids(rows[4]), (std::vector<std::string>{"leftShift", "z", "x", "c", "v", "b", "n", "m", "comma", "period",
                                                      "slash", "jisUnderscore", "rightShift"}));
    EXPECT_EQ(rows[4].front().asKey()->width, 1.75);
    EXPECT_EQ(ids(rows[5]), (std::vector<std::string>{"function", "leftControl", "leftOption", "leftCommand", "jisEisu",
                                                      "space", "jisKana", "rightCommand", "rightOption", "arrows"}));
    // Space shrinks from 5 units on the ANSI board to 3, because two keys join the row and its
    // total must stay 14.5.
    EXPECT_EQ(rows[5][5].asKey()->width, 3);
    EXPECT_EQ(rows[5][4].asKey()->label, "英数");
    EXPECT_EQ(rows[5][6].asKey()->label, "かな");
}

// The names are those of real keys, not of drawn elements: the arrow cluster counts as its four
// arrows and the tall Return as "return", while unnamed keys and spacers add nothing.
TEST(KeyboardGeometryTests, KeyNamesPerShape) {
    const auto ansi = KeyboardGeometry::keyNames(Shape::ansi);
    const auto iso = KeyboardGeometry::keyNames(Shape::iso);
    const auto jis = KeyboardGeometry::keyNames(Shape::jis);
    for (const auto* name : {"jisYen", "jisUnderscore", "jisEisu", "jisKana", "return", "leftArrow", "rightArrow",
                             "upArrow", "downArrow"}) {
        EXPECT_TRUE(jis.contains(name)) << name;
    }
    EXPECT_FALSE(jis.contains("grave"));
    EXPECT_FALSE(jis.contains("isoSection"));
    EXPECT_TRUE(iso.contains("isoSection"));
    EXPECT_TRUE(iso.contains("grave"));
    EXPECT_TRUE(iso.contains("return"));
    // The list holds pointers so that the sets are not copied into it.
    for (const auto* names : {&ansi, &iso, &jis}) {
        EXPECT_FALSE(names->contains("rightControl"));
        EXPECT_FALSE(names->contains("fixed--"));
        EXPECT_FALSE(names->contains(""));
    }
    // The ANSI rows hold 14 + 14 + 14 + 13 + 12 + 8 = 75 elements. Without the unnamed key and the
    // arrow cluster that leaves 73, and 73 + 4 = 77.
    EXPECT_EQ(ansi.size(), 77u); // the 73 named keys of the rows and the four arrows
}

// The row keeps the order and spelling of the names given. One the catalogue does not list becomes
// its own label, as "notAKey" does, so no key is dropped.
TEST(KeyboardGeometryTests, KeysNamedArePlainKeysLabelledFromTheCatalogue) {
    const auto row = KeyboardGeometry::keys({"leftBracket", "A", "notAKey", "leftShift"});
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].asKey()->label, "[");
    EXPECT_EQ(row[1].asKey()->label, "A");
    EXPECT_EQ(row[1].asKey()->name, "A");
    EXPECT_EQ(row[2].asKey()->label, "notAKey");
    EXPECT_EQ(row[3].asKey()->label, "leftShift"); // the modifier keys are not among the 82
    // Only name and label are set here, so the comparison proves that keys() leaves the other
    // fields at their defaults.
    KeyboardGeometry::Key plain;
    plain.name = "leftBracket";
    plain.label = "[";
    EXPECT_EQ(*row[0].asKey(), plain);
}

} // namespace
} // namespace lorvo
