// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RunningApplications.h"

namespace lorvo {

// Running applications as a test sets them; counts how often it was asked.
class SimRunningApplications final : public RunningApplications {
public:
    RunningApplicationsSnapshot running;
    int snapshots = 0;

    RunningApplicationsSnapshot snapshot() override {
        ++snapshots;
        return running;
    }
};

} // namespace lorvo
