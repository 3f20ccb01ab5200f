// SPDX-License-Identifier: MIT
#include "platform/linux/ShortcutsFolder.h"

#include "app/MacActionRunner.h"
#include "platform/linux/SpawnedChildProcess.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace lorvo::shortcuts {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lorvo::testing::TemporaryFolder;

// Checks a folder of executable files that serves as a list of Shortcuts, from the folder itself
// up to the running tool. ShortcutsFolder gives each file an identifier that lasts between
// listings, runShortcutsCommand turns arguments into a status, texts and possibly a program to
// run, and MacActionRunner starts the built tool as a child process. Identifiers tie the layers
// together: a listing hands them out, and find() or a run takes them back. Each test works in a
// scratch folder of its own, and the last one also points XDG_CONFIG_HOME there.
std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Keeps the order of the list, so comparisons with the result check the sorting too.
std::vector<std::string> names(const std::vector<Shortcut>& shortcuts) {
    std::vector<std::string> all;
    for (const auto& shortcut : shortcuts) all.push_back(shortcut.name);
    return all;
}

TEST(ShortcutsFolder, TheExecutableFilesAreTheShortcutsEachWithAStableIdentifier) {
    TemporaryFolder scratch;
    const fs::path folder = scratch.path() / "shortcuts";
    scratch.write("shortcuts/Focus", "#!/bin/sh\n", true);
    scratch.write("shortcuts/Backup (nightly)", "#!/bin/sh\n", true);
    scratch.write("shortcuts/notes.txt", "not a program");
    scratch.write("shortcuts/.hidden", "#!/bin/sh\n", true);
    // The list command prints one name to a line, and a name with a line break in it would not fit
    // that form.
    scratch.write("shortcuts/Line\nbreak", "#!/bin/sh\n", true);
    scratch.write("shortcuts/folder/inside", "#!/bin/sh\n", true);
    const fs::path elsewhere = scratch.write("elsewhere/tool", "#!/bin/sh\n", true);
    fs::create_symlink(elsewhere, folder / "Linked");
    // Directories usually carry the executable bit too, so the bit alone does not make a Shortcut.
    // A link counts by what it leads to but is listed by its own name: "Linked", not "tool".
    fs::create_symlink(scratch.path() / "elsewhere", folder / "Folder link");

    const ShortcutsFolder shortcuts(folder);
    const auto first = shortcuts.list();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(names(*first), (std::vector<std::string>{"Backup (nightly)", "Focus", "Linked"}));

    // Listed again, by another run of the tool: the same identifiers.
    const auto second = ShortcutsFolder(folder).list();
    ASSERT_TRUE(second);
    // The second list came from a new object, so the identifiers must have been kept outside the
    // first one's memory.
    EXPECT_EQ(*second, *first);

    // A new Shortcut gets a new identifier; the others keep theirs; a removed one is forgotten.
    scratch.write("shortcuts/Archive", "#!/bin/sh\n", true);
    fs::remove(folder / "Focus");
    const auto third = shortcuts.list();
    ASSERT_TRUE(third);
    EXPECT_EQ(names(*third), (std::vector<std::string>{"Archive", "Backup (nightly)", "Linked"}));
    // "Archive" sorts first and moves the others along: "Backup (nightly)" was entry 0 and is now
    // entry 1, with its identifier unchanged.
    EXPECT_EQ((*third)[1], (*first)[0]);
    EXPECT_EQ(shortcuts.find((*first)[1].id.uuidString()), std::nullopt) << "Focus is gone";
    scratch.write("shortcuts/Focus", "#!/bin/sh\n", true);
    const auto fourth = shortcuts.list();
    // The list is now Archive, Backup (nightly), Focus, Linked, so entry 2 is Focus. The listing
    // in between saw the folder without it, which is why the old identifier does not return.
    EXPECT_NE((*fourth)[2].id, (*first)[1].id) << "Focus came back as a new Shortcut";

    // Found by identifier in either letter case; never outside the folder.
    std::string lower = (*first)[0].id.uuidString();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(shortcuts.find(lower), (*first)[0]);
    EXPECT_EQ(shortcuts.find("not an identifier"), std::nullopt);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(ShortcutsFolder(scratch.path() / "missing").list(), std::vector<Shortcut>{});
}

TEST(ShortcutsFolder, AnIndexEntryNeverNamesAFileOutsideTheFolder) {
    TemporaryFolder scratch;
    // Both targets exist and are executable, so a missing file cannot be the reason that the
    // lookups below find nothing.
    scratch.write("secret", "#!/bin/sh\n", true);
    scratch.write("shortcuts/sub/secret", "#!/bin/sh\n", true);
    // Each index line is an identifier, a space and a name. The three names try a path to the
    // parent folder, a path into a subfolder, and the parent folder itself.
    const std::string forged = "2F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B ../secret\n"
                               "3F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B sub/secret\n"
                               "4F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B ..\n";
    scratch.write("shortcuts/.identifiers", forged);
    const ShortcutsFolder shortcuts(scratch.path() / "shortcuts");
    EXPECT_EQ(shortcuts.find("2F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B"), std::nullopt);
    EXPECT_EQ(shortcuts.find("3F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B"), std::nullopt);
    EXPECT_EQ(shortcuts.find("4F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B"), std::nullopt);
}

TEST(ShortcutsCommand, SpeaksTheCommandLineOfTheShortcutsTool) {
    TemporaryFolder scratch;
    scratch.write("shortcuts/Focus", "#!/bin/sh\n", true);
    const ShortcutsFolder folder(scratch.path() / "shortcuts");
    // Listing first is what gives Focus its identifier. The string also has to outlive the table
    // below, whose arguments are views into it.
    const std::string id = folder.list()->front().id.uuidString();

    // `runs` says whether the command hands back a program for its caller to start; the command
    // itself only reports which one.
    struct Case {
        std::vector<std::string_view> arguments;
        int status;
        std::string output;
        bool runs;
    };
    // Status 0 is success, 1 is a well-formed identifier that no Shortcut has, and 64 is a command
    // line that is not understood, an empty one included.
    const Case cases[] = {
        {{"list", "--show-identifiers"}, 0, "Focus (" + id + ")\n", false},
        {{"list"}, 0, "Focus\n", false},
        {{"run", id}, 0, "", true},
        {{"run", "00000000-0000-4000-8000-000000000000"}, 1, "", false},
        {{"run"}, 64, "", false},
        {{"list", "--other"}, 64, "", false},
        {{}, 64, "", false},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string err;
        std::optional<fs::path> program;
        EXPECT_EQ(runShortcutsCommand(c.arguments, folder, out, err, program), c.status);
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(program.has_value(), c.runs);
        // An error text appears exactly when the status is not 0.
        EXPECT_EQ(err.empty(), c.status == 0);
    }
}

// The built tool, found and run by the action runner as the built Lorvo finds
// and runs it: the list, a run that replaces the tool with the Shortcut, and an
// unknown identifier.
TEST(ShortcutsTool, ListsAndRunsTheUsersShortcutsEndToEnd) {
    // Beside the executable, in the build tree as where it is installed.
    const std::string tool = MacActionRunner::defaultShortcutsToolPath(fs::path(LORVO_EXECUTABLE));
    std::error_code error;
    // Compares the files themselves, so different spellings of one path still match. With the
    // error code, a missing file gives false and no exception.
    ASSERT_TRUE(fs::equivalent(tool, LORVO_SHORTCUTS_TOOL, error)) << tool << " is not the built tool";
    TemporaryFolder scratch;
    const fs::path ran = scratch.path() / "ran";
    // The script writes its argument count and its own path, so the marker file shows both that it
    // ran and how it was called.
    scratch.write("config/app.lorvo/shortcuts/Write marker", "#!/bin/sh\necho \"$# $0\" > '" + ran.string() + "'\n",
                  true);
    // Together with "app 2" this tests the order: letter case is ignored and numbers count as
    // numbers. Plain byte order would put "App 10" first and "app 2" last.
    scratch.write("config/app.lorvo/shortcuts/App 10", "#!/bin/sh\n", true);
    scratch.write("config/app.lorvo/shortcuts/app 2", "#!/bin/sh\n", true);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards `saved` only
    // tells whether the variable was set at all, which an empty copy could not.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (scratch.path() / "config").c_str(), 1);

    ManualScheduler scheduler;
    MacActionRunner runner(
        scheduler,
        MacActionRunner::Dependencies{std::make_shared<RecordingWorkspace>(), std::make_shared<EncodedBookmarks>(),
                                      tool, [] { return std::make_unique<SpawnedChildProcess>(); }, detachedThreads()});
    // The child process ends in its own time, so this alternates between running the scheduler and
    // sleeping for 2 ms, for up to 10 seconds. Running out of time is not reported here; the check
    // after each call has to notice it.
    const auto settle = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scheduler.runUntilIdle();
            std::this_thread::sleep_for(2ms);
        }
    };

    // Two layers: the optional says whether an answer has come, and the result inside it whether
    // that answer is a list or an error.
    std::optional<MacActionRunner::ShortcutListResult> listed;
    runner.shortcuts(true, {}, [&](auto result) { listed = std::move(result); });
    settle([&] { return listed.has_value(); });
    ASSERT_TRUE(listed && *listed) << (listed ? listed->error().description : "no answer");
    std::vector<std::string> listedNames;
    for (const auto& shortcut : **listed) listedNames.push_back(shortcut.name);
    EXPECT_EQ(listedNames, (std::vector<std::string>{"app 2", "App 10", "Write marker"}));

    std::vector<std::string> failures;
    runner.onFailure = [&](const std::string& failure) { failures.push_back(failure); };
    const NamedActionTarget marker = (**listed)[2];
    runner.run(MacAction::shortcut(marker));
    // Lets the run begin before waiting. settle() tests its condition first, and a count of 0
    // could otherwise mean that nothing had started yet.
    scheduler.runUntilIdle();
    settle([&] { return runner.runningCount() == 0; });
    EXPECT_TRUE(failures.empty());
    // Run as the file itself, without arguments.
    EXPECT_EQ(readFile(ran), "0 " + (scratch.path() / "config/app.lorvo/shortcuts/Write marker").string() + "\n");

    // Well-formed but unknown, so the tool itself has to refuse it. The message can still say
    // "Gone" because the name travels with the target.
    runner.run(MacAction::shortcut(NamedActionTarget{std::nullopt, "00000000-0000-4000-8000-000000000000", "Gone"}));
    scheduler.runUntilIdle();
    settle([&] { return runner.runningCount() == 0; });
    EXPECT_EQ(failures, (std::vector<std::string>{"Run Gone: The Shortcut could not complete the request. Open "
                                                  "Lorvo's Shortcuts folder to check its permissions or choose a "
                                                  "replacement."}));

    if (saved) {
        ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace lorvo::shortcuts
