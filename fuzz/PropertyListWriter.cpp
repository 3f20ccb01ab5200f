// SPDX-License-Identifier: MIT
#include "PropertyListWriter.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace lorvo::fuzz {
namespace {

// Turns a property-list value into XML or the old text form by walking it recursively and
// appending to one output string. Each form has an entry point that starts a recursive writer, and
// the writer returns false as soon as it meets a value its form can't hold. That false passes up
// through the enclosing lists and dictionaries, and the entry point then drops the half-written
// text and returns none. Strings and dictionary keys share the same escaping within a form.
void appendXMLText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        // Each input character is looked at once and the output is never rescanned, so text that
        // already looks like an entity survives: "&lt;" becomes "&amp;lt;" and reads back as four
        // characters.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A carriage return written as it is would be read as a line feed.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

std::string isoDate(const Date& date) {
    using namespace std::chrono;
    const sys_seconds time{seconds(static_cast<long long>(std::floor(date.unixSeconds())))};
    // Rounds toward the past, not toward zero, so the time of day is not negative before 1970: -1
    // second falls on day -1 and prints as 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(time);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> clock{time - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
    return buffer;
}

// XML has no form for U+0000, and its dates are whole seconds (libplist keeps
// them as 32-bit seconds).
bool xmlCanHold(std::string_view text) { return text.find('\0') == std::string_view::npos; }
bool xmlCanHold(const Date& date) {
    const double seconds = date.secondsSinceReferenceDate;
    // Comparing with the floor refuses fractions (0.5 against 0) and NaN, which equals nothing;
    // the range test refuses the infinities.
    return std::floor(seconds) == seconds && seconds >= -2147483648.0 && seconds <= 2147483647.0;
}

bool writeXMLValue(std::string& out, const PropertyList& value) {
    const PropertyList::Storage& storage = value.storage();
    if (const auto* text = std::get_if<std::string>(&storage)) {
        if (!xmlCanHold(*text)) return false;
        out += "<string>";
        appendXMLText(out, *text);
        out += "</string>";
    } else if (const auto* integer = std::get_if<PropertyList::Integer>(&storage)) {
        out += "<integer>";
        // Sign and magnitude are stored apart: negative with magnitude 5 is written as -5.
        if (integer->negative) out += '-';
        out += std::to_string(integer->magnitude);
        out += "</integer>";
    } else if (const auto* real = std::get_if<double>(&storage)) {
        char buffer[64];
        // With no precision given, to_chars writes the shortest text that parses back to the same
        // double, whatever the locale. It adds no terminating zero, so the end has to come from
        // result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
        out += "<real>";
        out.append(buffer, result.ptr);
        out += "</real>";
    } else if (const auto* boolean = std::get_if<bool>(&storage)) {
        out += *boolean ? "<true/>" : "<false/>";
    } else if (const auto* date = std::get_if<Date>(&storage)) {
        // Must come before isoDate, which drops fractions and converts to an integer without
        // checking the range.
        if (!xmlCanHold(*date)) return false;
        out += "<date>" + isoDate(*date) + "</date>";
    } else if (const auto* data = std::get_if<Bytes>(&storage)) {
        out += "<data>" + Base64::encode(*data) + "</data>";
    } else if (const auto* array = std::get_if<PropertyList::Array>(&storage)) {
        out += "<array>";
        for (const PropertyList& element : *array) {
            if (!writeXMLValue(out, element)) return false;
        }
        out += "</array>";
    } else if (const auto* dictionary = std::get_if<PropertyList::Dictionary>(&storage)) {
        out += "<dict>";
        for (const auto& [key, member] : *dictionary) {
            if (!xmlCanHold(key)) return false;
            out += "<key>";
            appendXMLText(out, key);
            out += "</key>";
            if (!writeXMLValue(out, member)) return false;
        }
        out += "</dict>";
    }
    return true;
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Only the quote and the backslash are escaped, as either would end the string or change
        // its meaning; other bytes, line breaks included, go out as they are. The text a"b is
        // written "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

bool writeOpenStepValue(std::string& out, const PropertyList& value) {
    const PropertyList::Storage& storage = value.storage();
    if (const auto* text = std::get_if<std::string>(&storage)) {
        appendQuoted(out, *text);
    } else if (const auto* data = std::get_if<Bytes>(&storage)) {
        static constexpr char digits[] = "0123456789abcdef";
        out += '<';
        for (const std::uint8_t byte : *data) {
            // High half first, so byte 0x2f gives "2f" and each byte takes exactly two digits.
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        out += '>';
    } else if (const auto* array = std::get_if<PropertyList::Array>(&storage)) {
        out += '(';
        for (std::size_t i = 0; i < array->size(); ++i) {
            // The comma goes between elements only, whereas a dictionary closes each entry, the
            // last included, with a semicolon.
            if (i > 0) out += ", ";
            if (!writeOpenStepValue(out, (*array)[i])) return false;
        }
        out += ')';
    } else if (const auto* dictionary = std::get_if<PropertyList::Dictionary>(&storage)) {
        out += '{';
        for (const auto& [key, member] : *dictionary) {
            appendQuoted(out, key);
            out += " = ";
            if (!writeOpenStepValue(out, member)) return false;
            out += "; ";
        }
        out += '}';
    } else {
        // Integers, reals, booleans and dates end here. One of them at any depth refuses the whole
        // value, so [“a”, 1] gives no text at all.
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> writeXML(const PropertyList& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    if (!writeXMLValue(out, value)) return std::nullopt;
    out += "</plist>\n";
    return out;
}

std::optional<std::string> writeOpenStep(const PropertyList& value) {
    std::string out;
    if (!writeOpenStepValue(out, value)) return std::nullopt;
    return out;
}

} // namespace lorvo::fuzz
