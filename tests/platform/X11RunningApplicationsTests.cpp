#include "platform/linux/X11RunningApplications.h"
#include "support/TemporaryFolder.h"

#include "X11TestSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Windows as applications make them: a WM_CLASS ("instance\0class\0"), a GTK
// application id and window states, each when given.
xcb_window_t applicationWindow(testing::XClient& client, std::string_view wmClass, std::string_view gtkID = {},
                               const std::vector<std::uint32_t>& states = {}) {
    const xcb_window_t window = client.window();
    if (!wmClass.empty()) client.setText(window, "WM_CLASS", XCB_ATOM_STRING, wmClass);
    if (!gtkID.empty()) client.setText(window, "_GTK_APPLICATION_ID", client.atom("UTF8_STRING"), gtkID);
    if (!states.empty()) client.setWords(window, "_NET_WM_STATE", XCB_ATOM_ATOM, states);
    return window;
}

std::string entry(const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + extra;
}

TEST(X11RunningApplications, TheClientListsWindowsResolvedToTheirDesktopEntries) {
    testing::PrivateXServer server;
    if (!server.display()) GTEST_SKIP() << "Xvfb could not start";
    testing::XClient client(*server.display());
    testing::TemporaryFolder scratch;
    const fs::path apps = scratch.path() / "applications";
    scratch.write("applications/org.gnome.TextEditor.desktop", entry("Text Editor"));
    scratch.write("applications/firefox-esr.desktop", entry("Firefox", "StartupWMClass=Firefox-esr\n"));
    scratch.write("applications/kde/konsole.desktop", entry("Konsole", "StartupWMClass=konsole\n"));
    scratch.write("applications/panel.desktop", entry("Panel"));
    const auto index = DesktopApplicationIndex::scan({apps});

    const xcb_window_t gtk = applicationWindow(client, std::string_view("gnome-text-editor\0Gnome-text-editor\0", 36),
                                               "org.gnome.TextEditor");
    const xcb_window_t firefox = applicationWindow(client, std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t secondFirefox = applicationWindow(client, std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t konsole = applicationWindow(client, std::string_view("konsole\0konsole\0", 16));
    const xcb_window_t unknown = applicationWindow(client, std::string_view("xterm\0XTerm\0", 12));
    const xcb_window_t bare = client.window();
    const xcb_window_t panel = applicationWindow(client, std::string_view("panel\0Panel\0", 12), {},
                                                 {client.atom("_NET_WM_STATE_SKIP_TASKBAR")});
    const auto setClientList = [&](const std::vector<std::uint32_t>& windows) {
        client.setWords(client.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, windows);
        client.sync();
    };
    setClientList({konsole, gtk, unknown, firefox, bare, panel, secondFirefox});

    X11RunningApplications running(resolverOver([index] { return index; }), *server.display());
    const RunningApplicationsSnapshot snapshot = running.snapshot();
    EXPECT_EQ(snapshot.identifiers, (std::set<std::string>{"firefox-esr", "kde-konsole", "org.gnome.TextEditor"}));
    EXPECT_EQ(snapshot.urls, (std::vector<fs::path>{apps / "kde/konsole.desktop", apps / "org.gnome.TextEditor.desktop",
                                                    apps / "firefox-esr.desktop"}));

    // No client list (no window manager), or no display at all: nothing runs, and that is no failure.
    setClientList({});
    EXPECT_EQ(running.snapshot(), RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), std::nullopt).snapshot(),
              RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), ":987654").snapshot(),
              RunningApplicationsSnapshot{});
}

} // namespace
} // namespace lorvo
