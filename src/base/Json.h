// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Error.h"
#include "base/UUID.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lorvo {

// Objects keep their keys in a std::map, so they iterate (and are written)
// sorted byte-wise.
using Json = nlohmann::json;

class EncodingError : public Error {
public:
    using Error::Error;
};

// A place in a text, both counted from 1; the column in characters.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// A value that could not be read. `what()` is `description`: the system's own
// text where it defines one ("Unknown action type"), otherwise a sentence that
// names the failing value by its path.
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::string path, std::string description,
                  std::optional<TextPosition> position = std::nullopt)
        : Error(description), kind_(kind), path_(std::move(path)), description_(std::move(description)),
          position_(position) {}

    Kind kind() const { return kind_; }
    // Where the failing value sits, "layers[0].mappings.h"; empty for the top level.
    const std::string& path() const { return path_; }
    const std::string& description() const { return description_; }
    // For text that is no JSON: where in the text the reading stopped.
    const std::optional<TextPosition>& position() const { return position_; }

private:
    Kind kind_;
    std::string path_;
    std::string description_;
    std::optional<TextPosition> position_;
};

namespace JsonText {

// Nesting deeper than this is refused when reading, so no reader recurses without bound.
inline constexpr int maximumDepth = 256;

// The one encoder of all profile data: pretty printed with a two-space indent,
// keys sorted byte-wise, "/" never escaped, UTF-8 written as it is, integers as
// integers, other numbers as the shortest text that reads back to the same
// double. Throws EncodingError for a non-finite number or text that is not UTF-8.
std::string encode(const Json& value);
// The same forms on one line with no blanks (JSON Lines output).
std::string encodeCompact(const Json& value);

// JSON holds no binary values, so a binary value can stand in for text
// written elsewhere. The writer appends to `out` the text of the value that
// the placeholder stands for, nested `depth` levels deep: every line after its
// first indented by two spaces for each level.
using PlaceholderWriter = std::function<void(const Json::binary_t& placeholder, int depth, std::string& out)>;
// As encode(value), with every binary value in it written by `writePlaceholder`.
std::string encode(const Json& value, const PlaceholderWriter& writePlaceholder);

// Reads one JSON document. Text that is no JSON, not UTF-8, nested too deeply or
// followed by anything but whitespace throws DecodingError (dataCorrupted);
// but for the nesting, the error has the position where reading stopped.
Json parse(std::string_view text);

// The line and column of the byte at `offset` in `text` (the end counts as a
// place after the last character).
TextPosition positionOf(std::string_view text, std::size_t offset);

} // namespace JsonText

// Writing the shared value forms.
namespace JsonValue {
inline Json uuid(const UUID& id) { return id.uuidString(); }
inline Json date(const Date& date) { return date.secondsSinceReferenceDate; }
inline Json bytes(const Bytes& bytes) { return Base64::encode(bytes); }

// A map with UUID keys, as one flat array alternating key and value.
template <class V, class F> Json uuidMap(const std::map<UUID, V>& map, F&& encodeValue) {
    Json array = Json::array();
    for (const auto& [key, value] : map) {
        array.push_back(key.uuidString());
        array.push_back(encodeValue(value));
    }
    return array;
}
} // namespace JsonValue

// A read-only view of one value inside a document, which knows its path so
// that every error names the failing value. It refers to the document, which
// must outlive it.
class JsonReader {
public:
    explicit JsonReader(const Json& value, std::string path = {}) : value_(&value), path_(std::move(path)) {}

    const Json& json() const { return *value_; }
    const std::string& path() const { return path_; }

    bool isNull() const { return value_->is_null(); }
    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }
    bool isString() const { return value_->is_string(); }

    // Typed values; a value of another JSON type is a typeMismatch, null a
    // valueNotFound; text that is not UTF-8 is dataCorrupted.
    const std::string& string() const;
    bool boolean() const;
    std::int64_t int64() const;
    double number() const;
    UUID uuid() const;
    Bytes bytes() const;
    Date date() const;

    // Requires this value to be an object (typeMismatch otherwise).
    void expectObject() const;
    // Requires this value to be an array (typeMismatch otherwise).
    void expectArray() const;

    // Whether the object holds the key with a value that is not null.
    bool contains(std::string_view key) const;
    // A required member: keyNotFound when absent, valueNotFound when null.
    JsonReader operator[](std::string_view key) const;
    // An optional member: absent and null both give no value.
    std::optional<JsonReader> optional(std::string_view key) const;

    std::size_t size() const;
    JsonReader element(std::size_t index) const;

    // The elements of an array, each read by `read(const JsonReader&)`.
    template <class F> auto array(F&& read) const {
        using R = std::decay_t<std::invoke_result_t<F&, const JsonReader&>>;
        expectArray();
        std::vector<R> out;
        out.reserve(value_->size());
        for (std::size_t i = 0; i < value_->size(); ++i) out.push_back(read(element(i)));
        return out;
    }

    // An object read as a map with text keys.
    template <class F> auto stringMap(F&& read) const {
        using R = std::decay_t<std::invoke_result_t<F&, const JsonReader&>>;
        expectObject();
        std::map<std::string, R> out;
        // The object's keys come sorted and distinct, so each one goes at the end.
        for (const auto& [key, value] : value_->get_ref<const Json::object_t&>()) {
            checkKey(key);
            out.emplace_hint(out.end(), key, read(JsonReader(value, childPath(key))));
        }
        return out;
    }

    // A flat array alternating UUID key and value; an odd length or a key
    // that is no UUID is dataCorrupted; a repeated key's later pair wins.
    template <class F> auto uuidMap(F&& read) const {
        using R = std::decay_t<std::invoke_result_t<F&, const JsonReader&>>;
        expectArray();
        if (value_->size() % 2 != 0) corrupted("Expected an even number of elements alternating key and value.");
        std::map<UUID, R> out;
        for (std::size_t i = 0; i < value_->size(); i += 2) {
            const UUID key = element(i).uuid();
            out.insert_or_assign(key, read(element(i + 1)));
        }
        return out;
    }

    [[noreturn]] void corrupted(std::string description) const;
    [[noreturn]] void typeMismatch(std::string_view expected) const;

private:
    std::string childPath(std::string_view key) const;
    // Refuses a key that is not UTF-8 (dataCorrupted).
    void checkKey(std::string_view key) const;

    const Json* value_;
    std::string path_;
};

} // namespace lorvo
