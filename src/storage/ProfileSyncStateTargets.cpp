// SPDX-License-Identifier: MIT
// Moving the machine-local halves of file and Shortcut actions between a
// profile and the state's `targets`.
#include "storage/ProfileSyncState.h"

#include "storage/ProfileMacActions.h"

namespace lorvo {
namespace {

// What the previous stored version of a profile holds under each local id.
// When several actions share a local id, the first one found supplies it.
struct StoredTargets {
    std::map<UUID, std::string> fileNames;
    std::map<UUID, NamedActionTarget> shortcuts;
};

// A null `stored`, as for a profile not yet in the snapshot, gives empty maps, and the actions
// then keep the values they came with.
StoredTargets storedTargets(const Profile* stored) {
    StoredTargets result;
    if (!stored) return result;
    forEachMacAction(*stored, [&result](const MacAction& action) {
        if (const FileActionTarget* file = action.asFile()) {
            if (file->localID) result.fileNames.try_emplace(*file->localID, file->name);
        } else if (const NamedActionTarget* shortcut = action.asShortcut()) {
            if (shortcut->localID) result.shortcuts.try_emplace(*shortcut->localID, *shortcut);
        }
    });
    return result;
}

} // namespace

// Example: a file action was first stored as "a.txt" and the user now picks "b.txt" under the same
// local id. `targets` gets "b.txt" with its bookmark, while the returned profile still says
// "a.txt", so a choice made on this Mac does not show up as a change to sync.
Profile ProfileSyncState::detachLocalTargets(const Profile& profile) {
    const Profile* stored = snapshot.profile(profile.id);
    const StoredTargets previous = storedTargets(stored);
    return rewritingMacActions(profile, [&](const MacAction& action) {
        if (const FileActionTarget* file = action.asFile()) {
            FileActionTarget target = *file;
            if (!target.localID) target.localID = UUID::random();
            // An empty bookmark brings no new choice, so an entry already in `targets` is left
            // alone instead of being overwritten with nothing.
            if (!target.bookmark.empty()) {
                targets[LocalActionTarget::key(profile.id, *target.localID)] =
                    LocalActionTarget{target.name, target.bookmark, std::nullopt};
            }
            // Only after the copy into `targets`, which would otherwise receive an empty bookmark.
            target.bookmark.clear();
            // The name stored first is kept; a rename shows through `targets`.
            if (const auto found = previous.fileNames.find(*target.localID); found != previous.fileNames.end()) {
                target.name = found->second;
            }
            return MacAction::file(std::move(target));
        }
        if (const NamedActionTarget* shortcut = action.asShortcut()) {
            NamedActionTarget target = *shortcut;
            // The id must exist before the entry is written, since it is part of the key under
            // which `attachLocalTargets` finds the entry again.
            if (!target.localID) target.localID = UUID::random();
            // Always written, so `targets` holds this Mac's latest choice.
            targets[LocalActionTarget::key(profile.id, *target.localID)] =
                LocalActionTarget{target.name, std::nullopt, target.id};
            // The whole stored target is returned, identifier and name included; the current
            // choice survives only in the entry written just above.
            if (const auto found = previous.shortcuts.find(*target.localID); found != previous.shortcuts.end()) {
                return MacAction::shortcut(found->second);
            }
            return MacAction::shortcut(std::move(target));
        }
        return action;
    });
}

// The counterpart of `detachLocalTargets`: in the example there, the stored "a.txt" comes back as
// "b.txt" with its bookmark. Detaching that result again, with the same snapshot in place, returns
// the stored form.
Profile ProfileSyncState::attachLocalTargets(const Profile& profile) const {
    // Null both for an action without a local id and for one this Mac has no entry for; the
    // callers treat the two alike and leave the action unchanged.
    const auto entry = [&](const std::optional<UUID>& localID) -> const LocalActionTarget* {
        if (!localID) return nullptr;
        const auto found = targets.find(LocalActionTarget::key(profile.id, *localID));
        return found == targets.end() ? nullptr : &found->second;
    };
    return rewritingMacActions(profile, [&](const MacAction& action) {
        if (const FileActionTarget* file = action.asFile()) {
            const LocalActionTarget* local = entry(file->localID);
            if (!local) return action;
            FileActionTarget target = *file;
            target.bookmark = local->bookmark.value_or(Bytes{});
            target.name = local->name;
            return MacAction::file(std::move(target));
        }
        if (const NamedActionTarget* shortcut = action.asShortcut()) {
            const LocalActionTarget* local = entry(shortcut->localID);
            // An entry written for a file has no Shortcut identifier and cannot stand in for a
            // Shortcut's target.
            if (!local || !local->shortcutID) return action;
            NamedActionTarget target = *shortcut;
            target.id = *local->shortcutID;
            target.name = local->name;
            return MacAction::shortcut(std::move(target));
        }
        return action;
    });
}

} // namespace lorvo
