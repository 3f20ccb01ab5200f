// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopApplications.h"
#include "platform/FrontmostApplicationSource.h"
#include "platform/Scheduler.h"
#include "platform/SystemEventSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {

// The class of an X11 window, from its WM_CLASS property.
struct WindowClass {
    std::string instance;
    std::string className;

    friend bool operator==(const WindowClass&, const WindowClass&) = default;
};

// The desktop-entry id of the application that a window class belongs to (the
// entry whose StartupWMClass is the class, else the entry named after it);
// none when no installed entry matches.
using DesktopEntryResolver = std::function<std::optional<std::string>(const WindowClass&)>;

// The resolver over the installed applications as the workspace knows them
// (its catalogue, asked afresh for each look-up so that a rescan counts), so
// that a window gives the same identifier the workspace opens it by.
DesktopEntryResolver desktopEntryResolver(std::function<std::shared_ptr<const DesktopApplicationIndex>()> catalogue);

// The X11 desktop as the window manager describes it on the root window: the
// active window (_NET_ACTIVE_WINDOW) gives the frontmost application, the
// current desktop (_NET_CURRENT_DESKTOP) the space. A window names its
// application by _GTK_APPLICATION_ID, else by its WM_CLASS through the
// resolver. Without an X11 display (none given, or a Wayland session) there
// is no frontmost application and no event, and that is no failure.
class X11Desktop final : public FrontmostApplicationSource, public SystemEventSource {
public:
    // The display to use: $DISPLAY, unless the session is a Wayland session.
    static std::optional<std::string> defaultDisplay();

    X11Desktop(Scheduler& scheduler, DesktopEntryResolver resolver, std::optional<std::string> display);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    std::optional<std::string> frontmostApplication() const override;
    Subscription observe(std::function<void()> onChange) override;
    // Reports each change of the current desktop as activeSpaceDidChange.
    void start(Handlers handlers) override;

    // Whether the display was reached; the connection's descriptor, for tests
    // that drive the main loop themselves (-1 without a connection).
    bool isConnected() const;
    int connectionDescriptor() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace lorvo
