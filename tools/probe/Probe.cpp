// SPDX-License-Identifier: MIT
#include "ProbeCommand.h"

#include <fstream>
#include <sstream>

namespace lorvo::probe {
namespace {

// Turns a command line into one command's run. runProbe picks the command by name, takes its JSON
// document from the named file or from the text it is handed, and appends the results to the
// caller's two strings, so the process's own streams are left to the caller. The failures handled
// here become one {"error": ...} line on standard output with status 2, and the usage text goes to
// standard error.
std::string errorLine(const std::string& message) { return JsonText::encodeCompact(Json{{"error", message}}) + "\n"; }

const ProbeCommand* findCommand(std::string_view name) {
    for (const auto& command : probeCommands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

} // namespace

std::string usageText() {
    std::string text = "usage: lorvo-probe COMMAND [FILE]\n"
                       "Reads one JSON document from FILE (or standard input when FILE is absent or -)\n"
                       "and writes JSON Lines to standard output.\n"
                       "commands:";
    if (probeCommands().empty()) text += " (none yet)";
    for (const auto& command : probeCommands()) {
        text += ' ';
        text += command.name;
    }
    text += '\n';
    return text;
}

int runProbe(std::span<const std::string_view> arguments, std::string_view standardInput, std::string& standardOutput,
             std::string& standardError) {
    if (arguments.empty() || arguments.size() > 2 || arguments[0] == "--help" || arguments[0] == "-h") {
        // A help flag in first place wins over the argument count: `--help a b` prints the usage
        // with status 0, while `encode a b` or no arguments at all add the error line and give
        // status 2.
        const bool asked = !arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h");
        if (!asked) standardOutput += errorLine("Expected a command and at most one input file.");
        standardError += usageText();
        return asked ? 0 : 2;
    }
    const ProbeCommand* command = findCommand(arguments[0]);
    if (!command) {
        standardOutput += errorLine("Unknown command: " + std::string(arguments[0]));
        standardError += usageText();
        return 2;
    }

    // Declared outside the branch because `text` may become a view into it, and the parser reads
    // that view after the branch has ended.
    std::string fileText;
    std::string_view text = standardInput;
    if (arguments.size() == 2 && arguments[1] != "-") {
        std::ifstream file{std::string(arguments[1]), std::ios::binary};
        if (!file) {
            standardOutput += errorLine("Cannot read the input file " + std::string(arguments[1]) + ".");
            return 2;
        }
        std::ostringstream contents;
        // An empty file inserts nothing and only sets the stream's failbit, so `contents` stays
        // empty and the parser decides about the empty text.
        contents << file.rdbuf();
        fileText = contents.str();
        text = fileText;
    }

    Json input;
    try {
        input = JsonText::parse(text);
    } catch (const DecodingError& error) {
        standardOutput += errorLine("The input is not JSON: " + error.description());
        return 2;
    }

    ProbeOutput output;
    try {
        // A command reports a profile that fails to decode as a result; a
        // decoding error that reaches this point is about the probe's own input.
        command->run(input, output);
        // Encoding goes to a local string first. If the third line throws an EncodingError, the
        // first two are dropped with it, and standard output gets the error line alone.
        std::string lines;
        for (const auto& line : output.lines()) lines += JsonText::encodeCompact(line) + "\n";
        standardOutput += lines;
        return 0;
    } catch (const DecodingError& error) {
        standardOutput += errorLine(error.description());
    } catch (const UnusableInput& error) {
        standardOutput += errorLine(error.message());
    } catch (const EncodingError& error) {
        standardOutput += errorLine("The answer cannot be written: " + error.message());
    }
    return 2;
}

} // namespace lorvo::probe
