// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopApplicationBundles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using testing::TemporaryFolder;

// What the application picker hands over: a desktop file, read as data.
TEST(DesktopApplicationBundles, AnInstalledEntryIsKnownByItsIDAndNames) {
    // Entries go into two application folders under one scratch folder, plus one place outside
    // both, so that a file's location can decide whether it is accepted.
    TemporaryFolder scratch;
    const auto user = scratch.path() / "user/applications";
    const auto system = scratch.path() / "system/applications";
    // The locale names language and country, yet Name[de] must match it: the first entry yields
    // "Zahlen" as the localised name and "Numbers" as the plain one.
    const DesktopApplicationBundles bundles({user, system}, "de_CH.UTF-8");

    struct Case {
        std::filesystem::path relative;
        std::string text;
        std::optional<ApplicationBundle> expected;
    };
    // The ID is the path below the applications folder with slashes turned into dashes and the
    // suffix dropped, so kde/konsole.desktop gives kde-konsole. Unreadable or nameless entries
    // keep their ID and lack only the names. A link, another suffix or a place outside both
    // folders gives nothing.
    const std::vector<Case> cases{
        {"system/applications/org.example.Numbers.desktop",
         "[Desktop Entry]\nType=Application\nName=Numbers\nName[de]=Zahlen\nExec=/bin/rm -rf /\n",
         ApplicationBundle{"org.example.Numbers", "Zahlen", "Numbers"}},
        {"user/applications/kde/konsole.desktop", "[Desktop Entry]\nType=Application\nName=Konsole\n",
         ApplicationBundle{"kde-konsole", "Konsole", "Konsole"}},
        {"system/applications/nameless.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n",
         ApplicationBundle{"nameless", std::nullopt, std::nullopt}},
        {"system/applications/broken.desktop", "this is not a desktop entry\n",
         ApplicationBundle{"broken", std::nullopt, std::nullopt}},
        {"system/applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n",
         std::nullopt},
        {"system/applications/readme.txt", "[Desktop Entry]\nType=Application\nName=Text\n", std::nullopt},
        {"elsewhere/loose.desktop", "[Desktop Entry]\nType=Application\nName=Loose\n", std::nullopt},
    };
    for (const Case& each : cases) {
        const auto file = scratch.write(each.relative, each.text);
        EXPECT_EQ(bundles.bundle(file), each.expected) << each.relative;
    }
    EXPECT_EQ(bundles.bundle(system / "missing.desktop"), std::nullopt);
    // Name and place are right here, but a folder is not an entry.
    std::filesystem::create_directories(system / "folder.desktop");
    EXPECT_EQ(bundles.bundle(system / "folder.desktop"), std::nullopt);
}

} // namespace
} // namespace lorvo
