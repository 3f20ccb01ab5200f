// SPDX-License-Identifier: MIT
#include "ProbeInput.h"
#include "ui/kit/BoardLayout.h"
#include "ui/kit/KeyboardGeometry.h"
#include "ui/kit/KeycapLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lorvo::probe {
namespace {

using Shape = KeyboardGeometry::Shape;

// The texts are part of the output format, so they are spelled out here rather than taken from the
// enumeration.
std::string_view legendText(KeyboardGeometry::LegendPosition legend) {
    switch (legend) {
    case KeyboardGeometry::LegendPosition::center: return "center";
    case KeyboardGeometry::LegendPosition::leading: return "leading";
    case KeyboardGeometry::LegendPosition::trailing: return "trailing";
    }
    return "center";
}

// The element's kind decides which accessor may be dereferenced and which members appear. Only
// keys carry legends and labels; a space adds its width, while arrows and the return key are told
// by kind and id alone.
Json elementJson(const KeyboardGeometry::Element& element) {
    using Case = KeyboardGeometry::Element::Case;
    switch (element.kind()) {
    case Case::key: {
        const auto& key = *element.asKey();
        Json json{{"kind", "key"},
                  {"id", element.id()},
                  {"label", key.label},
                  {"width", number(key.width)},
                  {"legend", legendText(key.legend)},
                  {"hasIndicator", key.hasIndicator}};
        // Pairs the output name with the address of the key's optional text, so the loop below
        // handles the five fields alike.
        const std::pair<const char*, const std::optional<std::string>*> optionals[] = {{"name", &key.name},
                                                                                       {"symbol", &key.symbol},
                                                                                       {"glyph", &key.glyph},
                                                                                       {"word", &key.word},
                                                                                       {"shifted", &key.shifted}};
        for (const auto& [field, value] : optionals) {
            // The first star follows the pointer and the second opens the optional. An empty
            // optional leaves the member out instead of writing null.
            if (*value) json[field] = **value;
        }
        if (key.trigger) json["trigger"] = std::string(key.trigger->code());
        return json;
    }
    case Case::space: return {{"kind", "space"}, {"id", element.id()}, {"width", number(*element.spaceWidth())}};
    case Case::arrows: return {{"kind", "arrows"}, {"id", element.id()}};
    case Case::returnKey: return {{"kind", "returnKey"}, {"id", element.id()}};
    }
    return nullptr;
}

// Keeps the row's order. Used both for the rows of a whole keyboard and for a row built from key
// names.
Json elementsJson(const KeyboardGeometry::Row& row) {
    Json elements = Json::array();
    for (const auto& element : row) elements.push_back(elementJson(element));
    return elements;
}

// A value that is not a text and a text that is not a known shape end at the same throw. The
// comparison is exact, so "ANSI" is refused.
Shape readShape(const Json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "ansi") return Shape::ansi;
        if (text == "iso") return Shape::iso;
        if (text == "jis") return Shape::jis;
    }
    throw UnusableInput("Expected \"ansi\", \"iso\" or \"jis\" as \"shape\".");
}

double readLength(const Json& object, const char* key) {
    // The presence test must come first: indexing a const Json with a key it lacks is undefined.
    if (!object.contains(key) || !object[key].is_number()) {
        throw UnusableInput(std::string("Expected a number as \"") + key + "\".");
    }
    return object[key].get<double>();
}

// Absent and null both give nullopt, but a value of the wrong type still throws through
// readLength.
std::optional<double> readOptionalLength(const Json& object, const char* key) {
    if (!object.contains(key) || object[key].is_null()) return std::nullopt;
    return readLength(object, key);
}

// Prints one line per row and then a closing line about the keyboard as a whole.
void runShape(Shape shape, ProbeOutput& output) {
    const auto rows = KeyboardGeometry::rows(shape);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are numbered from 1 in the output, so index 0 prints as row 1.
        output.line(
            {{"row", i + 1}, {"units", number(KeyboardGeometry::units(rows[i]))}, {"elements", elementsJson(rows[i])}});
    }
    Json names = Json::array();
    for (const auto& name : KeyboardGeometry::keyNames(shape)) names.push_back(name);
    // widestRow takes no shape, so unlike keyNames it does not follow the shape asked for.
    output.line({{"keyNames", std::move(names)}, {"widestRow", number(KeyboardGeometry::widestRow())}});
}

void runKeycap(const Json& input, ProbeOutput& output) {
    if (!input.is_object()) throw UnusableInput("Expected an object as \"keycap\".");
    // Width and height are required. The other two stay empty when not given, which leaves their
    // choice to KeycapLayout.
    Keycap keycap;
    keycap.width = readLength(input, "width");
    keycap.height = readLength(input, "height");
    keycap.legendSize = readOptionalLength(input, "legendSize");
    keycap.cornerRadius = readOptionalLength(input, "cornerRadius");
    // The output line reads the indicator's diameter through a dereference, so the layout has to
    // be made for a key that has one.
    keycap.hasIndicator = true;
    const auto layout = KeycapLayout::make(keycap);
    output.line({{"radius", length(layout.radius)},
                 {"depth", length(layout.depth)},
                 {"pressedOffset", length(layout.pressOffset)},
                 {"indicator", length(layout.indicator->diameter)}});
}

// The drawn keyboard's lengths at a fixed width, as its layout and key cells work them out.
void runBoard(const Json& input, ProbeOutput& output) {
    if (!input.is_object()) throw UnusableInput("Expected an object as \"board\".");
    const double width = readLength(input, "width");
    std::vector<double> units;
    // Without "units" the list stays empty and "widths" prints as an empty list.
    if (input.contains("units") && !input["units"].is_null()) {
        const Json& list = input["units"];
        if (!list.is_array()) throw UnusableInput("Expected a list of numbers as \"units\".");
        for (const auto& entry : list) {
            if (!entry.is_number()) throw UnusableInput("Expected a list of numbers as \"units\".");
            units.push_back(entry.get<double>());
        }
    }
    // The board is always laid out as ANSI; the input has no say in the shape.
    const auto layout = BoardLayout::make(width, Shape::ansi);
    const double u = layout.unit, g = layout.gap;
    Json widths = Json::array();
    // A key w units wide also covers the w - 1 gaps it spans. With u = 60 and g = 6, a key of 1
    // unit is 60 wide, 1.5 units give 90 + 3 = 93 and 2 units give 120 + 6 = 126.
    for (double w : units) widths.push_back(length(w * u + (w - 1) * g));
    // With u = 60 and g = 6, the legend size is 16.8 and is clamped to 14, while u = 20 gives 5.6,
    // raised to 7. An arrow is 27 high, so two of them with a gap between fill one unit: 27 + 6 +
    // 27 = 60. The return key spans two rows and their gap, 126.
    output.line({{"unit", length(u)},
                 {"gap", length(g)},
                 {"height", length(layout.height)},
                 {"legendSize", length(std::clamp(0.28 * u, 7.0, 14.0))},
                 {"cornerRadius", length(0.16 * u)},
                 {"padding", length(layout.padding)},
                 {"arrowHeight", length((u - g) * 0.5)},
                 {"returnNotch", length((u + g) * 0.25)},
                 {"returnHeight", length(2 * u + g)},
                 {"widths", std::move(widths)}});
}

} // namespace

// geometry: {"shape": …}, {"keysNamed": […]}, {"board": {…}} or {"keycap": {…}}.
void runGeometry(const Json& input, ProbeOutput& output) {
    if (!input.is_object())
        throw UnusableInput("Expected an object with \"shape\", \"keysNamed\", \"board\" or \"keycap\".");
    // The members are tried in a fixed order and the first one present wins, so an input with both
    // "shape" and "board" answers only for the shape.
    if (input.contains("shape")) return runShape(readShape(input["shape"]), output);
    if (input.contains("keysNamed")) {
        const Json& names = input["keysNamed"];
        if (!names.is_array()) throw UnusableInput("Expected a list of key names as \"keysNamed\".");
        // The whole list is checked and copied before the geometry is asked, so one bad name stops
        // the command without a partial row.
        std::vector<std::string> list;
        for (const auto& name : names) {
            if (!name.is_string()) throw UnusableInput("Expected a list of key names as \"keysNamed\".");
            list.push_back(name.get<std::string>());
        }
        // The named keys come back as a single row and print as one line, even for an empty list.
        return output.line({{"elements", elementsJson(KeyboardGeometry::keys(list))}});
    }
    if (input.contains("board")) return runBoard(input["board"], output);
    if (input.contains("keycap")) return runKeycap(input["keycap"], output);
    throw UnusableInput("Expected an object with \"shape\", \"keysNamed\", \"board\" or \"keycap\".");
}

} // namespace lorvo::probe
