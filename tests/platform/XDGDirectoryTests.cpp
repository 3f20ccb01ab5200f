// SPDX-License-Identifier: MIT
#include "platform/linux/FileLog.h"
#include "platform/linux/FileUserDefaults.h"

#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace lorvo {
namespace {

// Each row sets one base variable and HOME, asks the log or the defaults for a directory and
// compares the answer. An absolute base wins, a relative one counts as missing, and HOME then
// supplies the usual subfolder: with "relative/state" and /home/u the log goes to
// /home/u/.local/state/app.lorvo. If HOME is missing or relative as well, no directory results.
TEST(XDGDirectories, FollowTheirBaseDirectoryAndFallBackToHome) {
    struct Case {
        const char* what;
        std::function<std::optional<std::filesystem::path>()> directory;
        const char* variable;
        const char* base;
        const char* home;
        // No value means that no directory may be given.
        std::optional<std::string> expected;
    };
    const auto log = [] { return FileLog::defaultDirectory(); };
    const auto defaults = [] { return FileUserDefaults::defaultDirectory(); };
    const Case cases[] = {
        {"log", log, "XDG_STATE_HOME", "/x/state", "/home/u", "/x/state/app.lorvo"},
        {"log", log, "XDG_STATE_HOME", "relative/state", "/home/u", "/home/u/.local/state/app.lorvo"},
        {"log", log, "XDG_STATE_HOME", nullptr, "/home/u", "/home/u/.local/state/app.lorvo"},
        {"log", log, "XDG_STATE_HOME", nullptr, nullptr, std::nullopt},
        {"defaults", defaults, "XDG_CONFIG_HOME", "/x/config", "/home/u", "/x/config/app.lorvo"},
        {"defaults", defaults, "XDG_CONFIG_HOME", "relative", "/home/u", "/home/u/.config/app.lorvo"},
        {"defaults", defaults, "XDG_CONFIG_HOME", nullptr, "/home/u", "/home/u/.config/app.lorvo"},
        {"defaults", defaults, "XDG_CONFIG_HOME", nullptr, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        // Both guards have to be in place before c.directory() reads the environment, and they
        // live for one row only.
        const ScopedVariable base(c.variable, c.base);
        const ScopedVariable home("HOME", c.home);
        const auto directory = c.directory();
        EXPECT_EQ(directory ? std::optional(directory->string()) : std::nullopt, c.expected)
            << c.what << " " << (c.base ? c.base : "-") << " " << (c.home ? c.home : "-");
    }
}

} // namespace
} // namespace lorvo
