// SPDX-License-Identifier: MIT
#include "base/PlainJsonParser.h"

#include "base/UTF8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace lorvo {
namespace {

// Recursive descent over the text with one cursor, at_, that only moves forward. value() picks a
// reader by the first character, and object() and array() call value() again for what they
// contain. Each reader starts with at_ on its first character and, on success, leaves it just past
// its last. A false from any reader is passed straight up to parse(), which then returns nothing,
// so a half-built Json or leftovers in elements_ never get out.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<Json> PlainJsonParser::parse(std::string_view text) {
    // A byte order mark, which nlohmann's parser skips, is no value here.
    PlainJsonParser parser(text);
    parser.skipWhitespace();
    Json result;
    if (!parser.value(result)) return std::nullopt;
    parser.skipWhitespace();
    // Anything left after the first value fails the whole parse. This also rejects a leading zero:
    // in 01, number() stops after the 0 and the 1 is found here.
    if (parser.at_ != parser.end_) return std::nullopt;
    return result;
}

void PlainJsonParser::skipWhitespace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

bool PlainJsonParser::value(Json& out) {
    if (at_ == end_) return false;
    switch (*at_) {
    // Only objects and arrays recurse, so only they count towards the depth limit, which bounds
    // the use of the call stack.
    case '{': return nested([&] { return object(out); });
    case '[': return nested([&] { return array(out); });
    case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
    }
    // out is set before the word is checked; on a mismatch the false result discards it along with
    // everything else.
    case 't': out = true; return literal("true");
    case 'f': out = false; return literal("false");
    case 'n': out = nullptr; return literal("null");
    default: return number(out);
    }
}

bool PlainJsonParser::object(Json& out) {
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    ++at_;
    skipWhitespace();
    if (at_ != end_ && *at_ == '}') {
        ++at_;
        return true;
    }
    // One string serves all keys of this object. It is moved from for each member, which does no
    // harm because string() clears it before reading.
    std::string key;
    while (true) {
        if (at_ == end_ || *at_ != '"' || !string(key)) return false;
        skipWhitespace();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        skipWhitespace();
        // The encoder writes keys sorted, so each one goes at the end; a
        // repeated key's later value wins, as it does in nlohmann's parser.
        if (!value(members.emplace_hint(members.end(), std::move(key), nullptr)->second)) return false;
        skipWhitespace();
        if (at_ == end_) return false;
        if (*at_ == '}') {
            ++at_;
            return true;
        }
        if (*at_ != ',') return false;
        // The loop now demands a quote, so a comma right before the closing brace fails.
        ++at_;
        skipWhitespace();
    }
}

bool PlainJsonParser::array(Json& out) {
    // The elements wait on a stack shared by all arrays, so that each array
    // is allocated once at its final size.
    const std::size_t first = elements_.size();
    ++at_;
    skipWhitespace();
    if (at_ == end_ || *at_ != ']') {
        while (true) {
            // Read into a local, not into a slot of elements_: a nested array pushes onto the same
            // vector and may move its storage.
            Json element;
            if (!value(element)) return false;
            elements_.push_back(std::move(element));
            skipWhitespace();
            if (at_ == end_) return false;
            if (*at_ == ']') break;
            if (*at_ != ',') return false;
            ++at_;
            skipWhitespace();
        }
    }
    ++at_;
    // Taken only now, since the pushes above can invalidate iterators. For [1,[2,3]] the inner
    // array has first = 1, takes 2 and 3 off the top and leaves the 1; the outer one then finds 1
    // and [2,3].
    const auto begin = elements_.begin() + static_cast<std::ptrdiff_t>(first);
    out = Json::array_t(std::make_move_iterator(begin), std::make_move_iterator(elements_.end()));
    elements_.erase(begin, elements_.end());
    return true;
}

bool PlainJsonParser::string(std::string& out) {
    out.clear();
    ++at_;
    // Start of the text not yet copied. Plain characters are only stepped over, then appended in
    // one go at the next escape or the closing quote.
    const char* run = at_;
    while (at_ != end_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            out.append(run, at_);
            ++at_;
            return true;
        }
        if (c == '\\') {
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false; // \u escapes are left to nlohmann's parser
            }
            run = ++at_;
        } else if (c < 0x20) {
            return false;
        } else if (c < 0x80) {
            ++at_;
        } else {
            const std::size_t length =
                UTF8::sequenceLength(std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
            if (length == 0) return false;
            at_ += length;
        }
    }
    return false;
}

bool PlainJsonParser::number(Json& out) {
    const char* start = at_;
    // Steps over one or more digits; having none is an error, which rejects a lone minus, 1. and
    // 1e.
    const auto digits = [this] {
        if (at_ == end_ || !isDigit(*at_)) return false;
        while (at_ != end_ && isDigit(*at_)) ++at_;
        return true;
    };
    if (*at_ == '-') ++at_;
    if (at_ != end_ && *at_ == '0') {
        ++at_;
    } else if (!digits()) {
        return false;
    }
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
        integer = false;
        ++at_;
        if (!digits()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        integer = false;
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (!digits()) return false;
    }
    // The types nlohmann gives: negative integers signed, others unsigned,
    // anything with a fraction or an exponent a double. Integers that do not
    // fit, and doubles out of range, are left to it.
    if (integer && *start == '-') {
        std::int64_t value = 0;
        // from_chars reports overflow through ec: -9223372036854775808 still fits, one less does
        // not.
        if (std::from_chars(start, at_, value).ec != std::errc()) return false;
        out = value;
    } else if (integer) {
        std::uint64_t value = 0;
        if (std::from_chars(start, at_, value).ec != std::errc()) return false;
        out = value;
    } else {
        double value = 0;
        if (std::from_chars(start, at_, value).ec != std::errc() || !std::isfinite(value)) return false;
        out = value;
    }
    return true;
}

bool PlainJsonParser::literal(std::string_view word) {
    // The length is tested first so that memcmp never reads past end_.
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0) {
        return false;
    }
    at_ += word.size();
    return true;
}

} // namespace lorvo
