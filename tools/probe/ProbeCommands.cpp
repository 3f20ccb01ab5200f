#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

void runHIDUtilCommand(const Json& input, ProbeOutput& output);

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array commands{
        ProbeCommand{"hidutil", runHIDUtilCommand},
    };
    return commands;
}

} // namespace lorvo::probe
