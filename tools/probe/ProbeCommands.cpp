// SPDX-License-Identifier: MIT
#include "ProbeCommand.h"

#include <array>

namespace lorvo::probe {

// Declares the commands' entry points and ties each one to its name in a single table, which
// serves both the lookup and the usage text. The declarations stand here without a shared header,
// so a definition has to repeat the signature exactly, in this namespace and with external
// linkage, or the program does not link.
void runEngine(const Json& input, ProbeOutput& output);
void runValidate(const Json& input, ProbeOutput& output);
void runEncode(const Json& input, ProbeOutput& output);
void runDocument(const Json& input, ProbeOutput& output);
void runCompare(const Json& input, ProbeOutput& output);
void runHIDUtilCommand(const Json& input, ProbeOutput& output);
void runShortcutsCommand(const Json& input, ProbeOutput& output);
void runStatus(const Json& input, ProbeOutput& output);
void runReport(const Json& input, ProbeOutput& output);
void runApp(const Json& input, ProbeOutput& output);
void runGeometry(const Json& input, ProbeOutput& output);
void runTexts(const Json& input, ProbeOutput& output);
void runHistory(const Json& input, ProbeOutput& output);
void runSync(const Json& input, ProbeOutput& output);

// In the order the usage lists them.
std::span<const ProbeCommand> probeCommands() {
    // Static storage is required: the returned span, and the pointer findCommand takes from it,
    // are used after this function has returned. The array deduces its size, so a new command
    // needs just a declaration and a row.
    static constexpr std::array commands{
        ProbeCommand{"engine", runEngine},
        ProbeCommand{"validate", runValidate},
        ProbeCommand{"encode", runEncode},
        ProbeCommand{"document", runDocument},
        ProbeCommand{"compare", runCompare},
        ProbeCommand{"hidutil", runHIDUtilCommand},
        ProbeCommand{"shortcuts", runShortcutsCommand},
        ProbeCommand{"geometry", runGeometry},
        ProbeCommand{"texts", runTexts},
        ProbeCommand{"status", runStatus},
        ProbeCommand{"report", runReport},
        ProbeCommand{"app", runApp},
        ProbeCommand{"history", runHistory},
        ProbeCommand{"sync", runSync},
    };
    return commands;
}

} // namespace lorvo::probe
