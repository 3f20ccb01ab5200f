// SPDX-License-Identifier: MIT
#include "platform/linux/X11Desktop.h"

#include "platform/ObserverList.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lorvo {
namespace {

// xcb hands out replies and events as malloc'd blocks that the caller must release with free, so
// unique_ptr's default delete would be wrong for them.
template <class T> struct FreeDeleter {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Longest property value read, in 32-bit units.
constexpr std::uint32_t propertyLimit = 1024;

std::string connectionErrorText(int code) {
    switch (code) {
    case XCB_CONN_ERROR: return "The connection to the X server failed.";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "The X server lacks a required extension.";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "Not enough memory for the X connection.";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "A request to the X server was too long.";
    case XCB_CONN_CLOSED_PARSE_ERR: return "The display name could not be read.";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "The display has no such screen.";
    default: return "The X server could not be reached.";
    }
}

} // namespace

// Shared by the X11Desktop and the callbacks it gives the scheduler. The callbacks hold weak
// pointers, so one that fires after the desktop is gone does nothing. `frontmost` is the last
// value read: pump() renews it when the root window's property changes, and callers get this copy
// without a round trip to the server.
struct X11Desktop::State {
    Scheduler& scheduler;
    DesktopEntryResolver resolver;
    xcb_connection_t* connection = nullptr;
    // Kept after a failed connection attempt so that start() can still report what went wrong
    // before any handlers existed.
    std::optional<std::string> failure;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0;
    xcb_atom_t currentDesktop = 0;
    xcb_atom_t gtkApplicationID = 0;
    xcb_atom_t utf8String = 0;
    TimerHandle watch;
    std::optional<std::string> frontmost;
    ObserverList<> observers;
    std::optional<Handlers> handlers;

    State(Scheduler& mainScheduler, DesktopEntryResolver entryResolver)
        : scheduler(mainScheduler), resolver(std::move(entryResolver)) {}
    // The watch is cancelled first because it refers to the connection's descriptor, which
    // xcb_disconnect closes.
    ~State() {
        watch.cancel();
        if (connection) xcb_disconnect(connection);
    }

    // Waits for the server's answer. The atom is created when the name is new, so it can match a
    // property that a window manager sets only later. On failure the result is XCB_ATOM_NONE,
    // which property() treats as a missing property.
    xcb_atom_t atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The raw bytes of a property, or none when the window lacks it (or is gone).
    std::optional<std::string> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        if (name == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, propertyLimit), nullptr));
        // A reply type of none means that the window has no such property. A property stored under
        // another type comes back with that type and no bytes, so it gives an empty string instead
        // of none.
        if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
        const int length = xcb_get_property_value_length(reply.get());
        if (length <= 0) return std::string();
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(length));
    }

    // The GTK id is taken as it stands, without the resolver. One made up only of zero bytes is
    // stripped to nothing and falls through to WM_CLASS.
    std::optional<std::string> applicationOf(xcb_window_t window) const {
        if (auto id = property(window, gtkApplicationID, utf8String); id && !id->empty()) {
            while (!id->empty() && id->back() == '\0') id->pop_back();
            if (!id->empty()) return id;
        }
        const auto wmClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (!wmClass || wmClass->empty() || !resolver) return std::nullopt;
        // "instance\0class\0"
        const std::size_t split = wmClass->find('\0');
        // For "editor\0Editor\0" the split is at 6: the instance is "editor", the rest is
        // "Editor\0", and the class is "Editor". Without a zero byte the whole value is the
        // instance and the class stays empty.
        WindowClass windowClass{wmClass->substr(0, split), {}};
        if (split != std::string::npos) {
            const std::string rest = wmClass->substr(split + 1);
            windowClass.className = rest.substr(0, rest.find('\0'));
        }
        return resolver(windowClass);
    }

    std::optional<std::string> readFrontmost() const {
        const auto active = property(root, activeWindow, XCB_ATOM_WINDOW);
        if (!active || active->size() < sizeof(xcb_window_t)) return std::nullopt;
        xcb_window_t window = 0;
        // Copied, not cast, since the bytes of a string need not be aligned for a window id.
        std::memcpy(&window, active->data(), sizeof window);
        if (window == XCB_WINDOW_NONE) return std::nullopt;
        return applicationOf(window);
    }

    // Moving between two windows of one application changes the active window but not the result,
    // so observers hear nothing. The new value is stored before they are told, so that those who
    // ask for it see it.
    void refreshFrontmost() {
        auto now = readFrontmost();
        if (now == frontmost) return;
        frontmost = std::move(now);
        observers.notify();
    }

    // Handles every event that has arrived or that replies left queued.
    void pump() {
        for (;;) {
            // However many active-window events are queued, one read of the property is enough,
            // because its present value is what counts.
            bool activeChanged = false;
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
                // The top bit marks events that another client sent with SendEvent; masking it off
                // lets them match too.
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (notify->window != root) continue;
                if (notify->atom == activeWindow) activeChanged = true;
                // Desktop changes that arrive before start() has set the handlers are dropped.
                if (notify->atom == currentDesktop && handlers && handlers->onEvent) {
                    handlers->onEvent(SystemEvent{SystemEventKind::activeSpaceDidChange, "_NET_CURRENT_DESKTOP"});
                }
            }
            if (!activeChanged) break;
            // Its replies may leave further events queued, which would not wake the loop.
            refreshFrontmost();
        }
        // xcb_poll_for_event returns null both for an empty queue and for a broken connection, so
        // the error has to be asked for separately.
        if (xcb_connection_has_error(connection)) {
            // A broken connection stays readable; stop watching it.
            watch.cancel();
            failure = connectionErrorText(xcb_connection_has_error(connection));
            if (handlers && handlers->onFailure) handlers->onFailure(*failure);
            // Nothing more can be learned about the active window, so the last known application
            // is withdrawn instead of being left to go stale.
            if (frontmost) {
                frontmost.reset();
                observers.notify();
            }
        }
    }
};

std::optional<std::string> X11Desktop::defaultDisplay() {
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A Wayland session may set DISPLAY as well, for its X compatibility server, so either sign of
    // Wayland outweighs it. An empty WAYLAND_DISPLAY counts as unset.
    if ((sessionType && std::string_view(sessionType) == "wayland") || (wayland && *wayland)) return std::nullopt;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return std::nullopt;
    return std::string(display);
}

DesktopEntryResolver desktopEntryResolver(std::function<std::shared_ptr<const DesktopApplicationIndex>()> catalogue) {
    return [catalogue = std::move(catalogue)](const WindowClass& windowClass) -> std::optional<std::string> {
        // Holding the shared pointer keeps this index alive through the look-up even if the
        // catalogue moves on to another one.
        const auto index = catalogue ? catalogue() : nullptr;
        if (!index) return std::nullopt;
        return index->applicationIDForWindowClass(windowClass.instance, windowClass.className);
    };
}

X11Desktop::X11Desktop(Scheduler& scheduler, DesktopEntryResolver resolver, std::optional<std::string> display)
    : state_(std::make_shared<State>(scheduler, std::move(resolver))) {
    if (!display) return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display->c_str(), &screenNumber);
    // xcb_connect reports failure through the connection object, which must be released with
    // xcb_disconnect even then. The error code is read before that.
    if (const int error = xcb_connection_has_error(connection)) {
        state_->failure = connectionErrorText(error);
        xcb_disconnect(connection);
        return;
    }
    State& state = *state_;
    state.connection = connection;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A display named ":0.1" gives screen number 1, hence one step. If the server has fewer
    // screens, `rem` reaches 0 and the check below reports it.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        state.failure = connectionErrorText(XCB_CONN_CLOSED_INVALID_SCREEN);
        xcb_disconnect(connection);
        state.connection = nullptr;
        return;
    }
    state.root = screens.data->root;
    state.activeWindow = state.atom("_NET_ACTIVE_WINDOW");
    state.currentDesktop = state.atom("_NET_CURRENT_DESKTOP");
    state.gtkApplicationID = state.atom("_GTK_APPLICATION_ID");
    state.utf8String = state.atom("UTF8_STRING");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Events are selected before the first read, so a change that falls between the two still
    // arrives as an event and is not lost.
    xcb_change_window_attributes(connection, state.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    state.frontmost = state.readFrontmost();
    // The locked pointer also keeps the State alive until pump() returns, even if a handler
    // destroys the desktop meanwhile.
    state.watch = scheduler.watchReadable(xcb_get_file_descriptor(connection), [weak = std::weak_ptr<State>(state_)] {
        if (const auto alive = weak.lock()) alive->pump();
    });
    // Events that arrived with the replies above are queued already and would not wake the loop.
    scheduler.post([weak = std::weak_ptr<State>(state_)] {
        if (const auto alive = weak.lock(); alive && alive->connection) alive->pump();
    });
}

X11Desktop::~X11Desktop() = default;

std::optional<std::string> X11Desktop::frontmostApplication() const { return state_->frontmost; }

Subscription X11Desktop::observe(std::function<void()> onChange) { return state_->observers.add(std::move(onChange)); }

// A failure that is already known is reported from inside this call, so the handler must be ready
// to run before start() returns.
void X11Desktop::start(Handlers handlers) {
    state_->handlers = std::move(handlers);
    if (state_->failure && state_->handlers->onFailure) state_->handlers->onFailure(*state_->failure);
}

bool X11Desktop::isConnected() const {
    // The pointer stays set after an established connection breaks, so its error state is checked
    // as well.
    return state_->connection != nullptr && xcb_connection_has_error(state_->connection) == 0;
}

int X11Desktop::connectionDescriptor() const {
    return state_->connection ? xcb_get_file_descriptor(state_->connection) : -1;
}

} // namespace lorvo
