// SPDX-License-Identifier: MIT
// Profile documents: any bytes either fail to import with the document's,
// the decoder's or the validation's error, or give a valid profile without
// bookmarks that exports to a document importing as the same profile (local
// identifiers of file actions aside, which every import makes afresh), in an
// envelope exactly when the profile has gestures.
#include "FuzzCheck.h"

#include "model/ProfileError.h"
#include "storage/ProfileDocument.h"
#include "storage/ProfileMacActions.h"
#include "storage/ProfileSyncError.h"

#include <optional>
#include <string>

using namespace lorvo;

namespace {

std::optional<Profile> import(std::string_view document) {
    try {
        return ProfileDocument::decode(document);
    } catch (const DecodingError&) {
    } catch (const ProfileSyncError& error) {
        fuzz::check(error.kind() == ProfileSyncError::Case::invalidDocument, "a document failed with another error");
    } catch (const ProfileError&) {
    }
    return std::nullopt;
}

// The profile with one local identifier for every file action, and whether
// some file action kept a bookmark.
std::pair<Profile, bool> comparable(const Profile& profile) {
    bool bookmark = false;
    Profile same = rewritingMacActions(profile, [&bookmark](const MacAction& action) {
        const FileActionTarget* file = action.asFile();
        if (!file) return action;
        bookmark |= !file->bookmark.empty();
        FileActionTarget target = *file;
        target.localID = UUID();
        return MacAction::file(std::move(target));
    });
    return {std::move(same), bookmark};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::optional<Profile> profile = import(fuzz::text(data, size));
    if (!profile) return 0;
    profile->validate();
    const auto [first, firstKeptABookmark] = comparable(*profile);
    fuzz::check(!firstKeptABookmark, "an imported file action kept its bookmark");

    const Bytes exported = ProfileDocument::encode(*profile);
    const std::string text(exported.begin(), exported.end());
    const Json json = JsonText::parse(text);
    fuzz::check(json.contains("version") == profile->hasGestures(), "the envelope does not follow the gestures", text);
    const std::optional<Profile> again = import(text);
    if (!again) fuzz::fail("the exported document does not import", text);
    fuzz::check(comparable(*again).first == first, "the exported document imports as another profile", text);
    return 0;
}
