// SPDX-License-Identifier: MIT
#include "editor/ProfileSectionState.h"

#include <utility>

namespace lorvo {

ProfileSectionState::ProfileSectionState(std::vector<Profile> profiles, UUID manualProfileID, bool showsHistory)
    : profiles_(std::move(profiles)), manual_(manualProfileID), showsHistory_(showsHistory) {}

// Keeps the order of the stored profiles. The active one is found by id, so two profiles of the
// same name cannot both be marked.
std::vector<ProfileSectionState::Row> ProfileSectionState::rows() const {
    std::vector<Row> rows;
    for (const Profile& profile : profiles_) {
        const bool active = profile.id == manual_;
        rows.push_back({profile.id, profile.name, active, active ? "square.stack.3d.up.fill" : "square.stack.3d.up",
                        profile.triggeredLayers().size()});
    }
    return rows;
}

std::vector<ContextMenuItem<ProfileSectionState::Command>> ProfileSectionState::menu(const Profile& profile) const {
    std::vector<ContextMenuItem<Command>> items;
    if (profile.id != manual_) items.push_back({Command::switchTo, "Switch to profile"});
    // True only when the switch entry was added, that is, for a profile other than the active one.
    // The flag goes to whichever entry comes next: History if it is shown, otherwise Rename, so
    // exactly one of the two carries it.
    const bool divide = !items.empty();
    if (showsHistory_) items.push_back({Command::history, "History", true, false, divide});
    items.push_back({Command::rename, "Rename…", true, false, divide && !showsHistory_});
    items.push_back({Command::duplicate, "Duplicate"});
    items.push_back({Command::exportProfile, "Export…"});
    // Left out while there is a single profile, so this menu never offers to delete the last one.
    if (profiles_.size() >= 2) items.push_back({Command::remove, "Delete…", true, true, true});
    return items;
}

Confirmation ProfileSectionState::deletion(const Profile& profile) {
    return {"Delete “" + profile.name + "”?", "This deletes all of its layers and mappings.", "Delete profile"};
}

// An empty draft and one like " \t " both find no other character and give false. Only spaces and
// tabs count as blank here.
bool RenameProfileForm::canRename() const { return draft_.find_first_not_of(" \t") != std::string::npos; }

} // namespace lorvo
