// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lorvo {

// A quick reader for the JSON that the shared encoder writes: objects,
// arrays, strings with the short escapes, plain numbers, literals and the
// whitespace between them. It builds exactly the value that nlohmann's parser
// builds from the same text, several times faster, and gives up (no value) at
// anything else: a \u escape, a number that does not fit, a byte order mark,
// nesting deeper than JsonText::maximumDepth, or any error. JsonText::parse
// then reads the text again with nlohmann's parser, so what is accepted, and
// every error, stay that parser's.
class PlainJsonParser {
public:
    static std::optional<Json> parse(std::string_view text);

private:
    explicit PlainJsonParser(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool value(Json& out);
    bool object(Json& out);
    bool array(Json& out);
    bool string(std::string& out);
    bool number(Json& out);
    bool literal(std::string_view word);
    void skipWhitespace();
    // Runs `read` one level deeper; false beyond the depth limit.
    template <class F> bool nested(F&& read) {
        if (depth_ == JsonText::maximumDepth) return false;
        ++depth_;
        const bool done = read();
        --depth_;
        return done;
    }

    const char* at_;
    const char* end_;
    int depth_ = 0;
    std::vector<Json> elements_;
};

} // namespace lorvo
