// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryStore.h"
#include "storage/ProfileStoreChange.h"
#include "storage/ProfileStoreSnapshot.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The one interface through which everything reads and changes the profile
// library. A store is an object with identity: every holder refers to the one
// store created at start-up. Main thread only.
//
// Every mutating requirement either commits one new library through the
// store's single write path (`apply`, which also records history checkpoints
// and tells the observers) or changes nothing; the Bool requirements do not
// say why they changed nothing. Requirements 3 to 11 have shared
// implementations built on `snapshot()` and `apply`.
class ProfileStore {
public:
    using Observer = std::function<void(const ProfileStoreChange&)>;

    virtual ~ProfileStore() = default;

    // 1. The current library, always valid; an independent value.
    virtual ProfileStoreSnapshot snapshot() const = 0;
    // 2. The store's edit history; the same object on every call.
    virtual ProfileHistoryStore& history() = 0;
    // 3. Registers `observer` under a new random token and returns the token.
    virtual UUID addObserver(Observer observer);
    // 4. Removes the observer of that token; an unknown token changes nothing.
    virtual void removeObserver(const UUID& token);
    // 5. Replaces the stored profile with the same id in place; the selection
    // stays. False for an invalid profile, an unknown id, an equal profile or a
    // failed commit.
    virtual bool save(const Profile& profile);
    // 6. Replaces the whole library, in the list's order, and sets the
    // selection. An empty list stands for `Profile::defaultProfiles()`. Without
    // an id the current selection stays when the list still has it, otherwise
    // the list's first profile is selected. False for an invalid profile, an
    // id the list lacks, an unchanged library or a failed commit. The ids of
    // the list must be distinct.
    // Profiles shared with the current library are taken as they are.
    virtual bool replaceProfiles(ProfileList profiles, std::optional<UUID> manualProfileID = std::nullopt);
    // 7. Selects the profile with that id. False when it is already selected,
    // no profile has it, or the commit failed.
    virtual bool selectProfile(const UUID& id);
    // 8. Puts the entry's profile back in place of the current profile with the
    // same id, keeping the replaced version in the history (a forced
    // checkpoint). False for an invalid profile, a deleted profile, a version
    // equal to the current one or a failed commit.
    virtual bool restore(const ProfileHistoryEntry& entry);
    // 9. `name` when no profile has exactly that name, else the name followed by
    // a blank and the first number from 2 that makes it unique ("Work 3").
    // Names are compared as they stand, letter case and blanks included.
    virtual std::string uniqueName(std::string_view name) const;
    // 10. The profile document of `profile` (ProfileDocument::encode).
    virtual Bytes exportDocument(const Profile& profile) const;
    // 11. Adds the document's profile under fresh identifiers and a unique
    // name, at the end of the list, selects it and returns it as stored.
    // Throws the document reader's error, the profile's ProfileError, or
    // ProfileStoreError::unableToSave when the commit fails; the library is
    // unchanged in every failing case.
    virtual Profile importDocument(const Bytes& document);

    // Computed from `snapshot()` on each use.
    std::vector<Profile> profiles() const { return snapshot().profiles; }
    UUID manualProfileID() const { return snapshot().manualProfileID; }
    // The editor reads it several times per redraw; a store that can give it
    // without copying the whole library does so.
    virtual Profile manualProfile() const { return snapshot().manualProfile(); }

protected:
    // The single write path of local edits: commits `next`, built from
    // `previous` (the snapshot the requirement started from); `restoring` is the
    // id of the profile being restored, whose replaced version is a forced
    // checkpoint. Called only with a valid library that differs from `previous`.
    // True exactly when the new library was committed; then the observers have
    // been told (`notifyObservers`).
    virtual bool apply(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
                       std::optional<UUID> restoring) = 0;

    // Calls every observer once with `change`, over a copy of the observers
    // taken first, so an observer may add or remove observers while it runs.
    void notifyObservers(const ProfileStoreChange& change) const;

private:
    bool applyChanged(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
                      std::optional<UUID> restoring);

    std::map<UUID, Observer> observers_;
};

// Whether `profile` passes Profile::validate(); the error is dropped.
bool passesValidation(const Profile& profile);

// The name that no profile of `profiles` has: `name` itself, or "name 2",
// "name 3" … (ProfileStore::uniqueName).
std::string uniqueProfileName(std::string_view name, const ProfileList& profiles);

} // namespace lorvo
