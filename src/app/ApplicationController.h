// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoProblem.h"
#include "platform/LoginItem.h"
#include "platform/Scheduler.h"
#include "storage/AppPreferences.h"
#include "storage/ProfileStore.h"

#include <optional>

namespace lorvo {

// What the application model reads of the application controller: the
// services it reaches through it and the status it copies on each refresh.
// The controller answers every query afresh. Main thread only.
class ApplicationController {
public:
    virtual ~ApplicationController() = default;

    virtual ProfileStore& profileStore() = 0;
    virtual AppPreferences& preferences() = 0;
    // The main loop, for work that runs after the current call has returned.
    virtual Scheduler& scheduler() = 0;

    // The keyboard monitor holds its event tap (on Linux, its keyboards).
    virtual bool monitorHasTap() const = 0;
    virtual bool isAccessibilityTrusted() const = 0;
    virtual bool isRemappingActive() const = 0;
    virtual std::optional<LorvoProblem> problem() const = 0;
    // The login item's status, read from the launch-at-login service.
    virtual LoginItemStatus launchAtLoginStatus() const = 0;
};

} // namespace lorvo
