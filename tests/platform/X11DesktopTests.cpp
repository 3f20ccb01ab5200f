// SPDX-License-Identifier: MIT
#include "X11TestSession.h"
#include "platform/linux/X11Desktop.h"
#include "platform/sim/ManualScheduler.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

using Client = testing::XClient;
using testing::PrivateXServer;

// Runs the main loop for the desktop's connection until `done` or a time-out.
template <class Done> bool runUntil(ManualScheduler& scheduler, const X11Desktop& desktop, Done done) {
    // The limit is in real time, because the answers come from a real X server and the scheduler's
    // own clock stands still here.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Runs work that is already posted, so a condition that needs nothing from the server holds
    // before the first poll.
    scheduler.runUntilIdle();
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // Nothing else watches the descriptor: poll sees the data and signalReadable passes that
        // on to the desktop's watcher. The wait is cut at 20 ms so that the condition and the
        // deadline are checked again.
        pollfd entry{desktop.connectionDescriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0) scheduler.signalReadable(entry.fd);
    }
    // Asked once more, so a condition met in the last turn counts even if the deadline has passed.
    return done();
}

TEST(X11Desktop, FollowsTheActiveWindowsApplicationAndTheCurrentDesktop) {
    PrivateXServer server;
    if (!server.display()) GTEST_SKIP() << "Xvfb could not start";
    Client client(*server.display());
    const xcb_window_t gtk = client.window();
    client.setText(gtk, "_GTK_APPLICATION_ID", client.atom("UTF8_STRING"), "org.gnome.TextEditor");
    // WM_CLASS holds two strings, instance then class, each ended by a null. The length is given
    // because a view made from the literal alone would stop at the first null: 17 + 1 characters,
    // twice, make 36.
    client.setText(gtk, "WM_CLASS", XCB_ATOM_STRING, std::string_view("gnome-text-editor\0Gnome-text-editor\0", 36));
    const xcb_window_t classed = client.window();
    client.setText(classed, "WM_CLASS", XCB_ATOM_STRING, std::string_view("navigator\0firefox-esr\0", 22));
    const xcb_window_t unknown = client.window();
    client.setText(unknown, "WM_CLASS", XCB_ATOM_STRING, std::string_view("xterm\0XTerm\0", 12));
    const xcb_window_t bare = client.window();
    // Set before the desktop exists, so no later event announces it and the constructor has to
    // read it.
    client.setActive(gtk);

    std::vector<WindowClass> resolved;
    ManualScheduler scheduler;
    X11Desktop desktop(
        scheduler,
        [&](const WindowClass& windowClass) -> std::optional<std::string> {
            // Records each question, which shows when the class is consulted at all and with which
            // two names.
            resolved.push_back(windowClass);
            if (windowClass.className == "firefox-esr") return "firefox-esr";
            return std::nullopt;
        },
        *server.display());
    ASSERT_TRUE(desktop.isConnected());
    EXPECT_EQ(desktop.frontmostApplication(), "org.gnome.TextEditor") << "read when it starts";
    EXPECT_TRUE(resolved.empty()) << "the application id wins over the class";

    std::vector<SystemEvent> events;
    std::vector<std::string> failures;
    desktop.start({[&](const SystemEvent& event) { events.push_back(event); },
                   [&](const std::string& reason) { failures.push_back(reason); }});
    // Counts changes of the application, not of the window. The waits below compare with an exact
    // number, so an extra notification makes them fail.
    int changes = 0;
    const auto subscription = desktop.observe([&] { ++changes; });

    client.setActive(classed);
    ASSERT_TRUE(runUntil(scheduler, desktop, [&] { return changes == 1; }));
    EXPECT_EQ(desktop.frontmostApplication(), "firefox-esr");
    ASSERT_FALSE(resolved.empty());
    EXPECT_EQ(resolved.back(), (WindowClass{"navigator", "firefox-esr"}));

    // The resolver has no answer for this class, so the application goes from "firefox-esr" to
    // none, which is a change.
    client.setActive(unknown);
    ASSERT_TRUE(runUntil(scheduler, desktop, [&] { return changes == 2; }));
    EXPECT_EQ(desktop.frontmostApplication(), std::nullopt);

    // Another window without a known application is no change.
    client.setActive(bare);
    // Also serves as a marker: it is sent after the activation above, so once its event has
    // arrived the activation has been handled too, and a count still at 2 means something.
    client.setDesktop(2);
    ASSERT_TRUE(runUntil(scheduler, desktop, [&] { return !events.empty(); }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(events, (std::vector<SystemEvent>{{SystemEventKind::activeSpaceDidChange, "_NET_CURRENT_DESKTOP"}}));

    // From no known application to no window is again no change, so the two calls together raise
    // the count by one.
    client.setActive(XCB_WINDOW_NONE);
    client.setActive(gtk);
    ASSERT_TRUE(runUntil(scheduler, desktop, [&] { return changes == 3; }));
    EXPECT_EQ(desktop.frontmostApplication(), "org.gnome.TextEditor");
    EXPECT_TRUE(failures.empty());
}

TEST(X11Desktop, AWindowClassNamesTheApplicationAsTheWorkspaceKnowsIt) {
    testing::TemporaryFolder folder;
    // Konsole is found through its StartupWMClass, which differs from its file name. Firefox has
    // no such line, but its class equals its file name without the extension.
    folder.write("applications/org.kde.konsole.desktop",
                 "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\nStartupWMClass=konsole\n");
    folder.write("applications/firefox-esr.desktop",
                 "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox-esr\n");
    int scans = 0;
    const auto resolver = desktopEntryResolver([&] {
        ++scans;
        return DesktopApplicationIndex::scan({folder.path() / "applications"});
    });
    EXPECT_EQ(resolver(WindowClass{"konsole", "konsole"}), "org.kde.konsole");
    EXPECT_EQ(resolver(WindowClass{"Navigator", "firefox-esr"}), "firefox-esr");
    // No entry matches, so there is no answer, yet this look-up scans as well and brings the count
    // to 3.
    EXPECT_EQ(resolver(WindowClass{"xterm", "XTerm"}), std::nullopt);
    EXPECT_EQ(scans, 3) << "each look-up asks the catalogue as it is now";
    // An empty catalogue function is allowed and resolves nothing.
    EXPECT_EQ(desktopEntryResolver({})(WindowClass{"konsole", "konsole"}), std::nullopt);
}

TEST(X11Desktop, WithoutADisplayThereIsNothingAndNoFailure) {
    ManualScheduler scheduler;
    X11Desktop desktop(scheduler, {}, std::nullopt);
    EXPECT_FALSE(desktop.isConnected());
    EXPECT_EQ(desktop.frontmostApplication(), std::nullopt);
    std::vector<std::string> failures;
    // The event callback is left empty, which is enough here because without a connection there
    // are no events to deliver.
    desktop.start({{}, [&](const std::string& reason) { failures.push_back(reason); }});
    EXPECT_TRUE(failures.empty());
    // poll skips negative descriptors, so a loop may pass this value on without a check.
    EXPECT_EQ(desktop.connectionDescriptor(), -1);
}

TEST(X11Desktop, ADisplayThatCannotBeReachedIsReportedWhenStarted) {
    ManualScheduler scheduler;
    X11Desktop desktop(scheduler, {}, std::string(":4093"));
    EXPECT_FALSE(desktop.isConnected());
    std::vector<std::string> failures;
    // The connection was already tried in the constructor, when there was no callback yet, so the
    // failure is kept and handed over here.
    desktop.start({{}, [&](const std::string& reason) { failures.push_back(reason); }});
    EXPECT_EQ(failures, std::vector<std::string>{"The connection to the X server failed."});
}

TEST(X11Desktop, AWaylandSessionHasNoX11Display) {
    struct Case {
        const char* sessionType;
        const char* wayland;
        const char* display;
        std::optional<std::string> expected;
    };
    // Either Wayland variable alone rules out X11 even though DISPLAY is set, as it usually is
    // under Xwayland. An empty DISPLAY counts as none.
    const Case cases[] = {
        {"x11", nullptr, ":0", ":0"},
        {"wayland", nullptr, ":0", std::nullopt},
        {nullptr, "wayland-0", ":0", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
        {nullptr, nullptr, "", std::nullopt},
    };
    // A null pointer removes the variable, so neither the previous row nor the environment the
    // tests were started in leaks into a case.
    const auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    for (const Case& c : cases) {
        set("XDG_SESSION_TYPE", c.sessionType);
        set("WAYLAND_DISPLAY", c.wayland);
        set("DISPLAY", c.display);
        EXPECT_EQ(X11Desktop::defaultDisplay(), c.expected);
    }
}

} // namespace
} // namespace lorvo
