// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ApplicationWindows.h"
#include "platform/DesktopApplications.h"
#include "platform/RunningApplications.h"

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// What a window says of the application it belongs to.
struct WindowApplication {
    // _GTK_APPLICATION_ID: a desktop-file id, when the toolkit sets one.
    std::string gtkApplicationID;
    // WM_CLASS: the instance and the class name.
    std::string instance;
    std::string className;

    friend bool operator==(const WindowApplication&, const WindowApplication&) = default;
};

// The installed desktop file a window's application comes from, or none.
using WindowApplicationResolver = std::function<std::optional<DesktopFile>(const WindowApplication&)>;

// The resolver over an index of the installed entries: the GTK application
// id when an entry has that id (letter case aside), else the window class
// through the entries' StartupWMClass and ids.
WindowApplicationResolver resolverOver(std::function<std::shared_ptr<const DesktopApplicationIndex>()> index);

// The running applications of an X11 session: the windows of the window
// manager's client list (_NET_CLIENT_LIST) that show in a task bar, each
// resolved to its desktop entry; windows of no installed application are
// left out. Without a display (none given, a Wayland session) the snapshot is
// empty and no window can be activated, and that is no failure. Each call
// makes its own short connection.
class X11RunningApplications final : public RunningApplications, public ApplicationWindows {
public:
    X11RunningApplications(WindowApplicationResolver resolver, std::optional<std::string> display);

    RunningApplicationsSnapshot snapshot() override;
    // The application's window highest in the stacking order
    // (_NET_CLIENT_LIST_STACKING, else the client list's last): when it is on
    // another desktop (_NET_WM_DESKTOP), the window manager is asked to switch
    // to that one (_NET_CURRENT_DESKTOP), then to activate the window
    // (_NET_ACTIVE_WINDOW, as a task bar asks it).
    bool activate(std::string_view applicationID) override;

private:
    WindowApplicationResolver resolver_;
    std::optional<std::string> display_;
};

} // namespace lorvo
