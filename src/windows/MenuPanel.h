// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/OverlayWindow.h"

#include <functional>
#include <optional>

namespace lorvo {

// The panel's five actions, given to it by the menu-bar controller.
struct MenuPanelActions {
    std::function<void()> onOpenEditor;
    std::function<void()> onOpenPreferences;
    std::function<void()> onViewUpdate;
    std::function<void()> onQuit;
    // The previewed layer changed: the panel's height may follow.
    std::function<void()> onPreviewChange;
};

// The status item's panel: a frameless popup window that opens at the item
// and closes when the user clicks elsewhere or presses Escape. Built once and
// kept, so its own state survives closing it. Main thread.
class MenuPanel {
public:
    virtual ~MenuPanel() = default;

    // Opens beside `anchor` (the item's frame or a point under the pointer),
    // on its screen, below it or above it where the screen's edge is nearer.
    virtual void popUp(const OverlayRect& anchor) = 0;
    // Closes at once, without animation; `onClosed` follows.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Lays the content out and reads the size it asks for.
    virtual OverlaySize fittingSize() = 0;
    virtual OverlaySize size() const = 0;
    // While open the panel keeps the edge beside its anchor in place.
    virtual void setSize(const OverlaySize& size) = 0;

    // The panel closed, by `close` or by the user.
    std::function<void()> onClosed;
};

// Where the panel opens: centred under (or over) the anchor and kept inside
// the screen's visible frame. All in Qt's desktop coordinates.
OverlayRect menuPanelFrame(const OverlaySize& size, const OverlayRect& anchor, const OverlayRect& visibleFrame);
// The new size for a panel of `current` size whose content asks for
// `fitting`; none while the content is not laid out yet (1 point or less) or
// when nothing changed.
std::optional<OverlaySize> menuPanelRefit(const OverlaySize& fitting, const OverlaySize& current);

} // namespace lorvo
