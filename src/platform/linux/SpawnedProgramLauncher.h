// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProgramLauncher.h"

namespace lorvo {

// Starts each program with posix_spawn in a session of its own (so that it
// outlives a terminal Lorvo was started from) and waits for it on a thread of
// its own, so that no child is left unreaped.
class SpawnedProgramLauncher final : public ProgramLauncher {
public:
    std::expected<void, std::string> start(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments, ExitHandler onExit) override;
};

} // namespace lorvo
