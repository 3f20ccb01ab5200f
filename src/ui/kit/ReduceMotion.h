// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ReduceMotionSetting.h"

#include <memory>

// The Reduce Motion setting every view of the kit reads before it animates.
// The entry point installs the desktop's; until then animations run. Main thread only.
namespace lorvo::ReduceMotion {

void install(std::shared_ptr<const ReduceMotionSetting> setting);
bool isOn();

} // namespace lorvo::ReduceMotion
