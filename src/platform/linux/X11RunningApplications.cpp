#include "platform/linux/X11RunningApplications.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace lorvo {
namespace {

// The longest client list and property read; larger ones are cut there.
constexpr std::uint32_t maximumWords = 16384;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

Owned<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type) {
    return Owned<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, maximumWords),
                               nullptr),
        &std::free);
}

std::string text(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

template <class Word> std::vector<Word> words(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const Word*>(xcb_get_property_value(reply));
    return std::vector<Word>(values, values + xcb_get_property_value_length(reply) / 4);
}

// "instance\0class\0".
WindowApplication windowClass(std::string value) {
    WindowApplication application;
    const std::size_t end = value.find('\0');
    application.instance = value.substr(0, end);
    if (end != std::string::npos) {
        const std::string rest = value.substr(end + 1);
        application.className = rest.substr(0, rest.find('\0'));
    }
    return application;
}

} // namespace

WindowApplicationResolver resolverOver(std::function<std::shared_ptr<const DesktopApplicationIndex>()> index) {
    return [index = std::move(index)](const WindowApplication& window) -> std::optional<DesktopFile> {
        const auto current = index();
        if (!current) return std::nullopt;
        std::optional<std::string> id;
        if (!window.gtkApplicationID.empty()) {
            id = current->applicationIDForWindowClass(window.gtkApplicationID, window.gtkApplicationID);
        }
        if (!id) id = current->applicationIDForWindowClass(window.instance, window.className);
        if (!id) return std::nullopt;
        const DesktopApplicationIndex::Application* application = current->find(*id);
        if (!application) return std::nullopt;
        return DesktopFile{application->id, application->path};
    };
}

X11RunningApplications::X11RunningApplications(WindowApplicationResolver resolver, std::optional<std::string> display)
    : resolver_(std::move(resolver)), display_(std::move(display)) {}

RunningApplicationsSnapshot X11RunningApplications::snapshot() {
    RunningApplicationsSnapshot snapshot;
    if (!display_ || !resolver_) return snapshot;
    int screenNumber = 0;
    Connection connection(xcb_connect(display_->c_str(), &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get())) return snapshot;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return snapshot;
    const xcb_window_t root = screens.data->root;

    xcb_connection_t* c = connection.get();
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t gtkApplicationID = atom(c, "_GTK_APPLICATION_ID");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (clientList == XCB_ATOM_NONE) return snapshot;

    const auto windows = words<xcb_window_t>(property(c, root, clientList, XCB_ATOM_WINDOW).get());
    for (const xcb_window_t window : windows) {
        const auto states = words<xcb_atom_t>(property(c, window, state, XCB_ATOM_ATOM).get());
        // A window kept out of the task bar is no ordinary application's (a panel, a tool palette).
        if (std::find(states.begin(), states.end(), skipTaskbar) != states.end()) continue;
        WindowApplication application =
            windowClass(text(property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).get()));
        application.gtkApplicationID = text(property(c, window, gtkApplicationID, utf8).get());
        if (application.gtkApplicationID.empty() && application.instance.empty() && application.className.empty()) {
            continue;
        }
        const auto file = resolver_(application);
        if (!file) continue;
        if (snapshot.identifiers.insert(file->id).second) snapshot.urls.push_back(file->path);
    }
    return snapshot;
}

} // namespace lorvo
