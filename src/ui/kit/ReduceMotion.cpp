// SPDX-License-Identifier: MIT
#include "ui/kit/ReduceMotion.h"

namespace lorvo::ReduceMotion {
namespace {

// Keeps one shared setting in a function-local static, empty until install() fills it; isOn()
// answers false while it is empty.
std::shared_ptr<const ReduceMotionSetting>& installed() {
    static std::shared_ptr<const ReduceMotionSetting> setting;
    return setting;
}

} // namespace

void install(std::shared_ptr<const ReduceMotionSetting> setting) { installed() = std::move(setting); }

bool isOn() { return installed() && installed()->isOn(); }

} // namespace lorvo::ReduceMotion
