// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "editor/ContextMenuItem.h"
#include "model/Profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// What the sidebar's profile list shows: one row per stored profile with the
// active one marked, and each row's context menu as it is when it opens.
class ProfileSectionState {
public:
    struct Row {
        UUID id;
        std::string title;
        bool isSelected = false;
        std::string symbol;          // the leading symbol's name
        std::size_t triggeredLayers; // the base layer is not counted

        friend bool operator==(const Row&, const Row&) = default;
    };
    enum class Command { switchTo, history, rename, duplicate, exportProfile, remove };

    // `showsHistory` is false while the editor has no history page.
    ProfileSectionState(std::vector<Profile> profiles, UUID manualProfileID, bool showsHistory = true);

    std::vector<Row> rows() const;
    std::vector<ContextMenuItem<Command>> menu(const Profile& profile) const;

    // The question before `profile` is deleted.
    static Confirmation deletion(const Profile& profile);

private:
    std::vector<Profile> profiles_;
    UUID manual_;
    bool showsHistory_;
};

// The rename sheet's decisions over the text typed so far.
class RenameProfileForm {
public:
    static constexpr std::string_view title = "Rename profile";
    static constexpr std::string_view placeholder = "Profile name";

    explicit RenameProfileForm(std::string draft) : draft_(std::move(draft)) {}

    const std::string& draft() const { return draft_; }
    void setDraft(std::string draft) { draft_ = std::move(draft); }
    // Whether the draft holds more than spaces and tabs.
    bool canRename() const;
    // "Rename" is drawn faint while it would do nothing; it stays clickable.
    double renameOpacity() const { return canRename() ? 1.0 : 0.4; }

private:
    std::string draft_;
};

} // namespace lorvo
