// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace lorvo {

// The ordinary applications running in the session: those with a window the
// user can switch to.
struct RunningApplicationsSnapshot {
    // Their bundle identifiers (on Linux, desktop-file ids).
    std::set<std::string> identifiers;
    // Their locations (desktop files), in the window list's order, each once.
    std::vector<std::filesystem::path> urls;

    friend bool operator==(const RunningApplicationsSnapshot&, const RunningApplicationsSnapshot&) = default;
};

// Where that snapshot comes from. Main thread.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    virtual RunningApplicationsSnapshot snapshot() = 0;
};

} // namespace lorvo
