// SPDX-License-Identifier: MIT
#include "sync/SyncRecord.h"

#include "base/Json.h"

#include <array>
#include <string_view>

namespace lorvo {
namespace {

// Far above what real fields take (names of a few dozen characters), and small
// enough that bytes of another kind are refused before they are parsed.
constexpr std::size_t maximumSystemFieldsSize = 4096;

// The complete set of keys: fromSystemFields compares the object's size with this array's, so a
// key added to encodeSystemFields must be added here too, or its output is refused.
constexpr std::array<std::string_view, 5> systemFieldKeys = {"changeTag", "incarnation", "recordName", "recordType",
                                                             "zone"};

} // namespace

// A record without server fields is written with an empty incarnation and tag. fromSystemFields
// refuses empty strings, so only a record that has both can be read back.
Bytes SyncRecord::encodeSystemFields() const {
    const Json fields{{"zone", id_.zoneName},
                      {"incarnation", incarnation_},
                      {"recordName", id_.recordName},
                      {"recordType", recordType_},
                      {"changeTag", changeTag_.value_or("")}};
    const std::string text = JsonText::encodeCompact(fields);
    return Bytes(text.begin(), text.end());
}

SyncRecord SyncRecord::fromSystemFields(const Bytes& systemFields) {
    // Exactly 4096 bytes still pass; 4097 do not.
    if (systemFields.empty() || systemFields.size() > maximumSystemFieldsSize) throw SystemFieldsError();
    Json json;
    try {
        json =
            JsonText::parse(std::string_view(reinterpret_cast<const char*>(systemFields.data()), systemFields.size()));
    } catch (const DecodingError&) {
        // Turns a parse failure into the one error type that callers of this function handle.
        throw SystemFieldsError();
    }
    // With the size equal and every expected key found below, no unknown key can be present: five
    // known and one extra make six.
    if (!json.is_object() || json.size() != systemFieldKeys.size()) throw SystemFieldsError();
    for (const std::string_view key : systemFieldKeys) {
        const auto found = json.find(std::string(key));
        if (found == json.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
            throw SystemFieldsError();
        }
    }
    const auto text = [&json](const char* key) { return json[key].get<std::string>(); };
    SyncRecord record(SyncRecordID{text("zone"), text("recordName")}, text("recordType"));
    record.setServerFields(text("incarnation"), text("changeTag"));
    return record;
}

} // namespace lorvo
