// SPDX-License-Identifier: MIT
#include "ui/kit/Compositing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lorvo {

// Reaches the application's X11 connection and uses it to find out whether a compositing manager
// runs. desktopComposites asks for the connection, then the atom, then its owner, and a failure at
// any step counts as no.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t x11Atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create an unknown atom, so XCB_ATOM_NONE comes back when no reply
    // arrives.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

bool desktopComposites() {
    // Tested first, because without an X11 connection the next check would answer false.
    if (QGuiApplication::platformName() == "wayland") return true;
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    // The compositing manager owns the selection of the screen it blends.
    const xcb_atom_t selection = x11Atom(connection, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    // The caller frees xcb replies; free accepts null.
    std::free(reply);
    return owned;
}

} // namespace lorvo
