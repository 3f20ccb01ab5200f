#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

void runValidate(const Json& input, ProbeOutput& output);
void runEncode(const Json& input, ProbeOutput& output);
void runEngine(const Json& input, ProbeOutput& output);
void runHIDUtilCommand(const Json& input, ProbeOutput& output);

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array<ProbeCommand, 4> commands{{
        {"validate", runValidate},
        {"encode", runEncode},
        {"engine", runEngine},
        {"hidutil", runHIDUtilCommand},
    }};
    return commands;
}

} // namespace lorvo::probe
