#pragma once

#include "support/AnnouncingProcess.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo::testing {

// A private X server for one test, on a display number it picks itself.
class PrivateXServer {
public:
    std::optional<std::string> display() const {
        if (!server_.announced()) return std::nullopt;
        return ":" + *server_.announced();
    }

private:
    AnnouncingProcess server_{"/usr/bin/Xvfb",
                              {"-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "640x480x24"}};
};

// The test's own client: it makes windows and sets the root window's
// properties as a window manager would.
class XClient {
public:
    explicit XClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    xcb_window_t window() {
        const xcb_window_t id = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return id;
    }
    void setText(xcb_window_t window, const char* property, xcb_atom_t type, std::string_view value) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), type, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    }
    // A property of 32-bit values: windows, atoms, numbers.
    void setWords(xcb_window_t window, const char* property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    void setActive(xcb_window_t window) {
        setWords(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
        sync();
    }
    void setDesktop(std::uint32_t desktop) {
        setWords(root_, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {desktop});
        sync();
    }
    // Every request made so far has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

} // namespace lorvo::testing
