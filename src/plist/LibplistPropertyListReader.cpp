// SPDX-License-Identifier: MIT
// The XML and binary forms, read by libplist and turned into PropertyList
// values here.
//
// libplist builds and frees its values recursively, so a list nested deeply
// enough ends the process on a full stack: the depth of a text is measured
// before libplist sees it, and anything nested deeper than maximumDepth is
// refused unread.
#include "plist/PropertyListReader.h"

#include "base/UTF8.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace lorvo::PropertyListReader {
namespace {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

// Thrown while a libplist value is turned into ours when it holds what a
// property list of ours cannot: the reader gives no value then.
struct Unrepresentable {};

// --- Depth of the XML form ---

constexpr std::size_t npos = std::string_view::npos;

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// Where the declaration starting at `from` ("<!DOCTYPE …", "<!ENTITY …") ends,
// past quoted texts and a bracketed internal subset; npos when it does not.
std::size_t declarationEnd(std::string_view text, std::size_t from) {
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = from + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return npos;
}

// Whether no <array> or <dict> element of the text lies more than `maximum`
// deep. Markup it cannot follow counts as shallow: libplist refuses it.
bool xmlNestsWithin(std::string_view text, int maximum) {
    int depth = 0;
    std::size_t i = 0;
    const auto skipTo = [&](std::size_t end) {
        i = end;
        return end != npos;
    };
    const auto past = [&](std::string_view end) {
        const std::size_t at = text.find(end, i);
        return at == npos ? npos : at + end.size();
    };
    while ((i = text.find('<', i)) != npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            if (!skipTo(past("-->"))) return true;
        } else if (rest.starts_with("<![CDATA[")) {
            if (!skipTo(past("]]>"))) return true;
        } else if (rest.starts_with("<?")) {
            if (!skipTo(past("?>"))) return true;
        } else if (rest.starts_with("<!")) {
            if (!skipTo(declarationEnd(text, i))) return true;
        } else {
            const bool isEnd = rest.starts_with("</");
            std::size_t nameEnd = i + (isEnd ? 2 : 1);
            const std::size_t nameStart = nameEnd;
            while (nameEnd < text.size() && isNameCharacter(text[nameEnd])) ++nameEnd;
            const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
            const std::size_t close = text.find('>', nameEnd);
            if (close == npos) return true;
            if (name == "array" || name == "dict") {
                if (isEnd) {
                    --depth;
                } else if (text[close - 1] != '/' && ++depth > maximum) {
                    return false;
                }
            }
            i = close + 1;
        }
    }
    return true;
}

// Whether the text has a character reference to U+0000 ("&#0;", "&#x00;"):
// XML has no such character, and libplist stops at an assertion when it
// reads one into a dictionary's key.
bool hasNulReference(std::string_view text) {
    for (std::size_t at = text.find("&#"); at != npos; at = text.find("&#", at + 2)) {
        std::size_t i = at + 2;
        const bool isHex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (isHex) ++i;
        const std::size_t digits = i;
        while (i < text.size() && text[i] == '0') ++i;
        if (i > digits && i < text.size() && text[i] == ';') return true;
    }
    return false;
}

// --- Depth of the binary form ---

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < size; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// How many values a binary list may expand to for each object it stores. An
// object that several containers reference (writers share equal keys and
// numbers) becomes one value in each; a list of two references to the next
// list, forty times over, would become 2^40 values.
constexpr std::uint64_t expansionPerObject = 8;

// Whether a binary property list is laid out soundly (its trailer, offset
// table and every container's references within the bytes), no container
// lies more than `maximum` deep and its objects expand to at most
// expansionPerObject values each. Shared objects are measured once; a
// container that holds itself is refused.
bool binaryNestsWithin(std::string_view bytes, int maximum) {
    constexpr std::size_t headerSize = 8;
    constexpr std::size_t trailerSize = 32;
    if (bytes.size() < headerSize + trailerSize) return false;
    const std::size_t trailer = bytes.size() - trailerSize;
    const std::size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const std::size_t referenceSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const std::uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const std::uint64_t top = bigEndian(bytes, trailer + 16, 8);
    const std::uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8) return false;
    // Every object takes at least one byte and one entry of the offset table.
    if (objectCount == 0 || objectCount > bytes.size() || top >= objectCount) return false;
    if (offsetTable < headerSize || offsetTable > trailer || (trailer - offsetTable) / offsetSize < objectCount)
        return false;

    const auto offsetOf = [&](std::uint64_t object) {
        return bigEndian(bytes, static_cast<std::size_t>(offsetTable + object * offsetSize), offsetSize);
    };
    // A container's references: where they start and how many there are;
    // none for an object that holds no others.
    struct References {
        std::size_t start = 0;
        std::uint64_t count = 0;
    };
    // The length of the object's contents from its marker's low four bits,
    // or from the integer object after it when they are all set; where the
    // contents start. None past the objects.
    struct Contents {
        std::size_t start = 0;
        std::uint64_t count = 0;
    };
    const auto contentsOf = [&](std::size_t offset) -> std::optional<Contents> {
        std::uint64_t count = static_cast<unsigned char>(bytes[offset]) & 0xF;
        std::size_t start = offset + 1;
        if (count == 0xF) {
            if (start >= offsetTable) return std::nullopt;
            const auto countMarker = static_cast<unsigned char>(bytes[start]);
            const std::size_t countSize = std::size_t{1} << (countMarker & 0xF);
            if (countMarker >> 4 != 0x1 || countSize > 8 || start + 1 + countSize > offsetTable) return std::nullopt;
            count = bigEndian(bytes, start + 1, countSize);
            start += 1 + countSize;
        }
        return Contents{start, count};
    };
    // Whether the object is a text with no U+0000: libplist cuts a text short
    // at U+0000, and stops at an assertion on such a key.
    const auto isTextWithoutNul = [&](std::uint64_t object) {
        const std::uint64_t offset = offsetOf(object);
        if (offset < headerSize || offset >= offsetTable) return false;
        const unsigned kind = static_cast<unsigned char>(bytes[offset]) >> 4;
        if (kind != 0x5 && kind != 0x6) return false;
        const std::optional<Contents> contents = contentsOf(static_cast<std::size_t>(offset));
        if (!contents) return false;
        const std::size_t unit = kind == 0x6 ? 2 : 1;
        if (contents->count > (offsetTable - contents->start) / unit) return false;
        for (std::uint64_t i = 0; i < contents->count; ++i) {
            if (bigEndian(bytes, contents->start + static_cast<std::size_t>(i) * unit, unit) == 0) return false;
        }
        return true;
    };
    const auto referencesOf = [&](std::uint64_t object) -> std::optional<References> {
        const std::uint64_t offset = offsetOf(object);
        if (offset < headerSize || offset >= offsetTable) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[offset]);
        const unsigned kind = marker >> 4;
        if ((kind == 0x5 || kind == 0x6) && !isTextWithoutNul(object)) return std::nullopt;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return References{};
        const std::optional<Contents> contents = contentsOf(static_cast<std::size_t>(offset));
        if (!contents) return std::nullopt;
        // A dictionary lists its keys' references, then its values'.
        const std::uint64_t room = (offsetTable - contents->start) / referenceSize;
        if (contents->count > room) return std::nullopt;
        const std::uint64_t count = kind == 0xD ? contents->count * 2 : contents->count;
        if (count > room) return std::nullopt;
        if (kind == 0xD) {
            for (std::uint64_t i = 0; i < contents->count; ++i) {
                const std::uint64_t key =
                    bigEndian(bytes, contents->start + static_cast<std::size_t>(i) * referenceSize, referenceSize);
                if (key >= objectCount || !isTextWithoutNul(key)) return std::nullopt;
            }
        }
        return References{contents->start, count};
    };

    enum : std::int8_t { unvisited, open, measured };
    std::vector<std::int8_t> state(static_cast<std::size_t>(objectCount), unvisited);
    std::vector<int> depthOf(static_cast<std::size_t>(objectCount), 0);
    std::vector<std::uint64_t> sizeOf(static_cast<std::size_t>(objectCount), 0);
    const std::uint64_t maximumSize = objectCount * expansionPerObject;
    struct Frame {
        std::uint64_t object;
        References references;
        std::uint64_t next = 0;
        int depth = 0;          // the deepest of the children measured so far
        std::uint64_t size = 1; // the object and the children measured so far, expanded
    };
    std::vector<Frame> path;
    const auto enter = [&](std::uint64_t object) {
        const std::optional<References> references = referencesOf(object);
        if (!references) return false;
        state[object] = open;
        path.push_back(Frame{object, *references});
        return path.size() <= static_cast<std::size_t>(maximum) + 1;
    };
    if (!enter(top)) return false;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.references.count) {
            const bool isContainer = frame.references.start != 0;
            const int depth = frame.depth + (isContainer ? 1 : 0);
            if (depth > maximum) return false;
            const std::uint64_t size = frame.size;
            state[frame.object] = measured;
            depthOf[frame.object] = depth;
            sizeOf[frame.object] = size;
            path.pop_back();
            if (!path.empty()) {
                Frame& parent = path.back();
                parent.depth = std::max(parent.depth, depth);
                parent.size += size;
                if (parent.size > maximumSize) return false;
            }
            continue;
        }
        const std::uint64_t child = bigEndian(
            bytes, frame.references.start + static_cast<std::size_t>(frame.next) * referenceSize, referenceSize);
        ++frame.next;
        if (child >= objectCount || state[child] == open) return false;
        if (state[child] == measured) {
            frame.depth = std::max(frame.depth, depthOf[child]);
            frame.size += sizeOf[child];
            if (frame.size > maximumSize) return false;
        } else if (!enter(child)) {
            return false;
        }
    }
    return true;
}

// --- libplist's values as ours ---

std::string text(const char* data, std::uint64_t size) {
    std::string value(data ? data : "", data ? static_cast<std::size_t>(size) : 0);
    if (!UTF8::isValid(value)) throw Unrepresentable();
    return value;
}

// libplist 2.2 keeps every integer as 64 bits and tells -1 from 2^64 - 1
// only in what it writes: a number past 2^63 - 1 takes 16 bytes in the
// binary form, a negative one 8.
bool isNegative(plist_t integer) {
    Node list(plist_new_array());
    plist_array_append_item(list.get(), plist_copy(integer));
    char* written = nullptr;
    std::uint32_t size = 0;
    plist_to_bin(list.get(), &written, &size);
    const std::unique_ptr<char, MallocDeleter> owned(written);
    // "bplist00", the list's marker and its one reference, then the integer's marker.
    constexpr std::size_t markerAt = 10;
    if (!written || size <= markerAt) throw Unrepresentable();
    return static_cast<unsigned char>(written[markerAt]) == 0x13;
}

// `depth`: how many lists and dictionaries hold the node.
PropertyList valueOf(plist_t node, int depth) {
    const bool isContainer = plist_get_node_type(node) == PLIST_ARRAY || plist_get_node_type(node) == PLIST_DICT;
    if (isContainer && depth >= maximumDepth) throw Unrepresentable();
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PropertyList::boolean(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) && isNegative(node))
            return PropertyList::integer(static_cast<std::int64_t>(value));
        return PropertyList::integer(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // Not-a-number and the infinities have no JSON form for the mapping's readers.
        if (!std::isfinite(value)) throw Unrepresentable();
        return PropertyList::real(value);
    }
    case PLIST_STRING: {
        std::uint64_t size = 0;
        const char* data = plist_get_string_ptr(node, &size);
        return PropertyList::text(text(data, size));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return PropertyList::date(Date{static_cast<double>(seconds) + static_cast<double>(microseconds) / 1e6});
    }
    case PLIST_DATA: {
        std::uint64_t size = 0;
        const auto* data = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &size));
        return PropertyList::data(data ? Bytes(data, data + size) : Bytes());
    }
    case PLIST_ARRAY: {
        PropertyList::Array elements;
        const std::uint32_t count = plist_array_get_size(node);
        elements.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) elements.push_back(valueOf(plist_array_get_item(node, i), depth + 1));
        return PropertyList::array(std::move(elements));
    }
    case PLIST_DICT: {
        PropertyList::Dictionary members;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, MallocDeleter> ownedIterator(iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            const std::unique_ptr<char, MallocDeleter> ownedKey(key);
            if (!value) break;
            if (!key) throw Unrepresentable();
            const bool inserted =
                members.emplace(text(key, std::char_traits<char>::length(key)), valueOf(value, depth + 1)).second;
            if (!inserted) throw Unrepresentable();
        }
        return PropertyList::dictionary(std::move(members));
    }
    default:
        // Keyed-archive identifiers and the like are no values of ours.
        throw Unrepresentable();
    }
}

std::optional<PropertyList> converted(Node root) {
    if (!root) return std::nullopt;
    try {
        return valueOf(root.get(), 0);
    } catch (const Unrepresentable&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<PropertyList> readXML(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max() || !UTF8::isValid(text)) return std::nullopt;
    // XML has no U+0000, and libplist would end a text at it.
    if (text.find('\0') != npos || hasNulReference(text)) return std::nullopt;
    if (!xmlNestsWithin(text, maximumDepth)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &root);
    return converted(Node(root));
}

std::optional<PropertyList> readBinary(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() || !bytes.starts_with("bplist00")) return std::nullopt;
    if (!binaryNestsWithin(bytes, maximumDepth)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    return converted(Node(root));
}

} // namespace lorvo::PropertyListReader
