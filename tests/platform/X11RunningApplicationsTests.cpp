#include "platform/linux/X11RunningApplications.h"
#include "support/AnnouncingProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// A private X server on a display number of its own, and a client that makes
// windows and sets the client list as a window manager would.
class XSession {
public:
    XSession() {
        if (!server_.announced()) return;
        display_ = ":" + *server_.announced();
        connection_ = xcb_connect(display_->c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XSession() {
        if (connection_) xcb_disconnect(connection_);
    }
    const std::optional<std::string>& display() const { return display_; }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    // A window with a WM_CLASS ("instance\0class\0"), a GTK application id and states, each when not empty.
    xcb_window_t window(std::string_view wmClass, std::string_view gtkID = {}, std::vector<xcb_atom_t> states = {}) {
        const xcb_window_t id = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!wmClass.empty()) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
        }
        if (!gtkID.empty()) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_GTK_APPLICATION_ID"),
                                atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(gtkID.size()), gtkID.data());
        }
        if (!states.empty()) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(states.size()), states.data());
        }
        return id;
    }
    void setClientList(const std::vector<xcb_window_t>& windows) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(windows.size()), windows.data());
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    AnnouncingProcess server_{"/usr/bin/Xvfb",
                              {"-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "640x480x24"}};
    std::optional<std::string> display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

std::string entry(const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + extra;
}

TEST(X11RunningApplications, TheClientListsWindowsResolvedToTheirDesktopEntries) {
    XSession session;
    if (!session.display()) GTEST_SKIP() << "Xvfb could not start";
    testing::ScratchFolder scratch;
    const fs::path apps = scratch.path() / "applications";
    scratch.write("applications/org.gnome.TextEditor.desktop", entry("Text Editor"));
    scratch.write("applications/firefox-esr.desktop", entry("Firefox", "StartupWMClass=Firefox-esr\n"));
    scratch.write("applications/kde/konsole.desktop", entry("Konsole", "StartupWMClass=konsole\n"));
    scratch.write("applications/panel.desktop", entry("Panel"));
    const auto index = DesktopApplicationIndex::scan({apps});

    const xcb_window_t gtk =
        session.window(std::string_view("gnome-text-editor\0Gnome-text-editor\0", 36), "org.gnome.TextEditor");
    const xcb_window_t firefox = session.window(std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t secondFirefox = session.window(std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t konsole = session.window(std::string_view("konsole\0konsole\0", 16));
    const xcb_window_t unknown = session.window(std::string_view("xterm\0XTerm\0", 12));
    const xcb_window_t bare = session.window({});
    const xcb_window_t panel =
        session.window(std::string_view("panel\0Panel\0", 12), {}, {session.atom("_NET_WM_STATE_SKIP_TASKBAR")});
    session.setClientList({konsole, gtk, unknown, firefox, bare, panel, secondFirefox});

    X11RunningApplications running(resolverOver([index] { return index; }), *session.display());
    const RunningApplicationsSnapshot snapshot = running.snapshot();
    EXPECT_EQ(snapshot.identifiers, (std::set<std::string>{"firefox-esr", "kde-konsole", "org.gnome.TextEditor"}));
    EXPECT_EQ(snapshot.urls, (std::vector<fs::path>{apps / "kde/konsole.desktop", apps / "org.gnome.TextEditor.desktop",
                                                    apps / "firefox-esr.desktop"}));

    // No client list (no window manager), or no display at all: nothing runs, and that is no failure.
    session.setClientList({});
    EXPECT_EQ(running.snapshot(), RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), std::nullopt).snapshot(),
              RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), ":987654").snapshot(),
              RunningApplicationsSnapshot{});
}

} // namespace
} // namespace lorvo
