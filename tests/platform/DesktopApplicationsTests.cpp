// SPDX-License-Identifier: MIT
#include "platform/DesktopApplications.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Checks how desktop files on disk become a list of startable applications. Two functions are
// tested on literal paths: one turns three environment-style strings into an ordered folder list,
// the other turns a path into an identifier. The remaining tests write real files below a
// temporary folder, scan them and compare the identifiers found, then look entries up by
// identifier or window class. The order of the folders handed to a scan matters throughout, since
// an earlier folder takes an identifier away from a later one.
std::string entry(const std::string& name, const std::string& extra = "") {
    // The extra text follows the last newline, so it is read as further keys of the same group.
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + extra;
}

// Keeps the order of the scan, so a comparison also pins the order in which the files come back.
std::vector<std::string> ids(const std::vector<DesktopFile>& files) {
    std::vector<std::string> all;
    for (const auto& file : files) all.push_back(file.id);
    return all;
}

TEST(DesktopApplications, FoldersComeFromTheBaseDirectoryVariables) {
    using Folders = std::vector<fs::path>;
    // The relative element is dropped and the second /opt/share adds nothing, so four list
    // elements give two folders. The home folder is not consulted, as the first argument is
    // absolute.
    EXPECT_EQ(applicationFolders("/data/home", "/home/u", "/opt/share:relative:/usr/share:/opt/share"),
              (Folders{"/data/home/applications", "/opt/share/applications", "/usr/share/applications"}));
    // A relative first argument counts as unset and gives way to .local/share below the home
    // folder. A null list gives way to the two system folders.
    EXPECT_EQ(
        applicationFolders("relative", "/home/u", nullptr),
        (Folders{"/home/u/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
    // With neither a data folder nor a home there is no user folder to list, and an empty list is
    // treated like a null one.
    EXPECT_EQ(applicationFolders(nullptr, nullptr, ""),
              (Folders{"/usr/local/share/applications", "/usr/share/applications"}));
}

TEST(DesktopApplications, DesktopFileIDIsThePathBelowTheFolderWithDashes) {
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/org.gnome.Nautilus.desktop"),
              "org.gnome.Nautilus");
    // The separator below the folder becomes a dash, so the file kde/konsole.desktop is known as
    // kde-konsole.
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/kde/konsole.desktop"), "kde-konsole");
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/other/x.desktop"), std::nullopt);
    // The suffix is compared with its case, so .DESKTOP does not make a desktop file.
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/x.DESKTOP"), std::nullopt);
    // ".." is read as the path it names, wherever it stands.
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/kde/../../other/x.desktop"),
              std::nullopt);
    // The kde and .. components cancel out before the dashes are made, hence no "kde-" in front.
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/kde/../konsole.desktop"), "konsole");
    // A trailing slash on the folder must not count as one more component, or nothing would lie
    // below it.
    EXPECT_EQ(desktopFileID("/usr/share/applications/", "/usr/share/applications/konsole.desktop"), "konsole");
}

TEST(DesktopApplications, ScanKeepsTheHiddenAndLinkRules) {
    TemporaryFolder scratch;
    const fs::path apps = scratch.path() / "applications";
    const fs::path elsewhere = scratch.path() / "elsewhere";
    scratch.write("applications/plain.desktop", entry("Plain"));
    scratch.write("applications/Utilities/deep.desktop", entry("Deep"));
    scratch.write("applications/upper.DESKTOP", entry("Upper"));
    scratch.write("applications/notes.txt", "x");
    scratch.write("applications/.hidden.desktop", entry("Hidden file"));
    scratch.write("applications/.secret/inside.desktop", entry("In a hidden folder"));
    scratch.write("elsewhere/target.desktop", entry("Target"));
    scratch.write("elsewhere/.hiddentarget.desktop", entry("Hidden target"));
    scratch.write("elsewhere/folder/linked.desktop", entry("Behind a folder link"));
    // Links to folders are not followed: nothing from behind this one, such as
    // linkedfolder-linked, is in the expected list.
    fs::create_directory_symlink(elsewhere / "folder", apps / "linkedfolder");
    // This link has the name of a desktop file but leads to a folder, so it must be neither listed
    // nor entered.
    fs::create_directory_symlink(elsewhere / "folder", apps / ".linkedfolder.desktop");
    // For a link to a file, the name of the target decides whether it is hidden. This one is
    // listed despite its own leading dot, while the next one is left out because its target has
    // one.
    fs::create_symlink(elsewhere / "target.desktop", apps / ".visible-link.desktop");
    fs::create_symlink(elsewhere / ".hiddentarget.desktop", apps / ".link-to-hidden.desktop");
    fs::create_symlink(elsewhere / "target.desktop", apps / "link.desktop");
    fs::create_symlink(elsewhere / "missing.desktop", apps / "dangling.desktop");
    // Nine folders down is past the limit; eight is not.
    std::string eight = "applications";
    // Builds applications/d1/d2 and so on down to d8; the d9 below is created by the second write.
    for (int i = 1; i <= 8; ++i) eight += "/d" + std::to_string(i);
    scratch.write(eight + "/eight.desktop", entry("Eight"));
    scratch.write(eight + "/d9/nine.desktop", entry("Nine"));

    const auto files = scanDesktopFiles({apps});
    // The result is sorted by bytes, not by language rules: the dot comes before the capital U,
    // which comes before the small letters.
    EXPECT_EQ(ids(files), (std::vector<std::string>{".visible-link", "Utilities-deep", "d1-d2-d3-d4-d5-d6-d7-d8-eight",
                                                    "link", "plain"}));
    // A link keeps its own path.
    EXPECT_EQ(files.front().path, apps / ".visible-link.desktop");
}

TEST(DesktopApplications, TheFirstFolderWinsAndHiddenDeletesTheID) {
    TemporaryFolder scratch;
    const fs::path user = scratch.path() / "user/applications";
    const fs::path system = scratch.path() / "system/applications";
    scratch.write("user/applications/editor.desktop", entry("User editor"));
    scratch.write("system/applications/editor.desktop", entry("System editor"));
    // Hidden=true in the earlier folder removes the identifier altogether, so the copy in the
    // system folder does not come through.
    scratch.write("user/applications/gone.desktop", entry("Gone", "Hidden=true\n"));
    scratch.write("system/applications/gone.desktop", entry("Gone in system"));
    // Text that cannot be parsed does not claim its identifier, unlike a hidden entry; the file of
    // the next folder is used.
    scratch.write("user/applications/broken.desktop", "not a desktop entry");
    scratch.write("system/applications/broken.desktop", entry("Broken in user, fine in system"));
    // The comment value alone is as long as the largest permitted file, so the other lines push
    // the file over the limit and it is left out.
    scratch.write("system/applications/big.desktop", entry("Big", "Comment=" + std::string(maximumFileSize, 'x')));
    // Only entries of type Application belong in the index; this one parses but is a link.
    scratch.write("system/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=http://x\n");
    scratch.write("system/applications/kde/konsole.desktop", entry("Konsole", "StartupWMClass=konsole-wm\n"));
    scratch.write("system/applications/org.example.Mail.desktop", entry("Mail"));

    // The user folder stands first and therefore wins for "editor".
    const auto index = DesktopApplicationIndex::scan({user, system});
    std::vector<std::string> found;
    for (const auto& application : index->applications()) found.push_back(application.id);
    EXPECT_EQ(found, (std::vector<std::string>{"broken", "editor", "kde-konsole", "org.example.Mail"}));
    EXPECT_EQ(index->find("editor")->entry.string("Name"), "User editor");
    EXPECT_EQ(index->find("broken")->path, system / "broken.desktop");
    // Identifiers are compared, never made into paths.
    EXPECT_EQ(index->find("../system/applications/editor"), nullptr);
    // A nested entry answers to its dashed identifier, not to its relative path.
    EXPECT_EQ(index->find("kde/konsole"), nullptr);

    struct Case {
        const char* instance;
        const char* className;
        std::optional<std::string> id;
    };
    // The first row matches through StartupWMClass, the second through the identifier itself, the
    // third through the identifier without regard to case. In the fourth the class is unknown and
    // the instance name decides. Empty names must match nothing.
    const Case cases[] = {
        {"konsole", "konsole-wm", "kde-konsole"},
        {"Mail", "org.example.Mail", "org.example.Mail"},
        {"mail", "ORG.EXAMPLE.MAIL", "org.example.Mail"},
        {"editor", "Unknown", "editor"},
        {"nothing", "Nothing", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index->applicationIDForWindowClass(c.instance, c.className), c.id) << c.className;
    }
}

TEST(DesktopApplications, IndexNoticesAChangedOrNewFolder) {
    TemporaryFolder scratch;
    const fs::path user = scratch.path() / "user/applications";
    const fs::path system = scratch.path() / "system/applications";
    scratch.write("system/applications/sub/a.desktop", entry("A"));
    // The user folder does not exist yet. That alone must not make the index outdated.
    const auto index = DesktopApplicationIndex::scan({user, system});
    EXPECT_FALSE(index->isOutdated());

    // Folder times have a coarse grain on some file systems: make the change visible.
    const auto later = fs::last_write_time(system / "sub") + std::chrono::seconds(2);
    scratch.write("system/applications/sub/b.desktop", entry("B"));
    // Set after the write, because creating b.desktop updates the folder's time itself. Only the
    // nested folder is touched, so the index has to remember the times of subfolders too.
    fs::last_write_time(system / "sub", later);
    EXPECT_TRUE(index->isOutdated());
    EXPECT_NE(DesktopApplicationIndex::scan({user, system})->find("sub-b"), nullptr);

    // The first index stays as it was scanned, so a new one is needed as the starting point for
    // the next change.
    const auto again = DesktopApplicationIndex::scan({user, system});
    EXPECT_FALSE(again->isOutdated());
    // Creating a folder that was missing during the scan counts as a change, even while it is
    // empty.
    fs::create_directories(user);
    EXPECT_TRUE(again->isOutdated());
}

} // namespace
} // namespace lorvo
