// SPDX-License-Identifier: MIT
#include "base/Json.h"

#include "base/PlainJsonParser.h"
#include "base/UTF8.h"
#include "base/UnicodeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace lorvo {
namespace {

// Appends `text` as a JSON string; refuses text that is not UTF-8.
void appendString(std::string& out, const std::string& text) {
    out += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    // Bytes that need no escape are copied a run at a time.
    std::size_t run = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A multi-byte sequence is copied unchanged once its shape is checked.
            const std::size_t length = UTF8::sequenceLength(std::string_view(text).substr(i));
            if (length == 0) throw EncodingError("The text to write is not valid UTF-8.");
            i += length;
            continue;
        }
        out.append(text, run, i - run);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        }
        run = ++i;
    }
    out.append(text, run, size - run);
    out += '"';
}

void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) throw EncodingError("A number to write is not finite.");
    if (value == 0) {
        out += '0';
        return;
    }
    char buffer[400];
    const double magnitude = std::fabs(value);
    const auto format =
        magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    out.append(buffer, result.ptr);
}

template <class T> void appendInteger(std::string& out, T value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void newline(std::string& out, int indent, int depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

void appendValue(std::string& out, const Json& value, int indent, int depth,
                 const JsonText::PlaceholderWriter* writePlaceholder) {
    switch (value.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: appendInteger(out, value.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: appendInteger(out, value.get<std::uint64_t>()); break;
    case Json::value_t::number_float: appendDouble(out, value.get<double>()); break;
    case Json::value_t::string: appendString(out, value.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            newline(out, indent, depth + 1);
            appendValue(out, element, indent, depth + 1, writePlaceholder);
        }
        newline(out, indent, depth);
        out += ']';
        break;
    }
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.get_ref<const Json::object_t&>()) {
            if (!first) out += ',';
            first = false;
            newline(out, indent, depth + 1);
            appendString(out, key);
            out += indent < 0 ? ":" : ": ";
            appendValue(out, element, indent, depth + 1, writePlaceholder);
        }
        newline(out, indent, depth);
        out += '}';
        break;
    }
    case Json::value_t::binary:
        if (writePlaceholder) {
            (*writePlaceholder)(value.get_binary(), depth, out);
            break;
        }
        throw EncodingError("A value cannot be written as JSON.");
    case Json::value_t::discarded: throw EncodingError("A value cannot be written as JSON.");
    }
}

// Depth of nesting outside strings; stops counting once past the limit.
bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > JsonText::maximumDepth) return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

std::string describePath(const std::string& path) { return path.empty() ? "the top level" : path; }

const char* typeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
    }
}

} // namespace

namespace JsonText {

std::string encode(const Json& value) {
    std::string out;
    appendValue(out, value, 2, 0, nullptr);
    return out;
}

std::string encode(const Json& value, const PlaceholderWriter& writePlaceholder) {
    std::string out;
    appendValue(out, value, 2, 0, &writePlaceholder);
    return out;
}

std::string encodeCompact(const Json& value) {
    std::string out;
    appendValue(out, value, -1, 0, nullptr);
    return out;
}

Json parse(std::string_view text) {
    // The common case, read quickly (within the depth limit); anything else,
    // errors included, is read again in full by nlohmann's parser.
    if (std::optional<Json> value = PlainJsonParser::parse(text)) return std::move(*value);
    if (nestsTooDeeply(text)) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", "The given data nests too deeply to be read.");
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The parser counts the bytes it read, the offending one included.
        const std::size_t offset = error.byte > 0 ? static_cast<std::size_t>(error.byte) - 1 : 0;
        throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                            // The parser's message may quote the offending bytes.
                            "The given data was not valid JSON: " + UTF8::replacingInvalid(error.what()),
                            positionOf(text, offset));
    } catch (const Json::exception& error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                            "The given data was not valid JSON: " + UTF8::replacingInvalid(error.what()));
    }
}

TextPosition positionOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    TextPosition position;
    for (std::size_t index = 0; index < offset; ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // Continuation bytes belong to the character before them.
            ++position.column;
        }
    }
    return position;
}

} // namespace JsonText

void JsonReader::typeMismatch(std::string_view expected) const {
    const auto kind = value_->is_null() ? DecodingError::Kind::valueNotFound : DecodingError::Kind::typeMismatch;
    throw DecodingError(kind, path_,
                        "Expected " + std::string(expected) + " at " + describePath(path_) + " but found " +
                            typeName(*value_) + ".");
}

void JsonReader::corrupted(std::string description) const {
    throw DecodingError(DecodingError::Kind::dataCorrupted, path_, std::move(description));
}

const std::string& JsonReader::string() const {
    if (!value_->is_string()) typeMismatch("a string");
    const auto& text = value_->get_ref<const std::string&>();
    // Refused here so that whatever was read can always be written again.
    if (!UTF8::isValid(text)) corrupted("The text at " + describePath(path_) + " is not valid UTF-8.");
    return text;
}

bool JsonReader::boolean() const {
    if (!value_->is_boolean()) typeMismatch("a boolean");
    return value_->get<bool>();
}

std::int64_t JsonReader::int64() const {
    if (value_->is_number_integer() && !value_->is_number_unsigned()) return value_->get<std::int64_t>();
    if (value_->is_number_unsigned()) {
        const auto v = value_->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(v);
    } else if (value_->is_number_float()) {
        const double v = value_->get<double>();
        if (std::trunc(v) == v && v >= -9223372036854775808.0 && v < 9223372036854775808.0) {
            return static_cast<std::int64_t>(v);
        }
    } else {
        typeMismatch("an integer");
    }
    corrupted("The number at " + describePath(path_) + " does not fit in a 64-bit integer.");
}

double JsonReader::number() const {
    if (!value_->is_number()) typeMismatch("a number");
    return value_->get<double>();
}

UUID JsonReader::uuid() const {
    const auto id = UUID::parse(string());
    if (!id) corrupted("Invalid UUID text at " + describePath(path_) + ": " + UnicodeText::shortened(string()));
    return *id;
}

Bytes JsonReader::bytes() const {
    auto data = Base64::decode(string());
    if (!data) corrupted("The data at " + describePath(path_) + " is not valid Base64.");
    return std::move(*data);
}

Date JsonReader::date() const {
    if (!value_->is_number()) typeMismatch("a date (a number)");
    return Date{value_->get<double>()};
}

void JsonReader::expectObject() const {
    if (!value_->is_object()) typeMismatch("an object");
}

void JsonReader::expectArray() const {
    if (!value_->is_array()) typeMismatch("an array");
}

bool JsonReader::contains(std::string_view key) const {
    if (!value_->is_object()) return false;
    const auto found = value_->find(key);
    return found != value_->end() && !found->is_null();
}

void JsonReader::checkKey(std::string_view key) const {
    if (!UTF8::isValid(key)) corrupted("A key at " + describePath(path_) + " is not valid UTF-8.");
}

std::string JsonReader::childPath(std::string_view key) const {
    std::string path = path_;
    if (!path.empty()) path += '.';
    path += key;
    return path;
}

JsonReader JsonReader::operator[](std::string_view key) const {
    expectObject();
    const auto found = value_->find(key);
    if (found == value_->end()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, path_,
                            "The key \"" + std::string(key) + "\" is missing at " + describePath(path_) + ".");
    }
    return JsonReader(*found, childPath(key));
}

std::optional<JsonReader> JsonReader::optional(std::string_view key) const {
    expectObject();
    const auto found = value_->find(key);
    if (found == value_->end() || found->is_null()) return std::nullopt;
    return JsonReader(*found, childPath(key));
}

std::size_t JsonReader::size() const {
    expectArray();
    return value_->size();
}

JsonReader JsonReader::element(std::size_t index) const {
    expectArray();
    return JsonReader((*value_)[index], path_ + "[" + std::to_string(index) + "]");
}

} // namespace lorvo
