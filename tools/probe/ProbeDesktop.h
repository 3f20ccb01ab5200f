// SPDX-License-Identifier: MIT
#pragma once

#include "editing/EditingPlatform.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimFilePanels.h"
#include "platform/sim/SimModifierKeys.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimSystemEvents.h"

namespace lorvo::probe {

// The desktop the probe's application model sees: panels that answer what a
// command gives them, a pasteboard in memory whose change count starts at 0,
// no frontmost application, no modifier key held and no applications.
struct ProbeDesktop {
    SimFilePanels panels;
    SimPasteboard pasteboard;
    SimFrontmostApplication frontmost;
    SimModifierKeys modifierKeys;
    SimApplicationBundles applications;

    EditingPlatform platform() { return {panels, pasteboard, frontmost, modifierKeys, applications}; }
};

} // namespace lorvo::probe
