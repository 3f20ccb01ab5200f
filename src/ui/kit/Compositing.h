// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace lorvo {

// The X11 connection of this application, or null on another platform.
xcb_connection_t* x11Connection();
// The atom called `name` on `connection`, or XCB_ATOM_NONE (0).
std::uint32_t x11Atom(xcb_connection_t* connection, const char* name);

// Whether the desktop blends translucent windows: a compositing manager runs
// on X11 (Wayland always blends). Without one a translucent window is drawn
// on an opaque black square, so the windows that float over others fall back
// to opaque shapes.
bool desktopComposites();

} // namespace lorvo
