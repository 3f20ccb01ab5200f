// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ApplicationBundles.h"
#include "platform/FilePanels.h"
#include "platform/FrontmostApplicationSource.h"
#include "platform/ModifierKeys.h"
#include "platform/Pasteboard.h"

namespace lorvo {

// What the application model asks of the desktop: the open and save panels,
// the general pasteboard, the frontmost application, the modifier keys held
// now and the installed applications. All outlive the model.
struct EditingPlatform {
    FilePanels& panels;
    Pasteboard& pasteboard;
    const FrontmostApplicationSource& frontmost;
    const ModifierKeys& modifierKeys;
    const ApplicationBundles& applications;
};

} // namespace lorvo
