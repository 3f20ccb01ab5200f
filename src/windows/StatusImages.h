// SPDX-License-Identifier: MIT
#pragma once

#include "windows/StatusItem.h"

#include <QIcon>
#include <QImage>

// The status item's images, drawn here in one ink like the tray's other
// icons: the mark (three stacked layers) and the warning triangle, each for
// dark and for light panels, outlined for a panel of unknown colour, and
// dimmed for the disabled look.
namespace lorvo::StatusImages {

// How much of the ink the disabled look keeps.
inline constexpr double disabledOpacity = 0.45;

// The image at `pixels` square.
QImage image(StatusItemImage kind, PanelTone tone, bool disabled, int pixels);
// The same at the sizes trays ask for.
QIcon icon(StatusItemImage kind, PanelTone tone, bool disabled);

} // namespace lorvo::StatusImages
