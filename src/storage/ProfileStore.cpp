// SPDX-License-Identifier: MIT
#include "storage/ProfileStore.h"

#include "storage/ProfileDocument.h"
#include "storage/ProfileStoreError.h"

#include <algorithm>
#include <set>

namespace lorvo {
// Carries out edits of the profile library on top of two operations that a concrete store
// supplies, snapshot and apply. An edit takes a snapshot, builds the next library from it and
// hands both to applyChanged, which drops an unchanged or invalid library before apply may commit.
// Edits report a refusal as false, while importDocument throws. Observers sit in a map under their
// tokens, and notifyObservers passes a change on to them.
bool passesValidation(const Profile& profile) {
    try {
        profile.validate();
        return true;
    } catch (const ProfileError&) {
        return false;
    }
}

std::string uniqueProfileName(std::string_view name, const ProfileList& profiles) {
    // The transparent comparator lets a string_view be looked up without building a string first.
    std::set<std::string, std::less<>> names;
    for (const Profile& profile : profiles) names.insert(profile.name);
    if (!names.contains(name)) return std::string(name);
    // With "Work" and "Work 2" taken, 2 gives a taken name and 3 gives "Work 3". A number already
    // in `name` is not parsed: a taken "Work 2" leads to "Work 2 2".
    for (int number = 2;; ++number) {
        std::string candidate = std::string(name) + " " + std::to_string(number);
        if (!names.contains(candidate)) return candidate;
    }
}

UUID ProfileStore::addObserver(Observer observer) {
    UUID token = UUID::random();
    while (observers_.contains(token)) token = UUID::random();
    observers_.emplace(token, std::move(observer));
    return token;
}

void ProfileStore::removeObserver(const UUID& token) { observers_.erase(token); }

void ProfileStore::notifyObservers(const ProfileStoreChange& change) const {
    // An observer that another one removes during this round is still called, because the copy
    // holds it.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers) {
        // Calling an empty std::function would throw std::bad_function_call and end the round
        // early.
        if (observer) observer(change);
    }
}

bool ProfileStore::applyChanged(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
                                std::optional<UUID> restoring) {
    if (next == previous) return false;
    // Every library a store hands out is valid, whatever list a caller passed
    // (two profiles with one id would pair the wrong versions in the history).
    try {
        // This overload skips the profiles that `next` shares with `previous`, so it proves
        // something only when `previous` is itself valid.
        next.validate(previous);
    } catch (const Error&) {
        return false;
    }
    return apply(next, previous, restoring);
}

bool ProfileStore::save(const Profile& profile) {
    const ProfileStoreSnapshot current = snapshot();
    const auto stored = std::ranges::find(current.profiles, profile.id, &Profile::id);
    if (stored == current.profiles.end() || *stored == profile) return false;
    // The selection stays; applyChanged validates the new library, this profile included.
    ProfileStoreSnapshot next = current;
    // The index was found in `current` and fits `next` because that is a copy of it. Only this
    // slot gets a new pointer, so validation checks this one profile again.
    next.profiles.set(static_cast<std::size_t>(stored - current.profiles.begin()), profile);
    return applyChanged(next, current, std::nullopt);
}

bool ProfileStore::replaceProfiles(ProfileList profiles, std::optional<UUID> manualProfileID) {
    if (profiles.empty()) profiles = Profile::defaultProfiles();
    const ProfileStoreSnapshot current = snapshot();
    // The profiles of the current library are valid already.
    std::set<const Profile*> valid;
    for (const SharedProfile& profile : current.profiles.shared()) valid.insert(profile.get());
    for (const SharedProfile& profile : profiles.shared()) {
        if (!valid.contains(profile.get()) && !passesValidation(*profile)) return false;
    }
    // The list is moved in first and the selection filled in afterwards, since the id must be
    // looked up in the new list. `profiles` must not be read from here on.
    ProfileStoreSnapshot next{std::move(profiles), {}};
    if (manualProfileID) {
        if (!next.profile(*manualProfileID)) return false;
        next.manualProfileID = *manualProfileID;
    } else {
        next.manualProfileID =
            next.profile(current.manualProfileID) ? current.manualProfileID : next.profiles.front().id;
    }
    return applyChanged(next, current, std::nullopt);
}

bool ProfileStore::selectProfile(const UUID& id) {
    const ProfileStoreSnapshot current = snapshot();
    if (id == current.manualProfileID || !current.profile(id)) return false;
    // Both libraries hold the same pointers, so no profile is validated again, only the selection.
    return applyChanged(ProfileStoreSnapshot{current.profiles, id}, current, std::nullopt);
}

bool ProfileStore::restore(const ProfileHistoryEntry& entry) {
    if (!passesValidation(entry.profile)) return false;
    const ProfileStoreSnapshot current = snapshot();
    ProfileStoreSnapshot next = current;
    const auto stored = std::ranges::find(next.profiles, entry.profile.id, &Profile::id);
    if (stored == next.profiles.end()) return false;
    next.profiles.set(static_cast<std::size_t>(stored - next.profiles.begin()), entry.profile);
    // Unlike the other edits, this one passes an id as `restoring`, which marks the commit as a
    // restore for apply.
    return applyChanged(next, current, entry.profile.id);
}

std::string ProfileStore::uniqueName(std::string_view name) const {
    return uniqueProfileName(name, snapshot().profiles);
}

Bytes ProfileStore::exportDocument(const Profile& profile) const { return ProfileDocument::encode(profile); }

Profile ProfileStore::importDocument(const Bytes& document) {
    const Profile decoded = ProfileDocument::decode(document);
    decoded.validate();
    const ProfileStoreSnapshot current = snapshot();
    Profile imported = decoded.duplicated(uniqueName(decoded.name));
    ProfileStoreSnapshot next = current;
    // A copy goes into the list because `imported` is still needed for the selection and the
    // return value.
    next.profiles.push_back(imported);
    next.manualProfileID = imported.id;
    if (!applyChanged(next, current, std::nullopt)) throw ProfileStoreError::unableToSave();
    return imported;
}

} // namespace lorvo
