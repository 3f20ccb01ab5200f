// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// Whether the desktop blends translucent windows: a compositing manager runs
// on X11 (Wayland always blends). Without one a translucent window is drawn
// on an opaque black square, so the windows that float over others fall back
// to opaque shapes.
bool desktopComposites();

} // namespace lorvo
