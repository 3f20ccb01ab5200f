// SPDX-License-Identifier: MIT
#include "ui/kit/KeyboardGeometry.h"

#include "model/KeyCatalog.h"

#include <algorithm>
#include <numeric>

namespace lorvo {
namespace {

using Key = KeyboardGeometry::Key;
using Element = KeyboardGeometry::Element;
using Row = KeyboardGeometry::Row;
using Legend = KeyboardGeometry::LegendPosition;

// Builds the drawn board as rows of elements, starting from small helpers that make one key and
// ending in one cached set of ANSI rows. The ISO and JIS boards are copies of those rows in which
// whole rows are replaced by position, so the order of the base rows, and of the keys at their
// ends, is something the later code relies on. Each row of each shape adds up to 14.5 units, which
// keeps the right edge straight; a change to one width has to be balanced in the same row. A name
// missing from the catalogue still gives a key, labelled with that name.
Key plainKey(std::string_view name) {
    Key key;
    key.name = std::string(name);
    const auto* entry = KeyCatalog::key(name);
    key.label = entry ? std::string(entry->label) : std::string(name);
    return key;
}

Element plain(std::string_view name) { return Element::key(plainKey(name)); }

Element shifted(std::string_view name, std::string_view shiftedLegend) {
    Key key = plainKey(name);
    key.shifted = std::string(shiftedLegend);
    return Element::key(std::move(key));
}

Element worded(std::string_view name, std::string_view word, double width, Legend legend) {
    Key key = plainKey(name);
    key.word = std::string(word);
    key.width = width;
    key.legend = legend;
    return Element::key(std::move(key));
}

// A modifier key: its name is its trigger's code.
Element modifier(TriggerKey::Case trigger, std::string_view label, std::string_view word, double width, Legend legend) {
    Key key;
    // The trigger's code serves as the key's name, so a modifier key can be found by name like an
    // ordinary key.
    key.name = std::string(TriggerKey::codeText(trigger));
    key.label = std::string(label);
    key.word = std::string(word);
    key.width = width;
    key.legend = legend;
    key.trigger = TriggerKey::fixed(trigger);
    return Element::key(std::move(key));
}

// The second row must be a different object from the first, because a vector may not insert a
// range of its own elements.
void append(Row& row, const Row& more) { row.insert(row.end(), more.begin(), more.end()); }

Row functionRow() {
    Key escape = plainKey("escape");
    escape.label = "esc";
    escape.width = 1.5;
    escape.legend = Legend::leading;
    Row row{Element::key(std::move(escape))};
    static constexpr std::array<std::string_view, 12> glyphs{"sun.min",
                                                             "sun.max",
                                                             "rectangle.3.group",
                                                             "magnifyingglass",
                                                             "mic",
                                                             "moon",
                                                             "backward.end.fill",
                                                             "playpause.fill",
                                                             "forward.end.fill",
                                                             "speaker.slash.fill",
                                                             "speaker.wave.1.fill",
                                                             "speaker.wave.3.fill"};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // The index starts at 0 and the key names at 1, so the first glyph goes to "f1" and the
        // twelfth to "f12".
        Key key = plainKey("f" + std::to_string(i + 1));
        key.glyph = std::string(glyphs[i]);
        row.push_back(Element::key(std::move(key)));
    }
    // Without a name this key is left out of keyNames, and with an empty label and no word its id
    // comes out as "fixed--". Its default width of 1 completes the row: 1.5 + 12 + 1 = 14.5.
    Key touchID;
    touchID.symbol = "touchid";
    row.push_back(Element::key(std::move(touchID)));
    return row;
}

Row numberKeys() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> keys{{
        {"grave", "~"},
        {"1", "!"},
        {"2", "@"},
        {"3", "#"},
        {"4", "$"},
        {"5", "%"},
        {"6", "^"},
        {"7", "&"},
        {"8", "*"},
        {"9", "("},
        {"0", ")"},
        {"minus", "_"},
        {"equal", "+"},
    }};
    Row row;
    for (const auto& [name, shiftedLegend] : keys) row.push_back(shifted(name, shiftedLegend));
    return row;
}

Element deleteKey() { return worded("delete", "delete", 1.5, Legend::trailing); }
Element tabKey() { return worded("tab", "tab", 1.5, Legend::leading); }

Element capsLockKey() {
    Element element = modifier(TriggerKey::Case::capsLock, "⇪", "caps lock", 1.75, Legend::leading);
    // An element gives out its key as a pointer to const, so the key is copied, changed and
    // wrapped again.
    Key key = *element.asKey();
    key.hasIndicator = true;
    return Element::key(std::move(key));
}

Row upperLetters() { return KeyboardGeometry::keys({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}); }
Row homeLetters() { return KeyboardGeometry::keys({"a", "s", "d", "f", "g", "h", "j", "k", "l"}); }
Row lowerLetters() { return KeyboardGeometry::keys({"z", "x", "c", "v", "b", "n", "m"}); }

Row lowerPunctuation() { return {shifted("comma", "<"), shifted("period", ">"), shifted("slash", "?")}; }

Element leftShift(double width) { return modifier(TriggerKey::Case::leftShift, "⇧", "shift", width, Legend::leading); }
Element rightShift(double width) {
    return modifier(TriggerKey::Case::rightShift, "⇧", "shift", width, Legend::trailing);
}

Element spaceBar(double width) {
    Key key = plainKey("space");
    // Just the printed legend is blanked; the name stays "space" for mappings and selections.
    key.label = "";
    key.width = width;
    return Element::key(std::move(key));
}

// The widths balance in each row. For instance, the home row is 1.75 + 9 letters + 2 + 1.75 =
// 14.5, and the modifier row is 3 + 1.25 + 5 + 1.25 + 1 + 3 for the arrows = 14.5.
std::vector<Row> makeBaseRows() {
    Row numbers = numberKeys();
    numbers.push_back(deleteKey());

    Row upper{tabKey()};
    append(upper, upperLetters());
    append(upper, {shifted("leftBracket", "{"), shifted("rightBracket", "}"), shifted("backslash", "|")});

    Row home{capsLockKey()};
    append(home, homeLetters());
    append(home,
           {shifted("semicolon", ":"), shifted("quote", "\""), worded("return", "return", 1.75, Legend::trailing)});

    Row lower{leftShift(2.25)};
    append(lower, lowerLetters());
    append(lower, lowerPunctuation());
    lower.push_back(rightShift(2.25));

    Key function;
    function.name = std::string(TriggerKey::codeText(TriggerKey::Case::function));
    function.label = "fn";
    function.symbol = "globe";
    function.word = "fn";
    function.legend = Legend::leading;
    function.trigger = TriggerKey::function();
    Row modifiers{
        Element::key(std::move(function)),
        modifier(TriggerKey::Case::leftControl, "⌃", "ctrl", 1, Legend::leading),
        modifier(TriggerKey::Case::leftOption, "⌥", "alt", 1, Legend::leading),
        modifier(TriggerKey::Case::leftCommand, "⌘", "super", 1.25, Legend::leading),
        spaceBar(5),
        modifier(TriggerKey::Case::rightCommand, "⌘", "super", 1.25, Legend::trailing),
        modifier(TriggerKey::Case::rightOption, "⌥", "alt", 1, Legend::trailing),
        Element::arrows(),
    };
    // rows() addresses these by index: 1 numbers, 2 upper letters, 3 home, 4 lower, 5 modifiers.
    // Inserting or reordering a row here means changing those indexes too.
    return {functionRow(),   std::move(numbers), std::move(upper),
            std::move(home), std::move(lower),   std::move(modifiers)};
}

} // namespace

std::optional<double> Element::spaceWidth() const {
    if (const auto* space = std::get_if<Space>(&value_)) return space->width;
    return std::nullopt;
}

double Element::units() const {
    // The switch covers the four cases, and each dereference is valid because the kind was just
    // tested. The return below it merely satisfies the function's result type.
    switch (kind()) {
    case Case::key: return asKey()->width;
    case Case::space: return *spaceWidth();
    case Case::arrows: return 3;
    case Case::returnKey: return 1;
    }
    return 0;
}

std::string Element::id() const {
    switch (kind()) {
    case Case::key: {
        const Key& key = *asKey();
        if (key.name) return *key.name;
        return "fixed-" + key.label + "-" + key.word.value_or("");
    }
    case Case::space: return "spacer";
    case Case::arrows: return "arrows";
    case Case::returnKey: return "return";
    }
    return {};
}

const std::vector<Row>& KeyboardGeometry::baseRows() {
    // A local static is built on the first call and lives until the program ends, so references
    // and iterators into it stay valid while rows() edits its own copy.
    static const std::vector<Row> rows = makeBaseRows();
    return rows;
}

std::vector<Row> KeyboardGeometry::rows(Shape shape) {
    std::vector<Row> rows = baseRows();
    if (shape == Shape::ansi) return rows;
    const Row& base = baseRows()[2];
    // Taking away the one-unit backslash and adding the one-unit tall return leaves the row at
    // 14.5. The backslash reappears in the home row below.
    Row upper(base.begin(), base.end() - 1); // without the backslash
    upper.push_back(Element::returnKey());
    rows[2] = std::move(upper);

    Row home{capsLockKey()};
    append(home, homeLetters());
    // The wide return is replaced by a one-unit backslash and a 0.75 gap: 1.75 + 9 + 3 + 0.75 =
    // 14.5. The gap leaves room for the part of the tall return that hangs down from the row
    // above.
    append(home, {shifted("semicolon", ":"), shifted("quote", "\""), shifted("backslash", "|"), Element::space(0.75)});
    rows[3] = std::move(home);

    if (shape == Shape::iso) {
        // The section key takes the corner place of "grave", which moves next to a shortened left
        // Shift: 1.25 + 1 + 7 + 3 + 2.25 = 14.5. Both names therefore occur exactly once on this
        // board.
        rows[1].front() = plain("isoSection");
        Row lower{leftShift(1.25), plain("grave")};
        append(lower, lowerLetters());
        append(lower, lowerPunctuation());
        lower.push_back(rightShift(2.25));
        rows[4] = std::move(lower);
    } else {
        const Row& numbers = baseRows()[1];
        // Drops "grave" at the front and delete at the back, leaving twelve keys. The yen key and
        // a new delete bring the row back to 12 + 1 + 1.5 = 14.5.
        Row jisNumbers(numbers.begin() + 1, numbers.end() - 1);
        append(jisNumbers, {plain("jisYen"), deleteKey()});
        rows[1] = std::move(jisNumbers);

        Row lower{leftShift(1.75)};
        append(lower, lowerLetters());
        append(lower, lowerPunctuation());
        // The extra key is paid for by both Shifts, which are 0.5 narrower than on the ANSI board:
        // 1.75 + 7 + 3 + 1 + 1.75 = 14.5.
        append(lower, {plain("jisUnderscore"), rightShift(1.75)});
        rows[4] = std::move(lower);

        const Row& modifiers = baseRows()[5];
        // Keeps the four keys left of the space bar and, further down, the last three elements:
        // right Command, right Option and the arrows. Between them 1 + 3 + 1 units stand in for
        // the five-unit space bar, so the outer keys keep their places.
        Row jisModifiers(modifiers.begin(), modifiers.begin() + 4);
        append(jisModifiers, {plain("jisEisu"), spaceBar(3), plain("jisKana")});
        jisModifiers.insert(jisModifiers.end(), modifiers.end() - 3, modifiers.end());
        rows[5] = std::move(jisModifiers);
    }
    return rows;
}

std::set<std::string> KeyboardGeometry::keyNames(Shape shape) {
    std::set<std::string> names;
    for (const Row& row : rows(shape)) {
        for (const Element& element : row) {
            if (const Key* key = element.asKey(); key && key->name) names.insert(*key->name);
            // The tall return is an element without a Key, so its name has to be added by hand, as
            // do the four arrow names that the cluster stands for.
            if (element.kind() == Element::Case::returnKey) names.insert("return");
        }
    }
    names.insert({"leftArrow", "rightArrow", "upArrow", "downArrow"});
    return names;
}

// Measuring the base rows is enough for the other shapes as well, because their replaced rows keep
// the same total width.
double KeyboardGeometry::widestRow() {
    double widest = 0;
    for (const Row& row : baseRows()) widest = std::max(widest, units(row));
    return baseRows().empty() ? 14.5 : widest;
}

KeyboardGeometry::Row KeyboardGeometry::keys(std::span<const std::string> names) {
    Row row;
    for (const auto& name : names) row.push_back(plain(name));
    return row;
}

KeyboardGeometry::Row KeyboardGeometry::keys(std::initializer_list<std::string_view> names) {
    Row row;
    for (const auto name : names) row.push_back(plain(name));
    return row;
}

double KeyboardGeometry::units(const Row& row) {
    // The start value must be 0.0: accumulate takes its running type from it, and an integer 0
    // would cut the fraction off after each step, turning 1.5 + 1 into 2.
    return std::accumulate(row.begin(), row.end(), 0.0,
                           [](double sum, const Element& element) { return sum + element.units(); });
}

} // namespace lorvo
