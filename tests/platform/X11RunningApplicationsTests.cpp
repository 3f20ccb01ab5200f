// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/SpawnedProgramLauncher.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/sim/ManualScheduler.h"
#include "support/TemporaryFolder.h"

#include "X11TestSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace lorvo {
namespace {

namespace fs = std::filesystem;

// Windows as applications make them: a WM_CLASS ("instance\0class\0"), a GTK
// application id and window states, each when given.
xcb_window_t applicationWindow(testing::XClient& client, std::string_view wmClass, std::string_view gtkID = {},
                               const std::vector<std::uint32_t>& states = {}) {
    const xcb_window_t window = client.window();
    // An empty argument leaves its property off the window altogether, which is a different case
    // from a property with no content.
    if (!wmClass.empty()) client.setText(window, "WM_CLASS", XCB_ATOM_STRING, wmClass);
    if (!gtkID.empty()) client.setText(window, "_GTK_APPLICATION_ID", client.atom("UTF8_STRING"), gtkID);
    if (!states.empty()) client.setWords(window, "_NET_WM_STATE", XCB_ATOM_ATOM, states);
    return window;
}

std::string entry(const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + extra;
}

// Seven windows go into the client list and three applications come out: the other windows have no
// matching entry, no properties at all, a skip-taskbar state, or repeat an application already
// listed.
TEST(X11RunningApplications, TheClientListsWindowsResolvedToTheirDesktopEntries) {
    testing::PrivateXServer server;
    if (!server.display()) GTEST_SKIP() << "Xvfb could not start";
    testing::XClient client(*server.display());
    testing::TemporaryFolder scratch;
    const fs::path apps = scratch.path() / "applications";
    scratch.write("applications/org.gnome.TextEditor.desktop", entry("Text Editor"));
    scratch.write("applications/firefox-esr.desktop", entry("Firefox", "StartupWMClass=Firefox-esr\n"));
    // The entry sits in a subfolder, and its identifier carries the folder joined with a dash:
    // kde/konsole.desktop becomes kde-konsole.
    scratch.write("applications/kde/konsole.desktop", entry("Konsole", "StartupWMClass=konsole\n"));
    scratch.write("applications/panel.desktop", entry("Panel"));
    const auto index = DesktopApplicationIndex::scan({apps});

    // The lengths are spelled out because a string_view made from the bare literal would stop at
    // the first NUL: 17 + 1 + 17 + 1 gives 36 here. No entry is named gnome-text-editor or
    // declares that class, so the match has to come from the GTK id.
    const xcb_window_t gtk = applicationWindow(client, std::string_view("gnome-text-editor\0Gnome-text-editor\0", 36),
                                               "org.gnome.TextEditor");
    const xcb_window_t firefox = applicationWindow(client, std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t secondFirefox = applicationWindow(client, std::string_view("Navigator\0Firefox-esr\0", 22));
    const xcb_window_t konsole = applicationWindow(client, std::string_view("konsole\0konsole\0", 16));
    const xcb_window_t unknown = applicationWindow(client, std::string_view("xterm\0XTerm\0", 12));
    const xcb_window_t bare = client.window();
    // The panel has an entry of its own, so its absence from the result comes from its window
    // state and not from a failed lookup.
    const xcb_window_t panel = applicationWindow(client, std::string_view("panel\0Panel\0", 12), {},
                                                 {client.atom("_NET_WM_STATE_SKIP_TASKBAR")});
    // The sync waits for the server's reply, so the list is in place before
    // X11RunningApplications, which is given only the display name, reads it.
    const auto setClientList = [&](const std::vector<std::uint32_t>& windows) {
        client.setWords(client.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, windows);
        client.sync();
    };
    // This order differs from the order of creation, and the expected urls follow it: konsole,
    // then gtk, then firefox, with the second Firefox window adding nothing.
    setClientList({konsole, gtk, unknown, firefox, bare, panel, secondFirefox});

    X11RunningApplications running(resolverOver([index] { return index; }), *server.display());
    const RunningApplicationsSnapshot snapshot = running.snapshot();
    EXPECT_EQ(snapshot.identifiers, (std::set<std::string>{"firefox-esr", "kde-konsole", "org.gnome.TextEditor"}));
    EXPECT_EQ(snapshot.urls, (std::vector<fs::path>{apps / "kde/konsole.desktop", apps / "org.gnome.TextEditor.desktop",
                                                    apps / "firefox-esr.desktop"}));

    // No client list (no window manager), or no display at all: nothing runs, and that is no failure.
    setClientList({});
    // The same object is asked again, so the second snapshot has to reflect the server's present
    // state and not repeat the first.
    EXPECT_EQ(running.snapshot(), RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), std::nullopt).snapshot(),
              RunningApplicationsSnapshot{});
    EXPECT_EQ(X11RunningApplications(resolverOver([index] { return index; }), ":987654").snapshot(),
              RunningApplicationsSnapshot{});
}

// Starts programs for real and counts the starts.
struct CountingLauncher final : ProgramLauncher {
    std::expected<void, std::string> start(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments, ExitHandler onExit) override {
        // Counted before the real launch, so a start that fails counts too.
        ++starts;
        return real.start(program, arguments, std::move(onExit));
    }
    SpawnedProgramLauncher real;
    std::atomic<int> starts = 0;
};

// Waits up to five seconds for `condition`.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 250; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, so that a change during the final 20 ms sleep is not missed.
    return condition();
}

TEST(X11RunningApplications, OpeningARunningApplicationRaisesItsWindowOnItsDesktopInsteadOfStartingItAgain) {
    testing::PrivateXServer server;
    if (!server.display()) GTEST_SKIP() << "Xvfb could not start";
    testing::TemporaryFolder scratch;
    // Locals are destroyed in reverse order, so the manager goes before the folder with its
    // autostart file and before the server it is connected to.
    testing::PrivateWindowManager manager(*server.display(), (scratch.path() / "autostart").string());
    if (!manager.isReady()) GTEST_SKIP() << "no window manager: " << testing::PrivateWindowManager::executable;
    if (::access("/usr/bin/xmessage", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/xmessage to open";
    testing::XClient client(*server.display());

    // A real program whose entry names the display it is to use.
    scratch.write("applications/probe-message.desktop",
                  "[Desktop Entry]\nType=Application\nName=Probe Message\nStartupWMClass=Xmessage\n"
                  "Exec=/usr/bin/env DISPLAY=" +
                      *server.display() + " /usr/bin/xmessage -name lorvo-probe Lorvo\n");
    ManualScheduler scheduler;
    // Held here as well as in the options, which are moved into the workspace, so the test can
    // still read the count.
    auto launcher = std::make_shared<CountingLauncher>();
    DesktopWorkspace::Options options;
    options.folders = {scratch.path() / "applications"};
    options.launcher = launcher;
    // The window tracker needs the workspace's index, and the workspace needs the tracker in its
    // options. The lambda captures this pointer by reference to break the circle, so the resolver
    // must not be called until the pointer is set below; before that it would dereference null.
    DesktopWorkspace* workspaceAddress = nullptr;
    auto windows = std::make_shared<X11RunningApplications>(
        resolverOver([&workspaceAddress] { return workspaceAddress->index(); }), *server.display());
    options.windows = windows;
    DesktopWorkspace workspace(scheduler, std::move(options));
    workspaceAddress = &workspace;
    const auto location = workspace.urlForApplication("probe-message");
    ASSERT_TRUE(location);

    std::vector<bool> opened;
    const auto record = [&](std::expected<void, std::string> result) { opened.push_back(result.has_value()); };
    // Not running: started.
    workspace.openApplication(*location, record);
    EXPECT_EQ(launcher->starts, 1);
    // The program shows its window in its own time, so this polls. The -name option changes the
    // instance half of WM_CLASS only; the entry matches through its class, Xmessage.
    ASSERT_TRUE(eventually([&] { return windows->snapshot().identifiers.contains("probe-message"); }))
        << "the program's window did not appear";
    const auto clients = client.words(client.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    ASSERT_EQ(clients.size(), 1u);
    const xcb_window_t window = clients.front();

    // Its window moved to the second desktop, the first one shown.
    client.ask(window, "_NET_WM_DESKTOP", {1, 2});
    // Desktops count from 0. With the window on desktop 1 and desktop 0 on show, raising the
    // window must also switch desktops, which makes the activation visible below.
    client.ask(client.root(), "_NET_CURRENT_DESKTOP", {0, 0});
    // Both messages are only requests, so the test waits until the properties confirm them before
    // it opens the application again.
    ASSERT_TRUE(eventually([&] {
        return client.words(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == std::vector<std::uint32_t>{1} &&
               client.words(client.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL) == std::vector<std::uint32_t>{0};
    })) << "the window manager did not move the window";

    // Running: its window is brought to the front on its desktop, nothing is started.
    workspace.openApplication(*location, record);
    EXPECT_EQ(launcher->starts, 1);
    EXPECT_TRUE(eventually([&] {
        return client.words(client.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL) ==
                   std::vector<std::uint32_t>{1} &&
               client.words(client.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW) == std::vector<std::uint32_t>{window};
    })) << "the window was not activated on its desktop";
    EXPECT_EQ(client.words(client.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).size(), 1u);
    EXPECT_EQ(opened, (std::vector<bool>{true, true}));

    // An application with no window open, and no display at all: nothing to activate.
    EXPECT_FALSE(windows->activate("org.example.Absent"));
    // The probe's window is still open, so only the missing display can make this false.
    EXPECT_FALSE(X11RunningApplications(resolverOver([&] { return workspace.index(); }), std::nullopt)
                     .activate("probe-message"));
}

} // namespace
} // namespace lorvo
