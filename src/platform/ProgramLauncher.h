// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lorvo {

// Starts programs that run on their own: applications, and the opener of files
// and links. A program is named by its absolute path and given an argument
// vector; nothing goes through a shell, and standard input, output and error
// are the null device.
class ProgramLauncher {
public:
    // Told the program's exit status once it has ended, on a thread of the launcher's.
    using ExitHandler = std::function<void(int status)>;

    virtual ~ProgramLauncher() = default;

    // Starts the program; on failure, the platform's description of why it could not.
    virtual std::expected<void, std::string> start(const std::filesystem::path& program,
                                                   const std::vector<std::string>& arguments, ExitHandler onExit) = 0;
};

} // namespace lorvo
