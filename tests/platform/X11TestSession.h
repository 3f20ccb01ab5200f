// SPDX-License-Identifier: MIT
#pragma once

#include "support/AnnouncingProcess.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// A real window manager on that server (herbstluftwm, with a second desktop),
// ready once it has set itself up; none where it is not installed.
class PrivateWindowManager {
public:
    static constexpr const char* executable = "/usr/bin/herbstluftwm";

    PrivateWindowManager(const std::string& display, const std::string& autostart) {
        if (::access(executable, X_OK) != 0) return;
        // The autostart file runs once the manager is up: it adds a desktop and says so.
        std::FILE* file = std::fopen(autostart.c_str(), "w");
        if (!file) return;
        std::fputs("#!/bin/sh\nherbstclient add second\necho ready > /dev/fd/$LORVO_READY_FD\n", file);
        std::fclose(file);
        ::chmod(autostart.c_str(), 0700);
        manager_.emplace("/bin/sh", std::vector<std::string>{"-c",
                                                             "export LORVO_READY_FD=$1; DISPLAY=$2 exec " +
                                                                 std::string(executable) + " --autostart \"$3\"",
                                                             "sh", "{fd}", display, autostart});
    }
    bool isReady() const { return manager_ && manager_->announced(); }

private:
    std::optional<AnnouncingProcess> manager_;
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
    // A property of 32-bit values as the server has it now; empty when the window has none.
    std::vector<std::uint32_t> words(xcb_window_t window, const char* property, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(property), type, 0, 1024), nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }
    // A request to the window manager about `window`, as a pager sends it.
    void ask(xcb_window_t window, const char* message, const std::vector<std::uint32_t>& data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(message);
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.data.data32[i] = data[i];
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        sync();
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

} // namespace lorvo::testing
