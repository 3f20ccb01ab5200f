// SPDX-License-Identifier: MIT
#pragma once

#include "app/UpdateController.h"
#include "platform/Subscription.h"
#include "ui/kit/HoverTracker.h"
#include "windows/LayerPreview.h"
#include "windows/MenuPanel.h"
#include "windows/MenuPanelContent.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace lorvo {

class AppSwitch;
class ControlTransition;
class LayerPreviewView;
class PrimaryButton;
class SidebarRow;

// The footer's button: its title on a rounded fill that brightens under the
// pointer. `clicked` is its action.
class MenuButton final : public QAbstractButton {
public:
    MenuButton(const std::string& title, bool fillsWidth, QWidget* parent = nullptr);

    bool isHovering() const { return hover_->hovering(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HoverTracker* hover_;
};

// The status item's panel: the header with the enable switch, the
// Accessibility or problem card, the layer preview, the profiles, the update
// notice and the footer. Built once; it redraws from the model on every
// change it announces and keeps its preview choice for the whole run.
class MenuPanelView final : public QWidget {
public:
    struct Services {
        // None in a build without update checks.
        UpdateController* updates = nullptr;
        // Opens the help page on getting the access (the card's button).
        std::function<void()> openAccessHelp;
        std::string appName;
    };

    // `keyboard` draws the preview's keys and names them; it outlives the view.
    MenuPanelView(AppModel& model, KeyboardPresentation& keyboard, MenuPanelActions actions, Services services,
                  QWidget* parent = nullptr);

    void refresh();

    const MenuPanelContent& content() const { return content_; }
    const LayerPreviewState& previewState() const { return previewState_; }
    LayerPreviewView& preview() const { return *preview_; }
    AppSwitch& enableSwitch() const { return *switch_; }
    // The profile rows, in order.
    const std::vector<SidebarRow*>& profileRows() const { return profileRows_; }
    PrimaryButton& cardButton() const { return *cardButton_; }
    QAbstractButton& footerButton(int index) const { return *footer_[static_cast<std::size_t>(index)]; }
    PrimaryButton& updateButton() const { return *updateButton_; }

private:
    class Card;

    void refreshPreview();
    void presentProfiles(const std::vector<MenuPanelProfileRow>& rows);
    void choose(const UUID& layerID);

    AppModel& model_;
    KeyboardPresentation& keyboard_;
    MenuPanelActions actions_;
    Services services_;
    MenuPanelContent content_;
    LayerPreviewState previewState_;

    QWidget* mark_;
    QLabel* status_;
    AppSwitch* switch_;
    Card* card_;
    PrimaryButton* cardButton_;
    LayerPreviewView* preview_;
    QWidget* profiles_;
    QVBoxLayout* profileList_;
    std::vector<SidebarRow*> profileRows_;
    std::vector<MenuPanelProfileRow> shownRows_;
    QWidget* update_;
    QLabel* updateText_;
    PrimaryButton* updateButton_;
    std::vector<MenuButton*> footer_;
    Subscription modelChanges_;
    Subscription updateChanges_;
};

} // namespace lorvo
