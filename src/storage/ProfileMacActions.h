// SPDX-License-Identifier: MIT
#pragma once

#include "model/MacAction.h"
#include "model/Profile.h"

#include <functional>

namespace lorvo {

// The profile with each of its Mac actions replaced by `rewrite`'s answer:
// in every layer the tap action, the key and gesture mappings, and the key and
// gesture mappings of every application override. Transparent and blocked
// mappings and the other kinds of action are left as they are.
Profile rewritingMacActions(Profile profile, const std::function<MacAction(const MacAction&)>& rewrite);

} // namespace lorvo
