// SPDX-License-Identifier: MIT
#pragma once

#include "editor/LayerListState.h"
#include "editor/ProfileSectionState.h"
#include "editor/RenameProfileSheet.h"
#include "platform/Subscription.h"
#include "ui/kit/KeyboardPresentation.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace lorvo {

class AppModel;
class ElidedLabel;
class SectionHeader;
class SidebarAddRow;

// The editor's left column: the status line, the profiles with their
// menus, the current profile's layers with their triggers, warnings and
// counts, "New layer" and "Settings…". It holds the three requests that wait
// for the user (a layer to remove, a profile to rename, a profile to delete)
// and shows their questions and the rename sheet. Every edit goes through
// the model; redraws are gathered into one per turn of the event loop.
class LayerList : public QWidget {
public:
    struct Actions {
        std::function<void()> openSettings;
        // Shows a profile's history; none while the editor has no history page.
        std::function<void(const UUID&)> openHistory;
    };

    LayerList(AppModel& model, KeyboardPresentation& keyboard, Actions actions, QWidget* parent = nullptr);
    ~LayerList() override;

    void refresh();

    const std::optional<Layer>& pendingRemoval() const { return pendingRemoval_; }
    const std::optional<Profile>& renamingProfile() const { return renamingProfile_; }
    const std::optional<Profile>& deletingProfile() const { return deletingProfile_; }
    // The three requests, as their menu entries make them.
    void requestRemoval(const Layer& layer);
    void requestRename(const Profile& profile);
    void requestDeletion(const Profile& profile);
    // The open question or sheet, if any.
    QMessageBox* confirmation() const { return confirmation_; }
    RenameProfileSheet* renameSheet() const { return renameSheet_; }

    // The context menus as they are when they open; the caller owns them.
    QMenu* layerMenu(const Layer& layer);
    QMenu* profileMenu(const Profile& profile);

private:
    void scheduleRefresh();
    void rebuildProfiles(const std::vector<Profile>& profiles, const UUID& manual);
    void rebuildLayers(const Profile& profile);
    QWidget* makeStatusHeader();
    QWidget* makeFooter();
    QMessageBox* ask(const Confirmation& question, std::function<void()> confirmed, std::function<void()> done);
    void runProfileCommand(ProfileSectionState::Command command, const Profile& profile);

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    Actions actions_;
    Subscription modelChanges_;
    KeyboardPresentation::Observation keyboardChanges_;
    bool refreshPending_ = false;

    std::optional<Layer> pendingRemoval_;
    std::optional<Profile> renamingProfile_;
    std::optional<Profile> deletingProfile_;
    QPointer<QMessageBox> confirmation_;
    QPointer<RenameProfileSheet> renameSheet_;

    QWidget* statusDot_ = nullptr;
    QWidget* historyButton_ = nullptr;
    QVBoxLayout* profileRows_ = nullptr;
    QVBoxLayout* layerRows_ = nullptr;
    SectionHeader* layersHeader_ = nullptr;
    SidebarAddRow* newLayer_ = nullptr;
    std::vector<ProfileSectionState::Row> shownProfiles_;
    std::vector<LayerListState::Row> shownLayers_;
    std::vector<std::string> shownBadges_;
};

} // namespace lorvo
