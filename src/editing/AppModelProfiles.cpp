// SPDX-License-Identifier: MIT
// The operations on whole profiles: add, import, export, save, rename,
// delete, history and restore.
#include "base/UTF8.h"
#include "base/UnicodeText.h"
#include "editing/AppModel.h"
#include "editing/ProfileExportName.h"
#include "model/ProfileNames.h"

#include <algorithm>

namespace lorvo {

namespace {

// Changes the list of profiles and the stored profile's contents through one pattern: read the
// store, build the new value locally, then write it inside edits_->perform under one of these
// action names. A write that reports failure sets an error message and leaves the selection and
// the announcement alone; a successful one ends in announceChange. Operations that can put another
// profile or other layers in front also call selectDefaultLayer before announcing. Export only
// reads the store, so it takes no part in this.
constexpr std::string_view addActionName = "Add Profile";
constexpr std::string_view importActionName = "Import Profile";
constexpr std::string_view editActionName = "Edit Profile";
constexpr std::string_view renameActionName = "Rename Profile";
constexpr std::string_view deleteActionName = "Delete Profile";
constexpr std::string_view restoreActionName = "Restore Profile";

} // namespace

void AppModel::addProfile(const Profile& from, std::string_view named) {
    ProfileStore& store = profileStore();
    // The name goes through uniqueName first, so duplicating the same profile twice does not ask
    // for the same name twice.
    const Profile profile = from.duplicated(store.uniqueName(named));
    // The profiles already there are handed back as they are, shared.
    ProfileList profiles = store.snapshot().profiles;
    profiles.push_back(profile);
    // Passing the new profile's id along with the list makes it the manual profile in the same
    // write. The list is moved into the store, so it must not be used after this call.
    const bool added =
        edits_->perform(addActionName, [&] { return store.replaceProfiles(std::move(profiles), profile.id); });
    if (!added) {
        // A refusal must not look as if nothing had been asked.
        setErrorMessage(std::string(saveFailedMessage));
        return;
    }
    selectDefaultLayer();
    announceChange();
}

// The blank profile has no name of its own; addProfile supplies one when it duplicates it.
void AppModel::addNewProfile() {
    Profile blank;
    blank.id = UUID::random();
    blank.layers.push_back(Layer::makeBase());
    blank.tapThresholdMilliseconds = 200;
    addProfile(blank, "New profile");
}

void AppModel::duplicateProfile(const Profile& profile) { addProfile(profile, "Copy of " + profile.name); }

// Leaving the panel without a file ends the import silently. The read is bounded by
// maximumDocumentBytes, and a larger file gets its own message instead of the general one about
// the folder.
void AppModel::importProfile() {
    const auto file = panels_.chooseJSONFileToOpen();
    if (!file) return;
    const auto document = panels_.read(*file, maximumDocumentBytes);
    if (!document) {
        setErrorMessage(document.error().kind == FileAccessError::Case::tooLarge
                            ? std::string(fileTooLargeMessage)
                            : fileFailedMessage(false, *file, document.error().description));
        return;
    }
    ProfileStore& store = profileStore();
    try {
        // importDocument reports a document it refuses by throwing, so the true below means only
        // that nothing was thrown. The catch stands outside perform to receive that error, and
        // returns before the layer selection is touched.
        edits_->perform(importActionName, [&] {
            store.importDocument(*document);
            return true;
        });
    } catch (const Error& error) {
        setErrorMessage(std::string(error.what()));
        return;
    }
    selectDefaultLayer();
    announceChange();
}

void AppModel::exportProfile(const Profile& profile) {
    const auto file = panels_.chooseJSONFileToSave(profileExportFileName(profile.name));
    if (!file) return;
    Bytes document;
    try {
        // The document is complete before the file is written, so a profile that cannot be
        // exported leaves the chosen file as it was.
        document = profileStore().exportDocument(profile);
    } catch (const Error& error) {
        setErrorMessage(std::string(error.what()));
        return;
    }
    if (const auto written = panels_.writeAtomically(*file, document); !written) {
        setErrorMessage(fileFailedMessage(true, *file, written.error().description));
    }
}

// With exporting set, this gives for example: Lorvo could not export “Work.json” to the folder
// “Exports”: disk full. The closing full stop is added here, so the reason should come without
// one.
std::string AppModel::fileFailedMessage(bool exporting, const std::filesystem::path& file, std::string_view reason) {
    // Names are the file system's bytes; whatever is not UTF-8 is shown replaced.
    const std::string name = UTF8::replacingInvalid(file.filename().string());
    // A bare file name has an empty parent path, which is shown as the current folder, “.”.
    const std::filesystem::path parent = file.parent_path();
    const std::string folder = UTF8::replacingInvalid(parent.empty() ? std::string(".") : parent.string());
    return std::string(exporting ? "Lorvo could not export “" : "Lorvo could not read “") + name +
           (exporting ? "” to the folder “" : "” in the folder “") + folder + "”: " + std::string(reason) + ".";
}

// Compares the profile with the stored one, so it has to run before the save; afterwards the two
// would be the same. It sets the error message itself, and callers only need to stop on false.
bool AppModel::checkReservations(const Profile& profile) {
    const auto conflict = profile.firstNewReservationConflict(profileStore().manualProfile());
    if (!conflict) return true;
    setErrorMessage(conflict->message(profile));
    return false;
}

// An unchanged profile returns before anything is performed or announced. Failures are reported
// only through the error message, so a caller that depends on the result must look in the store
// afterwards, as addLayer does.
void AppModel::saveProfile(const Profile& profile) {
    ProfileStore& store = profileStore();
    if (profile == store.manualProfile()) return;
    if (!checkReservations(profile)) return;
    if (!edits_->perform(editActionName, [&] { return store.save(profile); })) {
        setErrorMessage(std::string(saveFailedMessage));
        return;
    }
    announceChange();
}

void AppModel::renameProfile(const UUID& profileID, std::string_view name) {
    // Trimming comes before the fitting so that outer spaces use up no room, and again after it
    // because a shortened name can end in a space. The trimmed view points into fitted, which must
    // therefore live to the end of the method.
    const std::string fitted = ProfileNames::fitted(UnicodeText::trimmingWhitespace(name));
    const std::string_view trimmed = UnicodeText::trimmingWhitespace(fitted);
    if (trimmed.empty()) return;
    ProfileStore& store = profileStore();
    const ProfileStoreSnapshot snapshot = store.snapshot();
    ProfileList profiles = snapshot.profiles;
    const auto found = std::ranges::find(profiles, profileID, &Profile::id);
    if (found == profiles.end() || found->name == trimmed) return;
    Profile renamed = *found;
    // The profile's own name counts as taken: "Work 2" renamed to "Work"
    // beside another "Work" becomes "Work 3".
    renamed.name = store.uniqueName(trimmed);
    // The position is worked out from found while the list is still unmodified. Only this entry is
    // replaced, and the write below keeps the manual profile as it was.
    profiles.set(static_cast<std::size_t>(found - profiles.begin()), std::move(renamed));
    const bool written = edits_->perform(
        renameActionName, [&] { return store.replaceProfiles(std::move(profiles), snapshot.manualProfileID); });
    if (!written) {
        setErrorMessage(std::string(saveFailedMessage));
        return;
    }
    announceChange();
}

void AppModel::deleteProfile(const UUID& profileID) {
    ProfileStore& store = profileStore();
    const ProfileStoreSnapshot snapshot = store.snapshot();
    // The last profile cannot be deleted, so remaining has at least one entry when front() is read
    // below.
    if (snapshot.profiles.size() < 2) return;
    ProfileList remaining;
    for (const SharedProfile& profile : snapshot.profiles.shared()) {
        if (profile->id != profileID) remaining.push_back(profile);
    }
    // A profile that is no longer there is not deleted again.
    if (remaining.size() == snapshot.profiles.size()) return;
    // Deleting the manual profile hands its place to the first one left: of A, B and C with B in
    // use, deleting B selects A. This is settled before the list is moved into the write.
    const UUID selected = profileID == snapshot.manualProfileID ? remaining.front().id : snapshot.manualProfileID;
    const bool written =
        edits_->perform(deleteActionName, [&] { return store.replaceProfiles(std::move(remaining), selected); });
    if (!written) {
        setErrorMessage(std::string(deleteFailedMessage));
        return;
    }
    selectDefaultLayer();
    announceChange();
}

// Hands a read error back to the caller instead of setting the error message.
std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> AppModel::history(const UUID& profileID) const {
    return profileStore().history().entries(profileID);
}

// Returns true only when the store was changed. A profile that is no longer stored, or already
// equals the entry, gives false without a message; a failed write gives false with one.
bool AppModel::restore(const ProfileHistoryEntry& entry) {
    ProfileStore& store = profileStore();
    const ProfileStoreSnapshot snapshot = store.snapshot();
    const Profile* stored = snapshot.profile(entry.profile.id);
    if (!stored || *stored == entry.profile) return false;
    if (!edits_->perform(restoreActionName, [&] { return store.restore(entry); })) {
        setErrorMessage(std::string(restoreFailedMessage));
        return false;
    }
    // Restoring a profile that is not in use leaves the layer selection alone, since the layers
    // being edited belong to another profile.
    if (entry.profile.id == store.manualProfileID()) selectDefaultLayer();
    announceChange();
    return true;
}

} // namespace lorvo
