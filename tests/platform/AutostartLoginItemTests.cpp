// SPDX-License-Identifier: MIT
#include "platform/linux/AutostartLoginItem.h"
#include "platform/linux/FileIO.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvo {
namespace {

using testing::TemporaryFolder;

// Runs the autostart login item against real files in a temporary configuration folder. A test
// either places app.lorvo.desktop itself or lets registerItem create it, then checks the status,
// the file's text and its mode. Failed calls return an error text, and the status is asked again
// afterwards to show that nothing counts as registered. This helper creates the parent folders
// first, since an output stream does not, and the temporary stream closes the file at the end of
// its statement.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(AutostartLoginItem, StatusFollowsTheEntry) {
    struct Case {
        const char* what;
        // With nullopt no file is written at all, which is a different case from a file with
        // unusable text.
        std::optional<std::string> entry;
        LoginItemStatus status;
    };
    // An entry counts as enabled when it has a [Desktop Entry] group that does not say
    // Hidden=true. Blanks and a carriage return around key and value are ignored, so " Hidden =
    // true \r" still hides it, while the same key under [Desktop Action a] has no effect.
    const Case cases[] = {
        {"absent", std::nullopt, LoginItemStatus::notRegistered},
        {"plain", "[Desktop Entry]\nType=Application\nExec=/usr/bin/lorvo\n", LoginItemStatus::enabled},
        {"hidden", "[Desktop Entry]\nExec=/usr/bin/lorvo\nHidden=true\n", LoginItemStatus::notRegistered},
        {"hidden with blanks", "# c\n[Desktop Entry]\n Hidden = true \r\n", LoginItemStatus::notRegistered},
        {"hidden=false", "[Desktop Entry]\nHidden=false\n", LoginItemStatus::enabled},
        {"hidden in another group", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"no main group", "Exec=/usr/bin/lorvo\n", LoginItemStatus::notRegistered},
        {"garbage", std::string("\x01\x02\xff[[[\n", 7), LoginItemStatus::notRegistered},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps an earlier entry from answering for the "absent" kind
        // of case.
        TemporaryFolder config;
        if (c.entry) write(config.path() / "autostart" / "app.lorvo.desktop", *c.entry);
        const AutostartLoginItem item(config.path(), "/usr/bin/lorvo", "Lorvo");
        EXPECT_EQ(item.status(), c.status) << c.what;
    }
}

TEST(AutostartLoginItem, WithoutAnExecutableOrConfigFolderItIsNotFound) {
    TemporaryFolder config;
    AutostartLoginItem noExecutable(config.path(), std::nullopt, "Lorvo");
    EXPECT_EQ(noExecutable.status(), LoginItemStatus::notFound);
    EXPECT_FALSE(noExecutable.registerItem().has_value());
    // The refused registration must leave no trace, not even an empty autostart folder.
    EXPECT_FALSE(std::filesystem::exists(config.path() / "autostart"));
    EXPECT_EQ(AutostartLoginItem(std::nullopt, "/usr/bin/lorvo", "Lorvo").status(), LoginItemStatus::notFound);
}

TEST(AutostartLoginItem, RegisteringWritesTheEntryAndReplacesAHiddenOne) {
    TemporaryFolder config;
    const auto file = config.path() / "autostart" / "app.lorvo.desktop";
    write(file, "[Desktop Entry]\nHidden=true\n");
    AutostartLoginItem item(config.path(), "/opt/lorvo/bin/lorvo", "Lorvo");
    ASSERT_TRUE(item.registerItem().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    // The whole text is compared, so a Hidden line left over from the old entry would fail here.
    EXPECT_EQ(readFile(file).value(),
              "[Desktop Entry]\nType=Application\nName=Lorvo\nExec=/opt/lorvo/bin/lorvo\nTerminal=false\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions: the owner may
    // write, everyone may read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_TRUE(item.unregisterItem().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(item.unregisterItem().has_value()) << "an entry that is not there is fine";
}

TEST(AutostartLoginItem, ExecQuotesReservedCharactersAndDoublesPercent) {
    // Quoting and the entry's own string escapes apply one after the other. A dollar sign becomes
    // \$ when quoted and then \\$ in the file; a single backslash becomes two and then four. A
    // blank needs only the quotes, and a percent sign is doubled because a single one starts a
    // field code in Exec.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/lorvo", "/usr/bin/lorvo"},
        {"/home/a b/lorvo", "\"/home/a b/lorvo\""},
        {"/x/100%/lorvo", "/x/100%%/lorvo"},
        {"/x/$HOME\"`/lorvo", "\"/x/\\\\$HOME\\\\\"\\\\`/lorvo\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
    };
    for (const auto& [program, exec] : cases) EXPECT_EQ(AutostartLoginItem::execValue(program), exec) << program;
}

TEST(AutostartLoginItem, AFolderThatCannotBeWrittenIsAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    TemporaryFolder config;
    std::filesystem::create_directories(config.path() / "autostart");
    // Read and execute rights still let the folder be searched, so status can find that there is
    // no entry, while creating a file in it is refused.
    std::filesystem::permissions(config.path() / "autostart",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    AutostartLoginItem item(config.path(), "/usr/bin/lorvo", "Lorvo");
    const auto result = item.registerItem();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Permission denied");
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    std::filesystem::permissions(config.path() / "autostart", std::filesystem::perms::owner_all);
}

// Also as root: a file where the autostart folder belongs cannot be written into.
TEST(AutostartLoginItem, AFileInPlaceOfTheFolderIsAnErrorAndNotRegistered) {
    TemporaryFolder config;
    // The name autostart is taken by a regular file, so no path below it can exist or be created,
    // whoever runs the test.
    write(config.path() / "autostart", "not a folder");
    AutostartLoginItem item(config.path(), "/usr/bin/lorvo", "Lorvo");
    const auto result = item.registerItem();
    ASSERT_FALSE(result.has_value());
    EXPECT_FALSE(result.error().empty());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(item.unregisterItem().has_value()) << "there is no entry to remove";
}

} // namespace
} // namespace lorvo
