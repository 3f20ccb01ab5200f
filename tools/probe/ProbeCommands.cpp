#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

void runValidate(const Json& input, ProbeOutput& output);
void runEncode(const Json& input, ProbeOutput& output);
void runHIDUtilCommand(const Json& input, ProbeOutput& output);
void runDocument(const Json& input, ProbeOutput& output);
void runCompare(const Json& input, ProbeOutput& output);

std::span<const ProbeCommand> probeCommands() {
    static constexpr std::array<ProbeCommand, 5> commands{{
        {"validate", runValidate},
        {"encode", runEncode},
        {"hidutil", runHIDUtilCommand},
        {"document", runDocument},
        {"compare", runCompare},
    }};
    return commands;
}

} // namespace lorvo::probe
