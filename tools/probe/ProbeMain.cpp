// SPDX-License-Identifier: MIT
#include "ProbeCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the probe as a process: main gathers the arguments and, where needed, all of standard
// input, then writes the two texts runProbe fills and returns its status.
bool readsStandardInput(const std::vector<std::string_view>& arguments) {
    return arguments.size() < 2 || arguments[1] == "-";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    std::string input;
    // Without arguments the input would go unused, and reading it could block at a terminal.
    if (!arguments.empty() && readsStandardInput(arguments)) {
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::string out;
    std::string err;
    const int status = lorvo::probe::runProbe(arguments, input, out, err);
    std::cout << out << std::flush;
    std::cerr << err << std::flush;
    return status;
}
