// SPDX-License-Identifier: MIT
#include "ProbeInput.h"
#include "storage/ProfileHistoryChange.h"

namespace lorvo::probe {
namespace {

// Turns the differences between two profiles into output lines. Both members are fetched and read
// before either result is checked, so a missing "to" throws even when "from" does not decode. If
// neither profile decodes, only the error of "from" is printed.
const Json& member(const Json& input, const char* key) {
    if (!input.is_object() || !input.contains(key)) {
        throw UnusableInput(std::string("Expected a profile as \"") + key + "\".");
    }
    return input[key];
}

Json line(const ProfileHistoryChange& change) {
    Json json{{"id", change.id}, {"title", change.title}, {"before", change.before}, {"after", change.after}};
    // The optional members are left out when empty, never written as null, so a line without
    // "layerID" is a change that carries no layer.
    if (change.layerID) json["layerID"] = change.layerID->uuidString();
    if (change.layerName) json["layerName"] = *change.layerName;
    if (change.key) json["key"] = *change.key;
    if (change.applicationID) json["applicationID"] = *change.applicationID;
    if (change.gesture) json["gesture"] = toJson(*change.gesture);
    return json;
}

} // namespace

// compare: {"from": PROFILE, "to": PROFILE} → one line per difference, in order.
void runCompare(const Json& input, ProbeOutput& output) {
    const auto from = readProfile(member(input, "from"));
    const auto to = readProfile(member(input, "to"));
    if (!from) return output.line(decodingErrorLine(from.error()));
    if (!to) return output.line(decodingErrorLine(to.error()));
    for (const ProfileHistoryChange& change : ProfileHistoryChange::changes(*from, *to)) output.line(line(change));
}

} // namespace lorvo::probe
