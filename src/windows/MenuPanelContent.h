// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoProblem.h"
#include "app/UpdateController.h"
#include "base/UUID.h"
#include "windows/LayerPreview.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;

// A card of the panel: a warning label, a text and one button.
struct MenuPanelCard {
    static constexpr std::string_view symbol = "exclamationmark.triangle.fill";

    std::string label;
    std::string body;
    std::string buttonTitle;

    friend bool operator==(const MenuPanelCard&, const MenuPanelCard&) = default;
};

// One row of the panel's profile list.
struct MenuPanelProfileRow {
    UUID id;
    std::string name;
    bool isSelected = false;

    friend bool operator==(const MenuPanelProfileRow&, const MenuPanelProfileRow&) = default;
};

// Everything the menu-bar panel shows, read afresh on every redraw from the
// model, the enable switch and the update status; and what its switch does.
class MenuPanelContent {
public:
    // The look, in points.
    static constexpr double width = 460;
    static constexpr double spacing = 14;
    static constexpr double horizontalPadding = 14;
    static constexpr double verticalPadding = 9;
    static constexpr double contentWidth = width - 2 * horizontalPadding;
    static constexpr double headerSpacing = 9;
    static constexpr double headerPadding = 8;
    static constexpr double markSize = 24;
    static constexpr double dimmedMarkOpacity = 0.45;
    static constexpr double titleFontSize = 14;
    static constexpr double statusFontSize = 12;
    static constexpr double cardSpacing = 7;
    static constexpr double cardLabelFontSize = 13;
    static constexpr double cardBodyFontSize = 12;
    static constexpr double cardButtonTopPadding = 2;
    static constexpr double problemCardPadding = 8;
    static constexpr double profilesSpacing = 1;
    static constexpr double profilesHeadingFontSize = 11;
    static constexpr double profilesHeadingBottomPadding = 4;
    static constexpr double profileRowHeight = 28;
    static constexpr double profileRowCornerRadius = 8;
    static constexpr double checkmarkSize = 10;
    static constexpr double updateSpacing = 8;
    static constexpr double updateDotSize = 6;
    static constexpr double updateFontSize = 13;
    static constexpr double footerSpacing = 8;
    static constexpr double buttonHeight = 32;
    static constexpr double buttonPadding = 16;
    static constexpr double buttonCornerRadius = 8;
    static constexpr double buttonFontSize = 12;

    static constexpr std::string_view accessibilityLabel = "Input access required";
    static constexpr std::string_view accessibilityButton = "How to Allow Access…";
    static constexpr std::string_view reportButton = "Report a Problem…";
    static constexpr std::string_view profilesHeading = "Profiles";
    static constexpr std::string_view checkmarkSymbol = "checkmark";
    static constexpr std::string_view viewUpdate = "View update…";
    static constexpr std::string_view editLayers = "Edit layers…";
    static constexpr std::string_view settings = "Settings…";
    static constexpr std::string_view quit = "Quit";

    // The header's status line; a missing permission wins over the switch,
    // the switch over a problem.
    static std::string statusText(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem);
    static MenuPanelCard accessibilityCard(std::string_view appName);
    static MenuPanelCard problemCard(LorvoProblem problem);
    static std::string updateText(std::string_view version);

    // `updates` is none in a build without update checks.
    static MenuPanelContent make(const AppModel& model, const UpdateStatus* updates, std::string_view appName,
                                 const LayerPreviewState& preview, const KeyboardPresentation& keyboard,
                                 const LayerPreview::IconAvailability& hasIcon);

    // The switch was set to `on`: stores it and lets the controller start or
    // stop remapping when it changed, and refreshes the model in every case.
    static void setEnabled(AppModel& model, bool on);

    std::string title;
    std::string statusLine;
    double markOpacity = 1;
    std::string switchLabel;
    bool switchOn = false;
    bool switchEnabled = false;
    // Instead of the problem card, the preview and the profiles while the permission is missing.
    std::optional<MenuPanelCard> accessibility;
    std::optional<MenuPanelCard> problem;
    std::optional<LayerPreview> preview;
    // Empty unless the store holds two or more profiles.
    std::vector<MenuPanelProfileRow> profiles;
    std::optional<std::string> update;
};

} // namespace lorvo
