// SPDX-License-Identifier: MIT
#include "storage/ProfileDocument.h"

#include "storage/ProfileMacActions.h"
#include "storage/ProfileSyncError.h"

#include <optional>

namespace lorvo::ProfileDocument {
namespace {

// Each file action with an empty bookmark; `freshIDs` gives every one a new
// local identifier, otherwise only those that have none get one.
Profile withoutBookmarks(const Profile& profile, bool freshIDs) {
    return rewritingMacActions(profile, [freshIDs](const MacAction& action) {
        const FileActionTarget* file = action.asFile();
        if (!file) return action;
        FileActionTarget target = *file;
        target.bookmark.clear();
        if (freshIDs || !target.localID) target.localID = UUID::random();
        return MacAction::file(std::move(target));
    });
}

} // namespace

Envelope Envelope::fromJson(const JsonReader& reader) {
    Envelope envelope;
    envelope.version = reader["version"].int64();
    envelope.profile = Profile::fromJson(reader["profile"]);
    return envelope;
}

Json Envelope::toJson() const { return Json{{"profile", profile.toJson()}, {"version", version}}; }

Bytes encode(const Profile& profile) {
    const Profile shared = withoutBookmarks(profile, false);
    const Json json = shared.hasGestures() ? Envelope{envelopeVersion, shared}.toJson() : shared.toJson();
    const std::string text = JsonText::encode(json);
    return Bytes(text.begin(), text.end());
}

std::string emptyFileMessage() { return std::string(notAProfilePrefix) + "it is empty."; }

std::string notJSONMessage(const TextPosition& position) {
    return std::string(notAProfilePrefix) + "it is not valid JSON (line " + std::to_string(position.line) +
           ", column " + std::to_string(position.column) + ").";
}

Profile decode(std::string_view document) {
    // Text that is no JSON fails both attempts alike; it is told in the
    // user's words, with the place where reading stopped.
    if (document.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", emptyFileMessage());
    Json json;
    try {
        json = JsonText::parse(document);
    } catch (const DecodingError& error) {
        if (!error.position()) throw;
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", notJSONMessage(*error.position()),
                            error.position());
    }
    const JsonReader reader(json);
    std::optional<Envelope> envelope;
    try {
        envelope = Envelope::fromJson(reader);
    } catch (const DecodingError&) {
        // Not an envelope: the document must be a bare profile, and that
        // attempt's error is the one worth reporting.
    }
    Profile candidate;
    if (envelope) {
        if (envelope->version != envelopeVersion) throw ProfileSyncError::invalidDocument();
        candidate = std::move(envelope->profile);
    } else {
        candidate = Profile::fromJson(reader);
    }
    candidate.validate();
    candidate.validateNames();
    return withoutBookmarks(candidate, true);
}

Profile decode(const Bytes& document) {
    return decode(std::string_view(reinterpret_cast<const char*>(document.data()), document.size()));
}

} // namespace lorvo::ProfileDocument
