// SPDX-License-Identifier: MIT
// The quick reader of plain JSON must never accept what nlohmann's parser
// refuses, and must build exactly the value, with the same kind of value at
// every level, that it builds.
#include "FuzzCheck.h"

#include "base/Json.h"
#include "base/PlainJsonParser.h"

#include <optional>
#include <string>

using namespace lorvo;

namespace {

// Json's == takes 1, 1u and 1.0 for one value, and dump() writes the first two
// alike, so the kinds are compared on their own, member by member.
bool sameValueAndKinds(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValueAndKinds(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto member = a.begin(), other = b.begin(); member != a.end(); ++member, ++other) {
            if (member.key() != other.key() || !sameValueAndKinds(member.value(), other.value())) return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const std::optional<Json> quick = PlainJsonParser::parse(text);
    if (!quick) return 0;
    Json reference;
    try {
        reference = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        fuzz::fail("the quick reader accepted text that nlohmann refuses", error.what());
    }
    if (!sameValueAndKinds(*quick, reference)) {
        fuzz::fail("the quick reader built another value",
                   quick->dump(-1, ' ', false, Json::error_handler_t::replace) + "\n" +
                       reference.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return 0;
}
