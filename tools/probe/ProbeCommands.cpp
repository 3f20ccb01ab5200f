#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

void runValidate(const Json& input, ProbeOutput& output);
void runEncode(const Json& input, ProbeOutput& output);

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array<ProbeCommand, 2> commands{{
        {"validate", runValidate},
        {"encode", runEncode},
    }};
    return commands;
}

} // namespace lorvo::probe
