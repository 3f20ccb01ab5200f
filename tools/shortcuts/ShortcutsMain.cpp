// SPDX-License-Identifier: MIT
// lorvo-shortcuts: lists the user's Shortcuts and runs one, with the command
// line Lorvo uses for them.
#include "platform/linux/ShortcutsFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace lorvo::shortcuts;
    const auto folder = ShortcutsFolder::defaultFolder();
    if (!folder) {
        std::fputs("lorvo-shortcuts: neither XDG_CONFIG_HOME nor HOME names a folder.\n", stderr);
        return 1;
    }
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string out;
    std::string err;
    std::optional<std::filesystem::path> program;
    const int status = runShortcutsCommand(arguments, ShortcutsFolder(*folder), out, err, program);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    if (status != 0 || !program) return status;

    std::fflush(stdout);
    // The Shortcut takes this process's place, so that ending the tool ends it.
    const std::string path = program->string();
    char* const shortcutArguments[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), shortcutArguments);
    std::fprintf(stderr, "lorvo-shortcuts: %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}
