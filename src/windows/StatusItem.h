// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/OverlayWindow.h"

#include <functional>
#include <string>

namespace lorvo {

// The colour of the tray behind the item, which its one-colour images stand
// on; `unknown` where it cannot be read, and the images are outlined to read
// on either.
enum class PanelTone { dark, light, unknown };

// The two images of the status item: the application's mark, and the warning
// triangle shown while remapping cannot do its work.
enum class StatusItemImage { mark, warning };

// The application's item in the desktop's tray (its panel or status area):
// an image, a dimmed look, a tooltip and a click. Main thread.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Whether the desktop shows status items at all: a tray or a
    // StatusNotifier host is there. Without one the item is kept but unseen.
    virtual bool isShownByDesktop() const = 0;
    virtual void setImage(StatusItemImage image) = 0;
    // The item drawn dimmed, as a switched-off control is.
    virtual void setDisabledLook(bool disabled) = 0;
    virtual void setToolTip(const std::string& text) = 0;
    // Where the item's panel opens, in Qt's desktop coordinates: the icon's
    // frame when the desktop tells it, else a point under the pointer.
    virtual OverlayRect anchor() const = 0;

    // The user clicked the item.
    std::function<void()> onActivated;
};

} // namespace lorvo
