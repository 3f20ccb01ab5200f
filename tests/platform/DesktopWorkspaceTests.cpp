// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/FileBookmarks.h"
#include "platform/linux/SpawnedProgramLauncher.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingLauncher.h"
#include "platform/sim/SimImage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using Start = RecordingLauncher::Start;

// A workspace over desktop entries in a scratch folder, with a program
// folder of its own as the search path; it starts nothing.
struct WorkspaceHarness {
    WorkspaceHarness() {
        // The last argument makes the file executable. The third file goes without it, to be found
        // on the search path and still be refused as a program.
        scratch.write("bin/editor", "#!/bin/sh\n", true);
        scratch.write("bin/helper", "#!/bin/sh\n", true);
        scratch.write("bin/plain-file", "not a program");
    }
    // Made on the first call, so a test must set windows and terminal before it; later changes to
    // them do not reach the workspace. Entries can be installed at any time, as they are read from
    // disk.
    DesktopWorkspace& workspace() {
        if (!made) {
            DesktopWorkspace::Options options;
            options.folders = {apps()};
            options.searchPath = bin().string();
            options.launcher = launcher;
            // Records each icon value asked for. The loader keeps a pointer to the harness, which
            // works because the workspace is destroyed before the list.
            options.iconLoader = [this](const std::string& icon) -> std::shared_ptr<Image> {
                icons.push_back(icon);
                return std::make_shared<SimImage>(icon);
            };
            options.windows = windows;
            options.terminal = terminal;
            made = std::make_unique<DesktopWorkspace>(scheduler, std::move(options));
        }
        return *made;
    }
    fs::path apps() const { return scratch.path() / "applications"; }
    fs::path bin() const { return scratch.path() / "bin"; }
    // An id with a slash puts the file in a subfolder, so "kde/editor" is then looked up as
    // "kde-editor". The body is appended to the main group.
    void install(const std::string& id, const std::string& body) {
        scratch.write("applications/" + id + ".desktop", "[Desktop Entry]\nType=Application\nName=" + id + "\n" + body);
    }

    TemporaryFolder scratch;
    // Declared before the workspace, which holds a reference to it: members are destroyed in
    // reverse order, so the scheduler goes later.
    ManualScheduler scheduler;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::vector<std::string> icons;
    // Null unless a test sets it, which leaves the workspace with no windows to ask.
    std::shared_ptr<ApplicationWindows> windows;
    // What the user chose as $TERMINAL; empty means no choice.
    std::string terminal;
    std::unique_ptr<DesktopWorkspace> made;
};

// Windows of the applications a test says are open; remembers what it was asked.
struct OpenWindows final : ApplicationWindows {
    explicit OpenWindows(std::set<std::string> windows) : open(std::move(windows)) {}
    // Notes the question before answering, so a refused activation is on record too. The tests
    // read from this list which applications were asked for at all.
    bool activate(std::string_view id) override {
        asked.emplace_back(id);
        return open.contains(std::string(id));
    }
    std::set<std::string> open;
    std::vector<std::string> asked;
};

TEST(DesktopWorkspace, FindsOnlyApplicationsThatCanBeStarted) {
    WorkspaceHarness harness;
    harness.install("good", "Exec=editor %F\n");
    harness.install("nodisplay", "Exec=editor\nNoDisplay=true\n");
    harness.install("hidden", "Exec=editor\nHidden=true\n");
    harness.install("tryexec-missing", "Exec=editor\nTryExec=no-such-program\n");
    // This program is on the search path but not executable, which counts the same as missing.
    harness.install("tryexec-not-executable", "Exec=editor\nTryExec=plain-file\n");
    harness.install("tryexec-present", "Exec=editor\nTryExec=helper\n");
    harness.install("no-exec", "Comment=nothing to run\n");
    harness.install("unbalanced", "Exec=\"editor\n");
    harness.scratch.write("applications/malformed.desktop", "[Desktop Entry]\nthis is no pair\n");

    struct Case {
        const char* id;
        bool found;
    };
    // NoDisplay does not stop an application from being found, but Hidden does. A failing TryExec
    // rules an entry out even though its Exec program exists. The row with ".." would lead to an
    // existing file if identifiers were used as paths.
    const Case cases[] = {
        {"good", true},
        {"nodisplay", true},
        {"hidden", false},
        {"tryexec-missing", false},
        {"tryexec-not-executable", false},
        {"tryexec-present", true},
        {"no-exec", false},
        {"unbalanced", false},
        {"malformed", false},
        {"../applications/good", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto found = harness.workspace().urlForApplication(c.id);
        EXPECT_EQ(found.has_value(), c.found) << c.id;
        if (found) {
            // What is returned is the path of the desktop file, not of the program.
            EXPECT_EQ(*found, harness.apps() / (std::string(c.id) + ".desktop"));
        }
    }
}

TEST(DesktopWorkspace, AMissRescansWhenTheFoldersChanged) {
    WorkspaceHarness harness;
    harness.install("first", "Exec=editor\n");
    EXPECT_TRUE(harness.workspace().urlForApplication("first"));
    // Nothing has changed yet, so this miss is final for the folders as they are.
    EXPECT_FALSE(harness.workspace().urlForApplication("second"));
    harness.install("second", "Exec=editor\n");
    // Moves the folder's time on by two seconds, as a file system with coarse times might show
    // none for the new file.
    fs::last_write_time(harness.apps(), fs::last_write_time(harness.apps()) + std::chrono::seconds(2));
    EXPECT_TRUE(harness.workspace().urlForApplication("second"));

    // Uninstalled since the last scan: not found, rather than found and then failing to start.
    fs::remove(harness.apps() / "first.desktop");
    fs::last_write_time(harness.apps(), fs::last_write_time(harness.apps()) + std::chrono::seconds(2));
    // The previous scan still knew this entry, so a hit must be checked against the folders as
    // well, not only a miss.
    EXPECT_FALSE(harness.workspace().urlForApplication("first"));
    EXPECT_TRUE(harness.workspace().urlForApplication("second"));
}

TEST(DesktopWorkspace, TheFirstScanRunsOnTheQueueItIsGiven) {
    WorkspaceHarness harness;
    harness.install("first", "Exec=editor\n");
    auto queue = harness.scheduler.makeSerialQueue("scan");
    // Built by hand because the harness passes no queue. The fields go by position: folders,
    // search path, opener, launcher, icon loader and queue.
    DesktopWorkspace workspace(
        harness.scheduler,
        DesktopWorkspace::Options{
            {harness.apps()}, harness.bin().string(), "/usr/bin/xdg-open", harness.launcher, nullptr, queue});
    // The constructor only queues the scan; it runs when the background work is drained.
    EXPECT_EQ(harness.scheduler.pendingBackgroundWork(), 1u);
    harness.scheduler.drainBackground();
    const auto scanned = workspace.index();
    EXPECT_NE(scanned->find("first"), nullptr);
    // Compares pointers, so it proves that the same index is handed out again, not merely one with
    // equal content.
    EXPECT_EQ(workspace.index(), scanned) << "the look-up uses the scan that ran on the queue";
}

TEST(DesktopWorkspace, OpensTheApplicationWithItsCommandAsAnArgumentVector) {
    WorkspaceHarness harness;
    // The quoted words stay one argument, and %U leaves nothing because no files are passed.
    harness.install("good", "Exec=editor --new-window \"two words\" %U\n");
    harness.install("absolute", "Exec=" + (harness.bin() / "helper").string() + " -x\n");
    // Without a TryExec line the entry is still found although its program does not exist; the
    // failure shows only on opening.
    harness.install("gone-program", "Exec=vanished\n");

    std::vector<std::expected<void, std::string>> results;
    const auto record = [&](std::expected<void, std::string> result) { results.push_back(result); };
    harness.workspace().openApplication(*harness.workspace().urlForApplication("good"), record);
    harness.workspace().openApplication(*harness.workspace().urlForApplication("absolute"), record);
    harness.workspace().openApplication(*harness.workspace().urlForApplication("gone-program"), record);
    // A path with no entry behind it must report an error through the callback too, rather than
    // stay silent.
    harness.workspace().openApplication(harness.apps() / "not-there.desktop", record);

    // A bare program name is resolved on the search path and an absolute one is used as it stands.
    // The two failed calls start nothing.
    EXPECT_EQ(harness.launcher->starts(), (std::vector<Start>{{harness.bin() / "editor", {"--new-window", "two words"}},
                                                              {harness.bin() / "helper", {"-x"}}}));
    // The scheduler has not been run, so each result was delivered without waiting for it.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    // The message names the program as Exec spells it, followed by the reason.
    EXPECT_EQ(results[2].error(), "vanished: No such file or directory");
    EXPECT_FALSE(results[3]);

    // An error from the launcher itself is passed on unchanged.
    harness.launcher->startError = "Permission denied";
    harness.workspace().openApplication(*harness.workspace().urlForApplication("good"), record);
    EXPECT_EQ(results.back().error(), "Permission denied");
}

TEST(DesktopWorkspace, AnOpenWindowIsActivatedInsteadOfStartingTheProgramAgain) {
    WorkspaceHarness harness;
    // The identifier has a dash because the entry is installed in the subfolder kde.
    auto windows = std::make_shared<OpenWindows>(std::set<std::string>{"kde-editor"});
    // Set before the first use of the workspace, which takes its options then; the terminal below
    // has to be set in time as well.
    harness.windows = windows;
    harness.install("kde/editor", "Exec=editor\n");
    harness.install("helper", "Exec=helper\n");
    harness.install("console", "Exec=helper\nTerminal=true\n");
    harness.terminal = "editor";

    std::vector<bool> succeeded;
    const auto record = [&](std::expected<void, std::string> result) { succeeded.push_back(result.has_value()); };
    harness.workspace().openApplication(*harness.workspace().urlForApplication("kde-editor"), record);
    harness.workspace().openApplication(*harness.workspace().urlForApplication("helper"), record);
    harness.workspace().openApplication(*harness.workspace().urlForApplication("console"), record);
    EXPECT_EQ(succeeded, (std::vector<bool>{true, true, true}));
    // The open one is only activated; one that runs in a terminal has no window of its own to ask for.
    EXPECT_EQ(windows->asked, (std::vector<std::string>{"kde-editor", "helper"}));
    // The helper was asked for, had no window and was started. For the console entry the terminal
    // is started instead, with -e and the full path of the real program.
    EXPECT_EQ(harness.launcher->starts(),
              (std::vector<Start>{{harness.bin() / "helper", {}},
                                  {harness.bin() / "editor", {"-e", (harness.bin() / "helper").string()}}}));
}

TEST(DesktopWorkspace, AnEntryThatRunsInATerminalStartsInTheUsersTerminalOrSaysThereIsNone) {
    struct Case {
        const char* name;
        std::string terminal;               // $TERMINAL
        std::vector<std::string> installed; // programs on the search path
        std::optional<std::string> program; // what is started
        bool fails;
    };
    // The search path is the scratch folder, so only the programs listed in a row exist there,
    // next to those of the harness. /ABS/ marks a path that is filled in once the folder is known.
    const Case cases[] = {
        {"the user's terminal first", "my-term", {"my-term", "x-terminal-emulator"}, "my-term", false},
        {"the user's terminal by its path", "/ABS/my-term", {"my-term"}, "my-term", false},
        {"a missing one gives way to the system's", "gone-term", {"x-terminal-emulator"}, "x-terminal-emulator", false},
        {"the system's without a choice", "", {"x-terminal-emulator"}, "x-terminal-emulator", false},
        {"none at all", "gone-term", {}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // A new harness for each row, so that neither installed programs nor recorded starts carry
        // over.
        WorkspaceHarness harness;
        for (const auto& program : c.installed) harness.scratch.write("bin/" + program, "#!/bin/sh\n", true);
        harness.terminal = c.terminal;
        // Drops the five characters of /ABS/ and puts the rest below the scratch folder:
        // /ABS/my-term becomes my-term in its bin folder.
        if (harness.terminal.starts_with("/ABS/")) harness.terminal = (harness.bin() / c.terminal.substr(5)).string();
        harness.install("top", "Exec=helper --tree \"two words\"\nTerminal=true\n");
        // The outer optional tells a callback that was not called from one that reported a
        // failure.
        std::optional<std::expected<void, std::string>> result;
        harness.workspace().openApplication(*harness.workspace().urlForApplication("top"),
                                            [&](std::expected<void, std::string> r) { result = r; });
        ASSERT_TRUE(result) << c.name;
        if (c.fails) {
            ASSERT_FALSE(*result) << c.name;
            EXPECT_EQ(result->error(), DesktopWorkspace::noTerminal) << c.name;
            EXPECT_TRUE(harness.launcher->starts().empty()) << c.name;
            // A failing row has no program, so the comparison below must not be reached: it
            // dereferences that value.
            continue;
        }
        EXPECT_TRUE(*result) << c.name;
        // The program and its arguments follow -e as separate arguments, so "two words" needs no
        // quoting for the terminal.
        EXPECT_EQ(harness.launcher->starts(),
                  (std::vector<Start>{{harness.bin() / *c.program,
                                       {"-e", (harness.bin() / "helper").string(), "--tree", "two words"}}}))
            << c.name;
    }

    // The program itself missing is said as for any entry, before a terminal is looked for.
    WorkspaceHarness harness;
    // No terminal is set or installed here either, so the message shows which of the two problems
    // is reported.
    harness.install("gone", "Exec=vanished\nTerminal=true\n");
    std::optional<std::expected<void, std::string>> result;
    harness.workspace().openApplication(harness.apps() / "gone.desktop",
                                        [&](std::expected<void, std::string> r) { result = r; });
    ASSERT_TRUE(result && !*result);
    EXPECT_EQ(result->error(), "vanished: No such file or directory");
}

TEST(DesktopWorkspace, OpensFilesAndLinksThroughTheOpenerWithOneArgument) {
    WorkspaceHarness harness;
    std::vector<bool> opened;
    const auto record = [&](bool result) { opened.push_back(result); };
    // The space, the semicolon and the tilde have to arrive unchanged within one argument, with no
    // shell to act on them.
    harness.workspace().openFile("/home/u/My File; rm -rf ~.pdf", record);
    harness.workspace().openURL("https://example.com/a b?x=$(id)", record);
    // Refused, as the paths to open must be absolute.
    harness.workspace().openFile("relative/file", record);
    // Has no scheme and would reach the opener as an option instead of something to open.
    harness.workspace().openURL("--help", record);
    harness.scheduler.runUntilIdle();
    EXPECT_EQ(harness.launcher->starts(),
              (std::vector<Start>{{"/usr/bin/xdg-open", {"/home/u/My File; rm -rf ~.pdf"}},
                                  {"/usr/bin/xdg-open", {"https://example.com/a b?x=$(id)"}}}));
    // The two refusals answer first although they were asked last; the started openers report once
    // their exit status is in.
    EXPECT_EQ(opened, (std::vector<bool>{false, false, true, true}));

    // The opener's exit status tells whether it was opened.
    opened.clear();
    harness.launcher->exitStatus = 2;
    harness.workspace().openFile("/missing", record);
    // Set only after the first request, so the two fail differently: one opener runs and exits
    // with 2, the other cannot be started. Both come out as false.
    harness.launcher->startError = "No such file or directory";
    harness.workspace().openURL("https://example.com", record);
    harness.scheduler.runUntilIdle();
    EXPECT_EQ(opened, (std::vector<bool>{false, false}));
}

TEST(DesktopWorkspace, IconComesFromTheEntrysIconValue) {
    WorkspaceHarness harness;
    harness.install("themed", "Exec=editor\nIcon=accessories-text-editor\n");
    harness.install("iconless", "Exec=editor\n");
    const auto themed = harness.workspace().icon(harness.apps() / "themed.desktop");
    ASSERT_TRUE(themed);
    // The cast holds because the harness's loader creates nothing but SimImage objects, each named
    // after the icon value it was given.
    EXPECT_EQ(static_cast<SimImage&>(*themed).name(), "accessories-text-editor");
    // No Icon line and no such entry both give a null image rather than a default one.
    EXPECT_EQ(harness.workspace().icon(harness.apps() / "iconless.desktop"), nullptr);
    EXPECT_EQ(harness.workspace().icon(harness.apps() / "none.desktop"), nullptr);
}

TEST(SpawnedProgramLauncher, StartsWithoutAShellAndReportsTheExitStatus) {
    TemporaryFolder scratch;
    const fs::path out = scratch.path() / "arguments";
    // The tool writes each argument on a line of its own, then tries to read a line from its
    // input. It exits with 9 if there was one and with 3 at the end of input, so the status tells
    // what its input was.
    const fs::path tool = scratch.write(
        "tool", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.string() + "\"\nread line && exit 9\nexit 3\n", true);
    SpawnedProgramLauncher launcher;
    // Makes the test wait for the exit, so the output file is complete before it is read.
    std::promise<int> status;
    ASSERT_TRUE(launcher.start(tool, {"a b", "$(id)"}, [&](int code) { status.set_value(code); }));
    // Standard input is the null device: the read finds its end at once.
    EXPECT_EQ(status.get_future().get(), 3);
    std::ifstream written(out);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // $(id) arrives as plain text, which shows that no shell expanded it.
    EXPECT_EQ(text, "a b\n$(id)\n");

    // A program that cannot be started is reported by the return value, at once.
    const auto failed = launcher.start(scratch.path() / "missing", {}, nullptr);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "No such file or directory");
}

TEST(FileBookmarks, ResolvesTheItemItWasMadeFor) {
    TemporaryFolder scratch;
    const fs::path report = scratch.write("Report.pdf", "%PDF");
    const FileBookmarks bookmarks;
    const auto bookmark = bookmarks.create(report);
    ASSERT_TRUE(bookmark);
    // The second field says whether the bookmark is stale; the file is still the one it was made
    // for.
    EXPECT_EQ(bookmarks.resolve(*bookmark), (ResolvedBookmark{report, false}));

    // Replaced at its path: stale, and still the path. The old file stays alive under another
    // name while the new one is made, so the file system cannot hand its inode to the new one.
    fs::rename(report, scratch.path() / "Report old.pdf");
    // Same path but a different file, which only the identity kept in the bookmark can tell apart.
    scratch.write("Report.pdf", "%PDF again");
    EXPECT_EQ(bookmarks.resolve(*bookmark), (ResolvedBookmark{report, true}));

    fs::remove(report);
    // With nothing left at the path there is no stale result to give, so the error names the path.
    EXPECT_EQ(bookmarks.resolve(*bookmark).error(), report.string() + ": No such file or directory");

    EXPECT_FALSE(bookmarks.create("relative/path"));
    // A bookmark records which file it means, so the file has to exist when it is made.
    EXPECT_FALSE(bookmarks.create(scratch.path() / "missing"));
    Bytes forged = *bookmarks.create(scratch.path());
    // Keeps the first 24 bytes of a real bookmark and appends a relative path, so the refusal has
    // to come from checking the content and not just the length.
    forged.resize(24);
    const std::string relative = "etc/passwd";
    forged.insert(forged.end(), relative.begin(), relative.end());
    EXPECT_EQ(bookmarks.resolve(forged).error(), "The bookmark data is not valid.");
    // Too short to be a bookmark; it must be refused without reading past the third byte.
    EXPECT_EQ(bookmarks.resolve(Bytes{1, 2, 3}).error(), "The bookmark data is not valid.");
}

} // namespace
} // namespace lorvo
