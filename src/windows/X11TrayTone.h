// SPDX-License-Identifier: MIT
#pragma once

#include "windows/StatusItem.h"

namespace lorvo {

// The tone of the X11 system tray (XEmbed) of the default screen, read from
// the tray itself: the icon colour it names (_NET_SYSTEM_TRAY_COLORS), else
// its background as it shows now. Unknown without a tray, or for a tray that
// blends its icons over what is behind it (an ARGB visual), whose colour
// cannot be told.
PanelTone xembedTrayTone();

} // namespace lorvo
