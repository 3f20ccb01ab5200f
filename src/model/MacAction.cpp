// SPDX-License-Identifier: MIT
#include "model/MacAction.h"

#include "model/AsciiText.h"
#include "model/Hashing.h"
#include "model/TaggedUnion.h"

#include <array>

namespace lorvo {
namespace {

// Converts an action between its variant and JSON, words its title, judges whether it is complete,
// and hashes it and its targets. The position of the held alternative ties these together: kind()
// casts it to a Case, toJson() uses it to pick a key from this table, and fromJson() turns a table
// position back into a Case. The table, the Case enumerators and the variant's alternatives must
// therefore keep one order. Decoding does not call isComplete(), so an action that was read
// without error may still be incomplete.
constexpr std::array<std::string_view, 4> caseKeys{"application", "file", "url", "shortcut"};

bool isAlpha(char c) { return ascii::isLower(c) || ascii::isUpper(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (ascii::lower(c) >= 'a' && ascii::lower(c) <= 'f'); }

// The characters a URI may hold outside percent escapes (RFC 3986), plus
// non-ASCII text, which is percent-encoded when the address is opened.
bool isURICharacter(char c) {
    // The cast matters where char is signed: bytes of non-ASCII text would be negative there and
    // fail the comparison.
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    if (isAlpha(c) || isDigit(c)) return true;
    constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return others.find(c) != std::string_view::npos;
}

bool hasOnlyURICharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Two characters must follow the percent sign, so "%2" at the end fails and "%2F"
            // passes. The size test comes first and keeps both reads inside the text.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!isURICharacter(text[i])) {
            return false;
        }
    }
    return true;
}

// An address that parses as a URL with the scheme http or https (in any
// letter case) and a host that is not empty.
bool isWebAddress(std::string_view text) {
    // Checking the whole text first rules out spaces, quotes and broken escapes, so the steps
    // below only have to find separators. Empty text passes here and fails for want of a colon.
    if (!hasOnlyURICharacters(text)) return false;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return false;
    const std::string_view scheme = text.substr(0, colon);
    for (const char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    if (!ascii::equalIgnoringCase(scheme, "http") && !ascii::equalIgnoringCase(scheme, "https")) return false;

    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    rest.remove_prefix(2);
    // Without any of these separators the position is npos, and substr() takes all of the rest.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // User information is dropped before the port is sought because it may hold a colon itself:
    // "a:b@host:80" leaves "host:80".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    // A bracketed host may contain colons, so its port is looked for only after the closing
    // bracket: "[a:b]:80" gives the host "a:b" and the port "80".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            port = after.substr(1);
        }
    } else {
        const std::size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) port = authority.substr(portColon + 1);
        if (host.find_first_of("[]") != std::string_view::npos) return false;
    }
    // An empty port passes, so "host:" is accepted with the host "host".
    for (const char c : port) {
        if (!isDigit(c)) return false;
    }
    // Turns down an authority such as ":80" or "user@", where nothing is left for the host.
    return !host.empty();
}

// Builds the "_0" wrapper that fromJson() looks inside for the payload of each case.
Json payload(Json value) { return Json{{"_0", std::move(value)}}; }

} // namespace

NamedActionTarget NamedActionTarget::fromJson(const JsonReader& reader) {
    NamedActionTarget target;
    if (const auto localID = reader.optional("localID")) target.localID = localID->uuid();
    target.id = reader["id"].string();
    target.name = reader["name"].string();
    return target;
}

Json NamedActionTarget::toJson() const {
    Json object{{"id", id}, {"name", name}};
    // The key is left out when there is no identifier, which matches the optional lookup in
    // fromJson().
    if (localID) object["localID"] = JsonValue::uuid(*localID);
    return object;
}

FileActionTarget FileActionTarget::fromJson(const JsonReader& reader) {
    FileActionTarget target;
    if (const auto localID = reader.optional("localID")) target.localID = localID->uuid();
    target.bookmark = reader["bookmark"].bytes();
    target.name = reader["name"].string();
    return target;
}

Json FileActionTarget::toJson() const {
    // The bookmark is written even when it is empty, because fromJson() looks it up without
    // optional().
    Json object{{"bookmark", JsonValue::bytes(bookmark)}, {"name", name}};
    if (localID) object["localID"] = JsonValue::uuid(*localID);
    return object;
}

// This pointer and those of the accessors below aim into value_, so they must not outlive the
// action or be kept across an assignment to it.
const NamedActionTarget* MacAction::asApplication() const { return payloadIf<Application>(value_); }

const FileActionTarget* MacAction::asFile() const { return payloadIf<File>(value_); }

const std::string* MacAction::asURL() const { return payloadIf<Url>(value_); }

const NamedActionTarget* MacAction::asShortcut() const { return payloadIf<Shortcut>(value_); }

std::string MacAction::title() const {
    // Each branch dereferences only the accessor of its own case, which is not null there.
    switch (kind()) {
    case Case::application: return "Open " + asApplication()->name;
    case Case::file: return "Open " + asFile()->name;
    case Case::url: return "Open " + *asURL();
    case Case::shortcut: return "Run " + asShortcut()->name;
    }
    return {};
}

bool MacAction::isComplete() const {
    switch (kind()) {
    case Case::application: return !asApplication()->id.empty() && !asApplication()->name.empty();
    case Case::file: {
        const FileActionTarget& target = *asFile();
        // Either the bookmark or the local record is enough: an empty bookmark with a localID and
        // the name "Report" is complete.
        if (target.bookmark.empty() && !target.localID) return false;
        return !target.name.empty();
    }
    case Case::url: return isWebAddress(*asURL());
    // The identifier of a Shortcut must parse as a UUID, while that of an application only has to
    // be non-empty.
    case Case::shortcut: return UUID::parse(asShortcut()->id).has_value() && !asShortcut()->name.empty();
    }
    return false;
}

MacAction MacAction::fromJson(const JsonReader& reader) {
    reader.expectObject();
    std::size_t found = 0;
    // Starts one past the last key, so it is a usable index only once a key has been found.
    std::size_t present = caseKeys.size();
    for (std::size_t i = 0; i < caseKeys.size(); ++i) {
        // Only the four known keys are counted; other keys in the object do not change the count.
        if (reader.json().contains(caseKeys[i])) {
            ++found;
            present = i;
        }
    }
    // Both none and several are refused: an object with "file" and "url" gives a count of 2.
    if (found != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, reader.path(),
                            "Invalid number of keys found, expected one.");
    }
    // For an object whose key is "url", present is 2, so this reads the address under "_0" and the
    // cast below gives Case::url.
    const JsonReader value = reader[caseKeys[present]]["_0"];
    switch (static_cast<Case>(present)) {
    case Case::application: return application(NamedActionTarget::fromJson(value));
    case Case::file: return file(FileActionTarget::fromJson(value));
    case Case::url: return url(value.string());
    case Case::shortcut: return shortcut(NamedActionTarget::fromJson(value));
    }
    // Not reached while caseKeys and Case have the same four entries. The call must not return,
    // since no action follows it.
    reader.corrupted("Invalid number of keys found, expected one.");
}

Json MacAction::toJson() const {
    const std::string key(caseKeys[value_.index()]);
    switch (kind()) {
    case Case::application: return Json{{key, payload(asApplication()->toJson())}};
    case Case::file: return Json{{key, payload(asFile()->toJson())}};
    case Case::url: return Json{{key, payload(*asURL())}};
    case Case::shortcut: return Json{{key, payload(asShortcut()->toJson())}};
    }
    return Json::object();
}

} // namespace lorvo

namespace {

// Mixes in a mark for presence before the identifier, so a target without one still contributes a
// step of its own.
template <class T> void hashLocalID(std::size_t& seed, const T& target) {
    if (target.localID) {
        lorvo::hashCombine(seed, 1);
        lorvo::hashCombine(seed, *target.localID);
    } else {
        lorvo::hashCombine(seed, 0);
    }
}

} // namespace

// Covers the same three fields as operator==, so equal targets have equal hashes; a field added to
// the struct belongs in both.
std::size_t std::hash<lorvo::NamedActionTarget>::operator()(const lorvo::NamedActionTarget& target) const noexcept {
    std::size_t seed = 0;
    hashLocalID(seed, target);
    lorvo::hashCombine(seed, target.id);
    lorvo::hashCombine(seed, target.name);
    return seed;
}

std::size_t std::hash<lorvo::FileActionTarget>::operator()(const lorvo::FileActionTarget& target) const noexcept {
    std::size_t seed = 0;
    hashLocalID(seed, target);
    // The view carries an explicit size, so zero bytes inside the bookmark do not cut it short,
    // and nothing is copied.
    lorvo::hashCombine(seed,
                       std::string_view(reinterpret_cast<const char*>(target.bookmark.data()), target.bookmark.size()));
    lorvo::hashCombine(seed, target.name);
    return seed;
}

std::size_t std::hash<lorvo::MacAction>::operator()(const lorvo::MacAction& action) const noexcept {
    std::size_t seed = 0;
    // The kind goes in first because an application and a Shortcut may hold equal targets and are
    // still different actions. After it, just one of the four accessors gives a payload to mix in.
    lorvo::hashCombine(seed, static_cast<int>(action.kind()));
    if (const auto* target = action.asApplication()) lorvo::hashCombine(seed, *target);
    if (const auto* target = action.asFile()) lorvo::hashCombine(seed, *target);
    if (const auto* address = action.asURL()) lorvo::hashCombine(seed, *address);
    if (const auto* target = action.asShortcut()) lorvo::hashCombine(seed, *target);
    return seed;
}
