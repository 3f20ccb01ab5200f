#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array<ProbeCommand, 0> commands{};
    return commands;
}

} // namespace lorvo::probe
