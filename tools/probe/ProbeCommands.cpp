#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

void runValidate(const Json& input, ProbeOutput& output);
void runEncode(const Json& input, ProbeOutput& output);
void runHIDUtilCommand(const Json& input, ProbeOutput& output);

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array commands{
        ProbeCommand{"validate", runValidate},
        ProbeCommand{"encode", runEncode},
        ProbeCommand{"hidutil", runHIDUtilCommand},
    };
    return commands;
}

} // namespace lorvo::probe
