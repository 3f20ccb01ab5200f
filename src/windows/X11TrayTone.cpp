// SPDX-License-Identifier: MIT
#include "windows/X11TrayTone.h"

#include "windows/MenuBarStatus.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// xcb replies are allocated with malloc and belong to the caller, so they go back through free,
// not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply> using Owned = std::unique_ptr<Reply, FreeReply>;

// The 1 asks for an existing atom without creating it: a name no client has used yet gives
// XCB_ATOM_NONE, as does a failed request.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads up to `count` 32-bit values. A missing property, another type or a failed request gives an
// empty list, so callers test the size before indexing.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t count) {
    if (property == XCB_ATOM_NONE) return {};
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 48 of them make 12 values. They are copied out before the reply is
    // freed.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The depth of a visual of the screen; 0 when it has none of that id.
int depthOf(const xcb_screen_t& screen, xcb_visualid_t visual) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == visual) return depths.data->depth;
    }
    return 0;
}

// What the tray window shows, as 0xFFRRGGBB pixels, read from a 24-bit window.
std::vector<std::uint32_t> pixelsOf(xcb_connection_t* connection, xcb_window_t window) {
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry || geometry->depth != 24 || geometry->width == 0 || geometry->height == 0) return {};
    // A panel's strip is plain; a part of it tells its colour.
    const std::uint16_t width = std::min<std::uint16_t>(geometry->width, 256);
    // Together with the width this caps the copy at 256 × 64 × 4 = 65,536 bytes. Taking the
    // smaller value keeps the request inside the window, as the server refuses one that reaches
    // outside.
    const std::uint16_t height = std::min<std::uint16_t>(geometry->height, 64);
    const Owned<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr));
    if (!image) return {};
    const int bytes = xcb_get_image_data_length(image.get());
    // Four bytes a pixel are expected; a server that packs them tighter sends less and is turned
    // down here.
    if (bytes < width * height * 4) return {};
    const std::uint8_t* data = xcb_get_image_data(image.get());
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int index = 0; index + 3 < bytes && pixels.size() < std::size_t(width) * height; index += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + index, 4);
        // At depth 24 the top byte carries no colour, so it is replaced by full opacity:
        // 0x00336699 becomes 0xFF336699.
        pixels.push_back(0xFF000000u | (pixel & 0xFFFFFFu));
    }
    return pixels;
}

} // namespace

PanelTone xembedTrayTone() {
    // Null on another platform, Wayland for one, where there is no X connection to ask.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return PanelTone::unknown;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return PanelTone::unknown;
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S0");
    if (selection == XCB_ATOM_NONE) return PanelTone::unknown;
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    // The tray is whichever window owns this selection; no owner means no tray is running.
    if (!owner || owner->owner == XCB_NONE) return PanelTone::unknown;
    const xcb_window_t tray = owner->owner;

    // The colours a tray asks its icons to use: normal, error, warning,
    // success, each as three 16-bit components.
    const std::vector<std::uint32_t> colors =
        cardinals(connection, tray, atom(connection, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 12);
    // Three values are enough, as the normal ink alone decides. Components run from 0 to 65535, so
    // 65535 becomes 1.0 and 0 becomes 0.0.
    if (colors.size() >= 3) return panelToneOfInk(colors[0] / 65535.0, colors[1] / 65535.0, colors[2] / 65535.0);

    const std::vector<std::uint32_t> visual =
        cardinals(connection, tray, atom(connection, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 1);
    // A visual id the screen does not have gives depth 0 and goes on to the pixels, as does a tray
    // without the property.
    if (!visual.empty() && depthOf(*screen, visual.front()) == 32) return PanelTone::unknown;
    return panelToneOfBackground(pixelsOf(connection, tray));
}

} // namespace lorvo
