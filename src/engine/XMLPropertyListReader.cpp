// The XML form of property lists.
#include "engine/PropertyListReader.h"

#include "base/UnicodeText.h"
#include "engine/PropertyListReaderDetail.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace lorvo::PropertyListReader {
namespace {

using detail::hexValue;
using detail::Malformed;

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII only. Any other byte ends the name, and the callers then refuse the tag because it is
// neither white space nor the sign they expect.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

std::string_view trimmedXMLSpace(std::string_view text) {
    while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
    return text;
}

double realValue(std::string_view text) {
    text = trimmedXMLSpace(text);
    // `std::from_chars` accepts a leading minus but no plus.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    // Parsing stops at the first character that does not fit, so the end is compared as well:
    // "1.5x" stops at the x and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Infinities and NaN have no place in the values read here and no JSON form.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw Malformed{};
    }
    return value;
}

// "2001-01-01T00:00:00Z": the one form the XML writer uses.
Date dateValue(std::string_view text) {
    text = trimmedXMLSpace(text);
    // A "d" stands for any digit; every other character must appear exactly as written.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size()) throw Malformed{};
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) throw Malformed{};
    }
    // Relies on the shape check above: the characters are known to be digits, and at most four of
    // them cannot overflow an int.
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(number(0, 4)),
                                          std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                          std::chrono::day(static_cast<unsigned>(number(8, 2)))};
    const int hours = number(11, 2), minutes = number(14, 2), seconds = number(17, 2);
    // `day.ok()` knows the month lengths and leap years, so February 30 is refused. A leap second
    // written as 60 is refused too.
    if (!day.ok() || hours > 23 || minutes > 59 || seconds > 59) throw Malformed{};
    const auto days = std::chrono::sys_days(day).time_since_epoch().count();
    // Days count from 1970-01-01, so 2001-01-01T00:00:00Z is 11323 days, or 978307200 seconds. The
    // product is taken in double because late years exceed 32 bits.
    return Date::fromUnixSeconds(static_cast<double>(days) * 86400.0 + hours * 3600 + minutes * 60 + seconds);
}

Bytes dataValue(std::string_view text) {
    std::string compact;
    // Data is usually wrapped and indented over several lines, so white space is dropped wherever
    // it stands before decoding.
    for (const char c : text) {
        if (!isXMLSpace(c)) compact += c;
    }
    auto bytes = Base64::decode(compact);
    if (!bytes) throw Malformed{};
    return std::move(*bytes);
}

// A recursive descent parser with a single cursor, `pos_`, which each method leaves just past what
// it has read. Malformed input is refused by throwing, so no method returns a partial result. The
// text is only viewed and must outlive the parser.
class XMLParser {
public:
    explicit XMLParser(std::string_view text) : text_(text) {}

    // The root may carry attributes, such as a version, and must hold exactly one value: an empty
    // root fails in `element`, and a second value fails at the expected end tag.
    PropertyList document() {
        skipProlog();
        const Tag root = startTag();
        if (root.name != "plist" || root.selfClosing) throw Malformed{};
        skipContentBlanks();
        PropertyList value = element(0);
        skipContentBlanks();
        endTag("plist");
        skipTrailer();
        return value;
    }

private:
    // The name is a view into the parsed text, so it stays valid while the cursor moves on.
    struct Tag {
        std::string_view name;
        bool selfClosing = false;
        bool hasAttributes = false;
    };

    std::string_view rest() const { return text_.substr(pos_); }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The null character at the end matches none of the characters the callers look for, so they
    // need no bounds check of their own.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void skipSpace() {
        while (!atEnd() && isXMLSpace(text_[pos_])) ++pos_;
    }
    void skipPast(std::string_view terminator) {
        const std::size_t end = text_.find(terminator, pos_);
        if (end == std::string_view::npos) throw Malformed{};
        pos_ = end + terminator.size();
    }
    bool skipComment() {
        if (!rest().starts_with("<!--")) return false;
        // Stepping over the opening first keeps its dashes from counting towards the terminator:
        // "<!-->" does not close itself.
        pos_ += 4;
        skipPast("-->");
        return true;
    }

    // The XML declaration, processing instructions, comments and one document
    // type declaration, which may not carry an internal subset (no entities
    // are ever defined or fetched).
    void skipProlog() {
        // A second declaration matches no branch and ends the prolog; `startTag` then refuses it,
        // because "!" cannot begin a name.
        bool sawDoctype = false;
        for (;;) {
            skipSpace();
            if (rest().starts_with("<?")) {
                skipPast("?>");
            } else if (skipComment()) {
            } else if (rest().starts_with("<!DOCTYPE") && !sawDoctype) {
                sawDoctype = true;
                pos_ += 9;
                // Inside quotes, "[" and ">" are plain characters, so an identifier containing
                // them neither ends the declaration nor looks like an internal subset.
                char quote = '\0';
                for (;; ++pos_) {
                    if (atEnd()) throw Malformed{};
                    const char c = text_[pos_];
                    if (quote) {
                        if (c == quote) quote = '\0';
                    } else if (c == '"' || c == '\'') {
                        quote = c;
                    } else if (c == '[') {
                        throw Malformed{};
                    } else if (c == '>') {
                        // The break skips the loop's own increment, so the closing bracket is
                        // stepped over here.
                        ++pos_;
                        break;
                    }
                }
            } else {
                return;
            }
        }
    }

    void skipTrailer() {
        for (;;) {
            skipSpace();
            if (rest().starts_with("<?")) {
                skipPast("?>");
            } else if (!skipComment()) {
                break;
            }
        }
        // Whatever is left is neither white space, a comment nor a processing instruction, for
        // example a second root element.
        if (!atEnd()) throw Malformed{};
    }

    // White space and comments between elements.
    void skipContentBlanks() {
        do {
            skipSpace();
        } while (skipComment());
    }

    std::string_view name() {
        const std::size_t start = pos_;
        while (!atEnd() && isNameCharacter(text_[pos_])) ++pos_;
        if (pos_ == start) throw Malformed{};
        return text_.substr(start, pos_ - start);
    }

    // Reads a tag from "<" to ">" or "/>". Attributes are checked for form, but only their
    // presence is kept; `element` and `dictionaryContent` use that to refuse them.
    Tag startTag() {
        if (peek() != '<') throw Malformed{};
        ++pos_;
        Tag tag{name()};
        for (;;) {
            // Has to be read before the white space is skipped: an attribute must be set apart
            // from what precedes it, while "/>" and ">" may follow directly.
            const bool spaced = isXMLSpace(peek());
            skipSpace();
            if (rest().starts_with("/>")) {
                pos_ += 2;
                tag.selfClosing = true;
                return tag;
            }
            if (peek() == '>') {
                ++pos_;
                return tag;
            }
            if (!spaced) throw Malformed{};
            name();
            skipSpace();
            if (peek() != '=') throw Malformed{};
            ++pos_;
            skipSpace();
            const char quote = peek();
            if (quote != '"' && quote != '\'') throw Malformed{};
            // The search starts after the opening quote and wants the same kind of quote, so the
            // other kind may appear in the value. XML forbids a bare "<" there.
            const std::size_t end = text_.find(quote, pos_ + 1);
            if (end == std::string_view::npos || text_.substr(pos_, end - pos_).find('<') != std::string_view::npos) {
                throw Malformed{};
            }
            pos_ = end + 1;
            tag.hasAttributes = true;
        }
    }

    void endTag(std::string_view expected) {
        if (!rest().starts_with("</")) throw Malformed{};
        pos_ += 2;
        if (name() != expected) throw Malformed{};
        skipSpace();
        if (peek() != '>') throw Malformed{};
        ++pos_;
    }

    PropertyList element(int depth) {
        // Bounds the recursion, so that deeply nested input cannot exhaust the stack. The value
        // directly under the root has depth 0, so depths 0 to 255 are read, scalars counting as a
        // level like lists do.
        if (depth >= maximumDepth) throw Malformed{};
        const Tag tag = startTag();
        if (tag.hasAttributes) throw Malformed{};
        const std::string_view kind = tag.name;
        if (kind == "array") return PropertyList::array(tag.selfClosing ? PropertyList::Array{} : arrayContent(depth));
        if (kind == "dict") {
            return PropertyList::dictionary(tag.selfClosing ? PropertyList::Dictionary{} : dictionaryContent(depth));
        }
        // Lists and dictionaries have returned by now, so the rest is character data. An unknown
        // element is read this far too and refused at the end.
        const std::string content = tag.selfClosing ? std::string() : text(kind);
        if (kind == "string") return PropertyList::text(content);
        if (kind == "integer") {
            // White space around a number is ignored, whereas a string above keeps its own.
            const auto value = PropertyList::Integer::parse(trimmedXMLSpace(content));
            if (!value) throw Malformed{};
            return PropertyList::integer(*value);
        }
        if (kind == "real") return PropertyList::real(realValue(content));
        if (kind == "date") return PropertyList::date(dateValue(content));
        if (kind == "data") return PropertyList::data(dataValue(content));
        // "<true></true>" reads like "<true/>", but even a blank between the tags is refused.
        if ((kind == "true" || kind == "false") && content.empty()) return PropertyList::boolean(kind == "true");
        throw Malformed{};
    }

    PropertyList::Array arrayContent(int depth) {
        PropertyList::Array elements;
        for (;;) {
            skipContentBlanks();
            // Any end tag stops the loop; `endTag` then checks that it is the right one.
            if (rest().starts_with("</")) break;
            elements.push_back(element(depth + 1));
        }
        endTag("array");
        return elements;
    }

    PropertyList::Dictionary dictionaryContent(int depth) {
        PropertyList::Dictionary members;
        for (;;) {
            skipContentBlanks();
            if (rest().starts_with("</")) break;
            const Tag keyTag = startTag();
            if (keyTag.name != "key" || keyTag.hasAttributes) throw Malformed{};
            std::string key = keyTag.selfClosing ? std::string() : text("key");
            skipContentBlanks();
            // A key without a value fails here, since `element` meets the end tag where a start
            // tag must stand.
            PropertyList member = element(depth + 1);
            // A repeated key leaves it unclear which value the writer meant.
            if (!members.emplace(std::move(key), std::move(member)).second) throw Malformed{};
        }
        endTag("dict");
        return members;
    }

    // Character data up to the end tag of `element`, with character
    // references, CDATA sections and comments; line ends become line feeds.
    std::string text(std::string_view element) {
        std::string out;
        // Turns "\r\n" and a lone "\r" into one "\n" each: "a\r\nb\rc" becomes "a\nb\nc".
        // Characters from references bypass this, so "&#13;" keeps its carriage return.
        auto appendNormalized = [&](std::string_view chunk) {
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                if (chunk[i] != '\r') {
                    out += chunk[i];
                    continue;
                }
                out += '\n';
                if (i + 1 < chunk.size() && chunk[i + 1] == '\n') ++i;
            }
        };
        for (;;) {
            if (atEnd()) throw Malformed{};
            // The end tag, CDATA and comment tests must come before the one for a bare "<", which
            // refuses what remains, such as an element nested in a scalar.
            if (rest().starts_with("</")) break;
            if (rest().starts_with("<![CDATA[")) {
                const std::size_t start = pos_ + 9;
                skipPast("]]>");
                // `pos_` is now past the three characters of the terminator. For "<![CDATA[ab]]>"
                // at 0, start is 9 and `pos_` 14, which leaves a length of 2.
                appendNormalized(text_.substr(start, pos_ - 3 - start));
            } else if (skipComment()) {
            } else if (peek() == '<') {
                throw Malformed{};
            } else if (peek() == '&') {
                reference(out);
            } else {
                // Without another "<" or "&" the chunk runs to the end of the text, and the next
                // round throws because the end tag never came.
                const std::size_t end = std::min(text_.find_first_of("<&", pos_), text_.size());
                appendNormalized(text_.substr(pos_, end - pos_));
                pos_ = end;
            }
        }
        endTag(element);
        return out;
    }

    void reference(std::string& out) {
        const std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos) throw Malformed{};
        const std::string_view entity = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "amp") {
            out += '&';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.starts_with('#')) {
            // Only a lower case x marks hexadecimal; with "#X41" the X is taken for a decimal
            // digit and refused.
            const bool hex = entity.starts_with("#x");
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            // Eight digits fit 32 bits in either base, the largest being 0xFFFFFFFF, so the sum
            // below cannot wrap round to a valid character. "#x41" gives 4 * 16 + 1 = 65, the
            // letter A.
            if (digits.empty() || digits.size() > 8) throw Malformed{};
            char32_t value = 0;
            for (const char c : digits) {
                const int digit = hex ? hexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
                if (digit < 0) throw Malformed{};
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            }
            if (value == 0 || !UnicodeText::appendUTF8(out, value)) throw Malformed{};
        } else {
            throw Malformed{};
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<PropertyList> readXML(std::string_view text) { return detail::readWith<XMLParser>(text); }

} // namespace lorvo::PropertyListReader
