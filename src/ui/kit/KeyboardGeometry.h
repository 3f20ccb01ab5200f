// SPDX-License-Identifier: MIT
#pragma once

#include "model/TriggerKey.h"
#include "ui/kit/KeyboardPresentation.h"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lorvo {

// The keyboard the application draws: six rows of keys for each shape, from
// the function row to the modifier row, widths in key units (one unit is an
// ordinary letter key). It describes the board only; it knows no mappings.
class KeyboardGeometry {
public:
    enum class LegendPosition { center, leading, trailing };

    struct Key {
        std::optional<std::string> name;    // what mappings and selections use; none only for Touch ID
        std::string label;                  // the main legend; may be empty
        std::optional<std::string> symbol;  // a symbol drawn instead of the label
        std::optional<std::string> glyph;   // a function key's symbol, shown as the secondary legend
        std::optional<std::string> word;    // "shift", "caps lock" …
        std::optional<std::string> shifted; // the Shift legend printed above the main one
        double width = 1.0;
        LegendPosition legend = LegendPosition::center;
        bool hasIndicator = false;
        std::optional<TriggerKey> trigger; // the layer trigger this key is (the modifier keys)

        friend bool operator==(const Key&, const Key&) = default;
    };

    // A key, an empty gap, the inverted-T arrow cluster (3 units) or the tall
    // return of ISO and JIS boards (1 unit, reaching into the row below).
    class Element {
    public:
        enum class Case { key, space, arrows, returnKey };

        static Element key(Key key) { return Element(std::move(key)); }
        static Element space(double width) { return Element(Space{width}); }
        static Element arrows() { return Element(Arrows{}); }
        static Element returnKey() { return Element(ReturnKey{}); }

        Case kind() const { return static_cast<Case>(value_.index()); }
        const Key* asKey() const { return std::get_if<Key>(&value_); }
        // The gap's width; none for the other cases.
        std::optional<double> spaceWidth() const;
        // The width in key units: a key's width, a gap's, 3 for the arrows, 1 for the tall return.
        double units() const;
        // The key's name, else "fixed-" + label + "-" + word; "spacer", "arrows" or "return".
        std::string id() const;

        friend bool operator==(const Element&, const Element&) = default;

    private:
        struct Space {
            double width;
            friend bool operator==(const Space&, const Space&) = default;
        };
        struct Arrows {
            friend bool operator==(const Arrows&, const Arrows&) = default;
        };
        struct ReturnKey {
            friend bool operator==(const ReturnKey&, const ReturnKey&) = default;
        };
        using Value = std::variant<Key, Space, Arrows, ReturnKey>;
        explicit Element(Value value) : value_(std::move(value)) {}
        Value value_;
    };

    using Row = std::vector<Element>;
    using Shape = KeyboardPresentation::Shape;

    KeyboardGeometry() = delete;

    // The six rows of the ANSI board, built once.
    static const std::vector<Row>& baseRows();
    // The six rows of a shape: the base rows for ANSI, a changed copy for ISO and JIS.
    static std::vector<Row> rows(Shape shape);
    // Every key name the shape draws: its keys, "return" for the tall return and the four arrow keys.
    static std::set<std::string> keyNames(Shape shape);
    // The widest base row in key units; 14.5 when there are none.
    static double widestRow();
    // One plain key per name, labelled from the catalogue or with the name itself.
    static Row keys(std::span<const std::string> names);
    static Row keys(std::initializer_list<std::string_view> names);
    // A row's width in key units.
    static double units(const Row& row);
};

} // namespace lorvo
