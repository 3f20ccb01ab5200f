// SPDX-License-Identifier: MIT
// The old text form of property lists.
#include "plist/PropertyListReader.h"

#include "base/Error.h"
#include "base/HexDigit.h"
#include "base/UTF8.h"
#include "base/UnicodeText.h"

namespace lorvo::PropertyListReader {
namespace {

// Thrown inside the parser when the text is malformed; the reader turns it into no value.
struct Malformed : Error {
    Malformed() : Error("The property list is malformed.") {}
};

bool isBareCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_$+/:.-").find(c) != std::string_view::npos;
}

// Recursive descent over one view with one cursor, `pos_`. Each method that reads a construct
// starts with the cursor on its first character and leaves it just past the last, and callers skip
// blanks in between. Failure is always a thrown Malformed, so no method returns a partial value.
class OpenStepParser {
public:
    // The view is not copied, so the text must outlive the parser. The values it returns hold
    // their own copies.
    explicit OpenStepParser(std::string_view text) : text_(text) {}

    PropertyList document() {
        skipBlanks();
        // `this->` is needed because the local variable hides the method of the same name.
        PropertyList value = this->value(0);
        skipBlanks();
        if (pos_ != text_.size()) throw Malformed{};
        return value;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // The end reads as '\0', which matches no delimiter, quote or bare character. The loops in
    // `array` and `dictionary` therefore end in a throw on truncated input without testing for the
    // end themselves.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void expect(char c) {
        if (peek() != c) throw Malformed{};
        ++pos_;
    }

    // White space and comments.
    void skipBlanks() {
        while (!atEnd()) {
            if (const std::size_t length = UnicodeText::whitespaceLengthAt(text_, pos_)) {
                pos_ += length;
            } else if (text_.substr(pos_).starts_with("//")) {
                // Stops at the line break rather than past it. A comment on the last line may end
                // with the text instead.
                const std::size_t end = text_.find_first_of("\r\n", pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else if (text_.substr(pos_).starts_with("/*")) {
                const std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) throw Malformed{};
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    PropertyList value(int depth) {
        // Each level is a further C++ call, so this bounds the stack. The outermost value has
        // depth 0, so 256 nested lists pass if the innermost is empty, while a text inside that
        // one would be at depth 256 and is refused.
        if (depth >= maximumDepth) throw Malformed{};
        switch (peek()) {
        case '(': return array(depth);
        case '{': return dictionary(depth);
        case '<': return data();
        default: return PropertyList::text(string());
        }
    }

    PropertyList array(int depth) {
        expect('(');
        PropertyList::Array elements;
        skipBlanks();
        while (peek() != ')') {
            elements.push_back(value(depth + 1));
            skipBlanks();
            // A comma may come before the closing parenthesis: "(a, )" has one element. "(,)"
            // fails, because `value` finds no text at the comma, and "(a b)" fails for want of a
            // comma.
            if (peek() == ',') {
                ++pos_;
                skipBlanks();
            } else if (peek() != ')') {
                throw Malformed{};
            }
        }
        ++pos_;
        return PropertyList::array(std::move(elements));
    }

    PropertyList dictionary(int depth) {
        expect('{');
        PropertyList::Dictionary members;
        skipBlanks();
        while (peek() != '}') {
            // Keys are quoted or bare texts only; a list, dictionary or data in this place throws.
            std::string key = string();
            skipBlanks();
            expect('=');
            skipBlanks();
            PropertyList member = value(depth + 1);
            skipBlanks();
            // Required after the last member too, so "{ a = b }" is malformed.
            expect(';');
            skipBlanks();
            // A repeated key leaves it unclear which value the writer meant.
            if (!members.emplace(std::move(key), std::move(member)).second) throw Malformed{};
        }
        ++pos_;
        return PropertyList::dictionary(std::move(members));
    }

    PropertyList data() {
        expect('<');
        Bytes bytes;
        // The first digit of a byte while it waits for its partner, or -1 when none is waiting. In
        // "<0a1b>" the pairs give 0 * 16 + 10 = 10 and 1 * 16 + 11 = 27.
        int high = -1;
        for (;;) {
            // White space may fall anywhere, even between the two digits of a byte. Comments are
            // not skipped here, so a '/' inside data is refused as a non-digit.
            skipWhitespace();
            if (atEnd()) throw Malformed{};
            const char c = text_[pos_++];
            if (c == '>') break;
            const int digit = hexValue(c);
            if (digit < 0) throw Malformed{};
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
                high = -1;
            }
        }
        // An odd number of digits leaves half a byte, which is refused rather than padded. "<>" is
        // valid and gives empty data.
        if (high >= 0) throw Malformed{};
        return PropertyList::data(std::move(bytes));
    }

    void skipWhitespace() {
        while (const std::size_t length = UnicodeText::whitespaceLengthAt(text_, pos_)) pos_ += length;
    }

    std::string string() {
        const char c = peek();
        if (c == '"' || c == '\'') return quoted(c);
        const std::size_t start = pos_;
        while (!atEnd() && isBareCharacter(text_[pos_])) ++pos_;
        // An empty text must be written with quotes. This is also where an empty document and
        // stray punctuation are caught, since `value` sends whatever it does not recognise here.
        if (pos_ == start) throw Malformed{};
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string quoted(char quote) {
        ++pos_;
        std::string out;
        for (;;) {
            if (atEnd()) throw Malformed{};
            const char c = text_[pos_++];
            // Only the quote that opened the text closes it, so the other kind can stand inside
            // unescaped.
            if (c == quote) return out;
            if (c != '\\') {
                // Copying byte by byte keeps longer characters whole: the text was checked as
                // UTF-8, where no byte of a multi-byte sequence equals a quote or a backslash.
                out += c;
                continue;
            }
            escape(out);
        }
    }

    void escape(std::string& out) {
        if (atEnd()) throw Malformed{};
        const char c = text_[pos_++];
        switch (c) {
        case 'a': out += '\a'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'v': out += '\v'; return;
        case '"':
        case '\'':
        case '\\': out += c; return;
        case 'U': {
            char32_t unit = utf16Unit();
            // A low surrogate is valid only as the second half of a pair, which the branch below
            // consumes.
            if (unit >= 0xDC00 && unit <= 0xDFFF) throw Malformed{};
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (!text_.substr(pos_).starts_with("\\U")) throw Malformed{};
                pos_ += 2;
                const char32_t low = utf16Unit();
                if (low < 0xDC00 || low > 0xDFFF) throw Malformed{};
                // Each half carries ten bits. "\UD83D\UDE00" gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            if (unit == 0 || !UnicodeText::appendUTF8(out, unit)) throw Malformed{};
            return;
        }
        default: break;
        }
        if (c >= '0' && c <= '7') {
            // Up to three octal digits; only the ASCII range is a character we know.
            int code = c - '0';
            // Stops early at the first character that is not an octal digit. "\101" runs 1, 8, 65
            // and gives 'A'; "\200" reaches 128 and is refused below.
            for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i) code = code * 8 + (text_[pos_++] - '0');
            if (code == 0 || code > 0x7F) throw Malformed{};
            out += static_cast<char>(code);
            return;
        }
        throw Malformed{};
    }

    // Exactly four hexadecimal digits after "\U".
    char32_t utf16Unit() {
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(peek());
            if (digit < 0) throw Malformed{};
            unit = unit * 16 + static_cast<char32_t>(digit);
            ++pos_;
        }
        return unit;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<PropertyList> readOpenStep(std::string_view text) {
    // Checked before parsing because the parser copies bytes unexamined into texts and keys.
    if (!UTF8::isValid(text)) return std::nullopt;
    try {
        return OpenStepParser(text).document();
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace lorvo::PropertyListReader
