// SPDX-License-Identifier: MIT
#include "platform/linux/X11RunningApplications.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace lorvo {
namespace {

// The longest client list and property read; larger ones are cut there.
constexpr std::uint32_t maximumWords = 16384;

// Closes the connection on every way out of a call, early returns included. xcb wants even a
// connection that failed to open released like this.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The deleter is a function pointer, so each Owned must be given &std::free when it is made.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The length is passed along with the characters, so the name needs no terminating zero. A failed
// request gives XCB_ATOM_NONE.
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
    // A missing property has format 0, so it reads as empty text, just like a failed request.
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

template <class Word> std::vector<Word> words(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const Word*>(xcb_get_property_value(reply));
    // The value length is in bytes while the items are 32 bits wide: 12 bytes make three windows.
    // `Word` must therefore be a four-byte type.
    return std::vector<Word>(values, values + xcb_get_property_value_length(reply) / 4);
}

// "instance\0class\0".
WindowApplication windowClass(std::string value) {
    WindowApplication application;
    const std::size_t end = value.find('\0');
    // Without a zero byte `end` is npos, so substr takes the whole value as the instance and the
    // class name stays empty.
    application.instance = value.substr(0, end);
    if (end != std::string::npos) {
        const std::string rest = value.substr(end + 1);
        application.className = rest.substr(0, rest.find('\0'));
    }
    return application;
}

} // namespace

// `index` is called for each look-up and must hold a function; a null index from it means no
// match.
WindowApplicationResolver resolverOver(std::function<std::shared_ptr<const DesktopApplicationIndex>()> index) {
    return [index = std::move(index)](const WindowApplication& window) -> std::optional<DesktopFile> {
        const auto current = index();
        if (!current) return std::nullopt;
        std::optional<std::string> id;
        if (!window.gtkApplicationID.empty()) {
            // The id is passed as both instance and class, so the look-up for window classes
            // serves for it too.
            id = current->applicationIDForWindowClass(window.gtkApplicationID, window.gtkApplicationID);
        }
        // Reached when the window sets no GTK id, and also when it sets one that no entry matches.
        if (!id) id = current->applicationIDForWindowClass(window.instance, window.className);
        if (!id) return std::nullopt;
        // The pointer leads into the index, which `current` keeps alive until the result has been
        // built.
        const DesktopApplicationIndex::Application* application = current->find(*id);
        if (!application) return std::nullopt;
        return DesktopFile{application->id, application->path};
    };
}

namespace {

// One short connection to the display and the root window of its screen.
struct Session {
    Connection connection;
    xcb_window_t root = XCB_WINDOW_NONE;

    // Gives none when there is no display, when the connection fails, or when the display names a
    // screen that the server lacks. The connection closes itself in the last two cases.
    static std::optional<Session> open(const std::optional<std::string>& display) {
        if (!display) return std::nullopt;
        int screenNumber = 0;
        Connection connection(xcb_connect(display->c_str(), &screenNumber));
        if (!connection || xcb_connection_has_error(connection.get())) return std::nullopt;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) return std::nullopt;
        const xcb_window_t root = screens.data->root;
        return Session{std::move(connection), root};
    }
    xcb_connection_t* get() const { return connection.get(); }
};

// The windows of `list` (a root window property) that show in a task bar,
// in the list's order, each with the desktop file it resolves to.
std::vector<std::pair<xcb_window_t, DesktopFile>> taskBarWindows(const Session& session, xcb_atom_t list,
                                                                 const WindowApplicationResolver& resolver) {
    // Each atom and each property read is a round trip to the server, so the atoms are fetched
    // once, ahead of the loop.
    xcb_connection_t* c = session.get();
    const xcb_atom_t gtkApplicationID = atom(c, "_GTK_APPLICATION_ID");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    std::vector<std::pair<xcb_window_t, DesktopFile>> found;
    if (list == XCB_ATOM_NONE) return found;
    const auto windows = words<xcb_window_t>(property(c, session.root, list, XCB_ATOM_WINDOW).get());
    for (const xcb_window_t window : windows) {
        const auto states = words<xcb_atom_t>(property(c, window, state, XCB_ATOM_ATOM).get());
        // A window kept out of the task bar is no ordinary application's (a panel, a tool palette).
        if (std::find(states.begin(), states.end(), skipTaskbar) != states.end()) continue;
        WindowApplication application =
            windowClass(text(property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).get()));
        application.gtkApplicationID = text(property(c, window, gtkApplicationID, utf8).get());
        // A window may close after the list was read. Its properties then all read as empty, and
        // it is skipped here, as is a window that says nothing of its application.
        if (application.gtkApplicationID.empty() && application.instance.empty() && application.className.empty()) {
            continue;
        }
        // An application with several windows appears once for each of them; the callers deal with
        // the repeats.
        if (auto file = resolver(application)) found.emplace_back(window, std::move(*file));
    }
    return found;
}

// A client message to the window manager, as the window-manager hints say.
void sendToWindowManager(const Session& session, xcb_window_t window, xcb_atom_t type,
                         const std::array<std::uint32_t, 5>& data) {
    // Zeroed first, because the server is sent the full 32 bytes of the event.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // The event goes to the root window with the substructure masks, which is where a window
    // manager listens; `event.window` only names the window concerned. The request is merely
    // queued here, and activate() pushes it out with its final round trip.
    xcb_send_event(session.get(), 0, session.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// The one number of a CARDINAL property; none when it has none.
std::optional<std::uint32_t> cardinal(const Session& session, xcb_window_t window, xcb_atom_t name) {
    const auto values = words<std::uint32_t>(property(session.get(), window, name, XCB_ATOM_CARDINAL).get());
    if (values.empty()) return std::nullopt;
    return values.front();
}

} // namespace

X11RunningApplications::X11RunningApplications(WindowApplicationResolver resolver, std::optional<std::string> display)
    : resolver_(std::move(resolver)), display_(std::move(display)) {}

RunningApplicationsSnapshot X11RunningApplications::snapshot() {
    RunningApplicationsSnapshot snapshot;
    if (!resolver_) return snapshot;
    const auto session = Session::open(display_);
    if (!session) return snapshot;
    for (const auto& [window, file] : taskBarWindows(*session, atom(session->get(), "_NET_CLIENT_LIST"), resolver_)) {
        // Only the first window of an application adds a path: windows of A, B and A give the
        // paths of A and B, in list order.
        if (snapshot.identifiers.insert(file.id).second) snapshot.urls.push_back(file.path);
    }
    return snapshot;
}

// True means that the requests were sent, not that the window manager followed them.
bool X11RunningApplications::activate(std::string_view applicationID) {
    if (!resolver_ || applicationID.empty()) return false;
    const auto session = Session::open(display_);
    if (!session) return false;
    xcb_connection_t* c = session->get();
    // Bottom to top: the last match is the topmost window.
    xcb_atom_t list = atom(c, "_NET_CLIENT_LIST_STACKING");
    auto windows = taskBarWindows(*session, list, resolver_);
    // Used when the stacking list is missing or yields no window that resolves. The client list
    // runs from the oldest window to the newest, so the last match is then the newest one.
    if (windows.empty()) windows = taskBarWindows(*session, atom(c, "_NET_CLIENT_LIST"), resolver_);
    // With A1, B1, A2 from bottom to top, a request for A finds A2.
    const auto match = std::find_if(windows.rbegin(), windows.rend(),
                                    [&](const auto& window) { return window.second.id == applicationID; });
    if (match == windows.rend()) return false;
    const xcb_window_t window = match->first;

    const xcb_atom_t currentDesktop = atom(c, "_NET_CURRENT_DESKTOP");
    const auto desktop = cardinal(*session, window, atom(c, "_NET_WM_DESKTOP"));
    // Stays an optional for the comparison below: if the current desktop cannot be read, it
    // differs from the window's, and the switch is requested anyway.
    const auto current = cardinal(*session, session->root, currentDesktop);
    // 0xFFFFFFFF: shown on every desktop.
    if (desktop && *desktop != 0xFFFFFFFF && desktop != current) {
        // Addressed to the root window, since the current desktop belongs to the session and not
        // to one window. It is sent before the activation because the server passes messages on in
        // the order sent.
        sendToWindowManager(*session, session->root, currentDesktop, {*desktop, XCB_CURRENT_TIME, 0, 0, 0});
    }
    const auto active =
        words<xcb_window_t>(property(c, session->root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW).get());
    // Source 2: a pager or task bar, which window managers let switch the focus.
    sendToWindowManager(*session, window, atom(c, "_NET_ACTIVE_WINDOW"),
                        {2, XCB_CURRENT_TIME, active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active.front(), 0, 0});
    // Both messages have reached the server before the connection closes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace lorvo
