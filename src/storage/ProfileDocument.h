// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "model/Profile.h"

#include <cstdint>
#include <string>
#include <string_view>

// The file format for exporting and importing one profile. A profile without
// trackpad gesture mappings is written as the bare profile object; one with
// gesture mappings inside an envelope that carries the format version, so that
// a build that does not know gestures refuses it instead of dropping them.
//
// A document travels between people, so it carries no local path: file
// actions are written with an empty bookmark and read back without one. The
// action keeps its name and a local identifier, and its target counts as
// missing until the file is picked again.
namespace lorvo::ProfileDocument {

// The only envelope version written and accepted.
inline constexpr std::int64_t envelopeVersion = 2;

struct Envelope {
    std::int64_t version = envelopeVersion;
    Profile profile;

    // {"profile": Profile, "version": integer}, both required; "version" is read first.
    static Envelope fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const Envelope&, const Envelope&) = default;
};

// The document bytes of `profile`, written by the shared encoder. A file
// action without a local identifier gets a fresh one, so that the document,
// whose bookmarks are empty, still reads back as complete. Throws
// EncodingError when the profile holds text that is not UTF-8.
Bytes encode(const Profile& profile);

// What a file that is no JSON at all is told apart by.
inline constexpr std::string_view notAProfilePrefix = "The file is not a Lorvo profile: ";
// "The file is not a Lorvo profile: it is empty."
std::string emptyFileMessage();
// "The file is not a Lorvo profile: it is not valid JSON (line 1, column 1)."
std::string notJSONMessage(const TextPosition& position);

// The validated profile of a document, its ids as the document has them.
// Tries the envelope first, then the bare profile. Throws
// ProfileSyncError::invalidDocument for an envelope of another version, a
// DecodingError with one of the texts above for a file that is empty or no
// JSON, the bare-profile attempt's DecodingError for anything else that is no
// profile document, or the profile's ProfileError (its names included). Every file
// action comes back with an empty bookmark and a fresh local identifier.
Profile decode(std::string_view document);
Profile decode(const Bytes& document);

} // namespace lorvo::ProfileDocument
