// SPDX-License-Identifier: MIT
#include "engine/HIDUtilOutputParser.h"

#include "base/HexDigit.h"
#include "base/UTF8.h"
#include "base/UnicodeText.h"
#include "plist/PropertyListReader.h"

#include <algorithm>

namespace lorvo {
namespace {

using Entries = std::vector<HIDKeyMappingEntry>;

// One property-list value: a list whose elements are all dictionaries.
std::optional<Entries> parseValue(std::string_view text) {
    if (text == "(null)") return Entries{};
    const auto value = PropertyListReader::read(text);
    if (!value) return std::nullopt;
    const PropertyList::Array* list = value->asArray();
    if (!list) return std::nullopt;
    Entries entries;
    entries.reserve(list->size());
    for (const PropertyList& element : *list) {
        const HIDKeyMappingEntry* entry = element.asDictionary();
        if (!entry) return std::nullopt;
        entries.push_back(*entry);
    }
    return entries;
}

// The beginning of a row's value when `line` starts a row: a registry
// identifier in hexadecimal, white space, a second column, white space and a
// non-empty rest.
std::optional<std::string_view> rowValueStart(std::string_view line) {
    using UnicodeText::whitespaceLengthAt;
    std::size_t i = 0;
    while (i < line.size() && !whitespaceLengthAt(line, i)) {
        if (hexValue(line[i]) < 0) return std::nullopt;
        ++i;
    }
    if (i == 0 || i == line.size()) return std::nullopt;
    while (const std::size_t length = whitespaceLengthAt(line, i)) i += length;
    const std::size_t column = i;
    // Scalar by scalar: a white-space test inside a multi-byte letter could
    // take its last bytes, with what follows, for white space past the line's end.
    while (i < line.size() && !whitespaceLengthAt(line, i)) i += UnicodeText::scalarAt(line, i).length;
    i = std::min(i, line.size());
    if (i == column || i == line.size()) return std::nullopt;
    while (const std::size_t length = whitespaceLengthAt(line, i)) i += length;
    if (i == line.size()) return std::nullopt;
    return line.substr(i);
}

bool isBlank(std::string_view line) { return UnicodeText::trimmingWhitespace(line).empty(); }

std::optional<Entries> parseTable(std::string_view text) {
    std::vector<std::string> rowValues;
    std::size_t lineStart = text.find('\n');
    // The header line is skipped.
    while (lineStart != std::string_view::npos) {
        ++lineStart;
        const std::size_t lineEnd = text.find('\n', lineStart);
        const std::string_view line =
            text.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        if (const auto start = rowValueStart(line)) {
            rowValues.emplace_back(*start);
        } else if (!rowValues.empty()) {
            rowValues.back().append("\n").append(line);
        } else if (!isBlank(line)) {
            return std::nullopt;
        }
        lineStart = lineEnd;
    }

    struct Group {
        Entries entries;
        std::size_t rows;
    };
    std::vector<Group> groups;
    for (const std::string& valueText : rowValues) {
        // A value is read without the blanks that pad the end of its line.
        auto entries = parseValue(UnicodeText::trimmingWhitespace(valueText));
        if (!entries) return std::nullopt;
        if (entries->empty()) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.entries == *entries; });
        if (group == groups.end()) {
            groups.push_back(Group{std::move(*entries), 1});
        } else {
            ++group->rows;
        }
    }
    if (groups.empty()) return Entries{};
    // max_element keeps the first of equally large groups.
    auto winner =
        std::max_element(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.rows < b.rows; });
    return std::move(winner->entries);
}

} // namespace

std::optional<std::vector<HIDKeyMappingEntry>> parseHIDUtilOutput(std::string_view output) {
    if (!UTF8::isValid(output)) return std::nullopt;
    const std::string_view text = UnicodeText::trimmingWhitespace(output);
    if (text.starts_with("RegistryID")) return parseTable(text);
    return parseValue(text);
}

} // namespace lorvo
