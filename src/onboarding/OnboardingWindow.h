// SPDX-License-Identifier: MIT
#pragma once

#include "onboarding/PermissionContent.h"
#include "onboarding/PermissionWindowController.h"

#include <functional>

namespace lorvo {

class KeyboardPresentation;

// The windows the permission controller shows: each a window of the shared
// class holding a fresh PermissionView, as large as its content and no
// larger, closable but neither minimised nor resized. On a screen without
// room for the whole content the window is as tall as the room and the
// content scrolls. `keyboard` and `services` must outlive every window.
PermissionWindowController::WindowFactory permissionWindows(AppModel& model, KeyboardPresentation& keyboard,
                                                            const SwitchServices& services,
                                                            std::function<void()> onOpenSettings,
                                                            std::function<void()> onOpenEditor = {});

} // namespace lorvo
