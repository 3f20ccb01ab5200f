// SPDX-License-Identifier: MIT
#include "app/ApplicationCatalogue.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimRunningApplications.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TemporaryFolder;

// Checks how desktop entries become a list of applications to pick from, and how the catalogue
// caches that list and loads it in the background. The entries are real files in a scratch folder,
// described by an environment of folders, desktops, locale and program path, so parsing and
// scanning run on actual input. The PickableApplication tests cover acceptance, naming,
// identifiers, merging and sorting. The ApplicationCatalogue tests add a manual scheduler, where a
// result arrives only once the test has run the background queue and the main loop.
std::string entry(const std::string& body) { return "[Desktop Entry]\nType=Application\n" + body; }

// Two applications folders, the user's before the system's, and a folder of
// programs standing for $PATH; the session runs GNOME in German.
struct Folders {
    Folders() {
        // The one program on the search path: TryExec=present finds it, while TryExec=absent finds
        // nothing.
        scratch.write("bin/present", "#!/bin/sh\n", true);
        // The order matters: for an identifier found in both folders, the scan takes the entry
        // from the earlier one.
        environment.folders = {user(), system()};
        environment.currentDesktops = {"ubuntu", "GNOME"};
        // The encoding suffix plays no part in choosing a name: this locale matches Name[de_DE] as
        // well as Name[de].
        environment.locale = "de_DE.UTF-8";
        environment.searchPath = (scratch.path() / "bin").string();
    }
    fs::path user() const { return scratch.path() / "user/applications"; }
    fs::path system() const { return scratch.path() / "system/applications"; }
    fs::path install(const fs::path& folder, const std::string& file, const std::string& body) const {
        return scratch.write(folder / file, entry(body));
    }

    TemporaryFolder scratch;
    PickableApplication::Environment environment;
};

// Keeps the order of the list, so comparing names checks the sorting as well as the contents.
std::vector<std::string> names(const std::vector<PickableApplication>& applications) {
    std::vector<std::string> all;
    for (const auto& application : applications) all.push_back(application.name);
    return all;
}

TEST(PickableApplication, IsTruthyTakesOneTrueAndYesInAnyCase) {
    struct Case {
        std::optional<std::string_view> value;
        bool truthy;
    };
    const Case cases[] = {
        {"1", true},  {"true", true},   {"True", true},    {"TRUE", true},        {"yes", true},   {"YES", true},
        {"0", false}, {"false", false}, {"no", false},     {"on", false},         {" yes", false}, {"yes ", false},
        {"", false},  {"2", false},     {"truely", false}, {std::nullopt, false},
    };
    // The whole value has to match, without trimming, so " yes" and "yes " are false. A missing
    // value is false too and appears as "-" when a case fails.
    for (const Case& c : cases) EXPECT_EQ(PickableApplication::isTruthy(c.value), c.truthy) << c.value.value_or("-");
}

TEST(PickableApplication, RefusesWhatALauncherWouldNotShow) {
    Folders folders;
    struct Case {
        const char* file;
        std::string body;
        bool accepted;
    };
    // Every body gets Type=Application from entry(), so each case turns on the keys it adds.
    // Hidden=YES refuses even beside NoDisplay=false, and one matching desktop in a list is
    // enough, as in KDE;GNOME. The application's own entries are matched by file name with case
    // respected: app.lorvo and app.lorvo.dev are refused, App.Lorvo is accepted.
    const Case cases[] = {
        {"plain.desktop", "Name=Plain\nExec=present\n", true},
        {"agent.desktop", "Name=Agent\nExec=present\nNoDisplay=true\n", false},
        {"agent-no.desktop", "Name=Agent\nExec=present\nNoDisplay=false\n", true},
        {"background.desktop", "Name=Background\nExec=present\nHidden=YES\nNoDisplay=false\n", false},
        {"kde-only.desktop", "Name=K\nExec=present\nOnlyShowIn=KDE;XFCE;\n", false},
        {"gnome-only.desktop", "Name=G\nExec=present\nOnlyShowIn=KDE;GNOME;\n", true},
        {"not-gnome.desktop", "Name=N\nExec=present\nNotShowIn=GNOME;\n", false},
        {"not-kde.desktop", "Name=N\nExec=present\nNotShowIn=KDE;\n", true},
        {"tryexec-missing.desktop", "Name=T\nExec=present\nTryExec=absent\n", false},
        {"tryexec-present.desktop", "Name=T\nExec=present\nTryExec=present\n", true},
        {"no-exec.desktop", "Name=E\n", false},
        {"unbalanced.desktop", "Name=E\nExec=\"present\n", false},
        {"app.lorvo.desktop", "Name=Lorvo\nExec=present\n", false},
        {"app.lorvo.dev.desktop", "Name=Lorvo\nExec=present\n", false},
        {"App.Lorvo.desktop", "Name=Not ours\nExec=present\n", true},
    };
    for (const Case& c : cases) {
        // The files stay in the folder after the loop, and the checks at the end of the test read
        // two of them again under another environment.
        const fs::path url = folders.install(folders.system(), c.file, c.body);
        EXPECT_EQ(PickableApplication::make(url, folders.environment).has_value(), c.accepted) << c.file;
    }
    // Written without entry(), which would have made it an application; this one is a link.
    const fs::path link =
        folders.scratch.write("system/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=x\n");
    EXPECT_FALSE(PickableApplication::make(link, folders.environment));
    const fs::path malformed = folders.scratch.write("system/applications/malformed.desktop", "no entry at all");
    EXPECT_FALSE(PickableApplication::make(malformed, folders.environment));
    // A file that does not exist gives an empty result, like a refused one.
    EXPECT_FALSE(PickableApplication::make(folders.system() / "missing.desktop", folders.environment));

    // With no desktop known, an entry for certain desktops only is not shown.
    folders.environment.currentDesktops.clear();
    EXPECT_FALSE(PickableApplication::make(folders.system() / "gnome-only.desktop", folders.environment));
    // An empty desktop list matches nothing, so OnlyShowIn can never be met and NotShowIn can
    // never exclude.
    EXPECT_TRUE(PickableApplication::make(folders.system() / "not-gnome.desktop", folders.environment));
}

TEST(PickableApplication, NamesComeFromTheLocaleThenNameThenTheFile) {
    Folders folders;
    struct Case {
        const char* file;
        std::string body;
        const char* name;
    };
    // The most exact translation wins, Name[de_DE] before Name[de] before Name, and one for
    // another language is ignored. An empty Name counts like a missing one, and the file name
    // without its ending takes its place. The file itself contains \s, which the desktop entry
    // format reads as a space; markup is kept as plain text.
    const Case cases[] = {
        {"localized.desktop", "Name=Files\nName[de]=Dateien\nExec=present\n", "Dateien"},
        {"country.desktop", "Name=Colour\nName[de]=Farbe\nName[de_DE]=Farbe (DE)\nExec=present\n", "Farbe (DE)"},
        {"other-locale.desktop", "Name=Mail\nName[fr]=Courrier\nExec=present\n", "Mail"},
        {"unnamed.desktop", "Exec=present\n", "unnamed"},
        // Kept with a name, so that the action it makes can be stored.
        {"empty-name.desktop", "Name=\nExec=present\n", "empty-name"},
        {"escaped.desktop", "Name=Two\\sWords <b>not bold</b>\nExec=present\n", "Two Words <b>not bold</b>"},
    };
    for (const Case& c : cases) {
        const auto application =
            PickableApplication::make(folders.install(folders.system(), c.file, c.body), folders.environment);
        // Ends the test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(application) << c.file;
        EXPECT_EQ(application->name, c.name) << c.file;
    }
}

TEST(PickableApplication, TheIdentifierIsTheDesktopFileIDBelowItsFolder) {
    Folders folders;
    // The identifier is the path below the applications folder without its ending, with each slash
    // turned into a dash: kde/konsole.desktop becomes kde-konsole.
    const fs::path nested = folders.install(folders.system(), "kde/konsole.desktop", "Name=Konsole\nExec=present\n");
    EXPECT_EQ(PickableApplication::make(nested, folders.environment),
              (PickableApplication{"kde-konsole", "Konsole", nested}));
    // Outside every applications folder there is no id: the file's name would
    // stand for whatever installed entry has it. A path that only seems to be
    // inside one, through "..", is outside.
    const fs::path outside =
        folders.scratch.write("elsewhere/org.example.Tool.desktop", entry("Name=Tool\nExec=present\n"));
    EXPECT_FALSE(PickableApplication::make(outside, folders.environment));
    // Read as text, the path begins with the system folder. The first ".." only undoes sub, and
    // the next two climb out of applications and system, so it ends in the elsewhere folder.
    // Comparing prefixes before resolving the dots would take it for an inside path.
    EXPECT_FALSE(PickableApplication::make(folders.system() / "sub/../../../elsewhere/org.example.Tool.desktop",
                                           folders.environment));
    const fs::path notDesktop = folders.scratch.write("elsewhere/tool.txt", entry("Name=Tool\nExec=present\n"));
    EXPECT_FALSE(PickableApplication::make(notDesktop, folders.environment));
}

TEST(PickableApplication, TheScanTakesTheFirstFolderOfEachIDAndKeepsTheHiddenAndLinkRules) {
    Folders folders;
    // Both folders have editor.desktop, so both files have the identifier editor, and only the
    // user's may be listed.
    folders.install(folders.user(), "editor.desktop", "Name=User editor\nExec=present\n");
    folders.install(folders.system(), "editor.desktop", "Name=System editor\nExec=present\n");
    // The user's copy decides, also when it hides the application.
    folders.install(folders.user(), "quiet.desktop", "Name=Quiet\nExec=present\nNoDisplay=true\n");
    folders.install(folders.system(), "quiet.desktop", "Name=Quiet system\nExec=present\n");
    folders.install(folders.user(), "deleted.desktop", "Name=Deleted\nExec=present\nHidden=true\n");
    folders.install(folders.system(), "deleted.desktop", "Name=Deleted system\nExec=present\n");
    folders.install(folders.system(), "Utilities/deep.desktop", "Name=Deep\nExec=present\n");
    // A regular file whose name starts with a dot is left out, although the link made below is
    // listed despite its dot. The ending is compared with case respected, so upper.DESKTOP is left
    // out as well.
    folders.install(folders.system(), ".hidden.desktop", "Name=Hidden file\nExec=present\n");
    folders.install(folders.system(), "upper.DESKTOP", "Name=Upper\nExec=present\n");
    const fs::path target = folders.scratch.write("elsewhere/target.desktop", entry("Name=Linked\nExec=present\n"));
    fs::create_symlink(target, folders.system() / ".linked.desktop");

    const auto applications = PickableApplication::scanInstalledApplications(folders.environment);
    // Seven identifiers are on disk. The user's copies hide quiet and deleted, the name rules drop
    // .hidden and upper, and the other three come back sorted by name.
    EXPECT_EQ(names(applications), (std::vector<std::string>{"Deep", "Linked", "User editor"}));
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_EQ(applications[0].id, "Utilities-deep");
    // A link is listed at its own path.
    EXPECT_EQ(applications[1].url, folders.system() / ".linked.desktop");
    EXPECT_EQ(applications[2].url, folders.user() / "editor.desktop");

    // A missing folder contributes nothing and is no failure.
    folders.environment.folders = {folders.scratch.path() / "none", folders.system()};
    // Without the user's folder nothing hides the system's copies any more: System editor, Quiet
    // system and Deleted system join Deep and Linked, which makes five.
    EXPECT_EQ(PickableApplication::scanInstalledApplications(folders.environment).size(), 5u);
}

TEST(PickableApplication, MergedListsEachApplicationOnceWithTheRunningLocation) {
    const PickableApplication mail{"org.example.Mail", "Mail", "/usr/share/applications/org.example.Mail.desktop"};
    // The same identifier as mail at another location: the two must become one row, not two.
    const PickableApplication runningMail{"org.example.Mail", "Mail", "/opt/mail/org.example.Mail.desktop"};
    const PickableApplication zed{"dev.zed.Zed", "Zed", "/usr/share/applications/dev.zed.Zed.desktop"};
    const PickableApplication fromElsewhere{"tool", "app 10", "/tmp/mounted/tool.desktop"};
    const PickableApplication two{"two", "App 2", "/usr/share/applications/two.desktop"};

    const auto merged = PickableApplication::merged({zed, mail}, {fromElsewhere, runningMail, two});
    // The running record replaces the installed one, so Mail appears with its /opt location. An
    // application known only from the running list is added. The result is sorted across both
    // lists, with App 2 before app 10.
    EXPECT_EQ(merged, (std::vector<PickableApplication>{two, fromElsewhere, runningMail, zed}));
}

TEST(PickableApplication, SortsByNameAsAFileManagerDoes) {
    std::vector<PickableApplication> applications{{"z", "Zed", ""},    {"b", "app 10", ""}, {"a", "App 2", ""},
                                                  {"c", "éclair", ""}, {"d", "Eclair", ""}, {"e", "eclair", ""}};
    PickableApplication::sortedByName(applications);
    const auto sorted = names(applications);
    // Digits compare as numbers, so 2 comes before 10, and case does not matter. Only the first
    // two places and the last are checked; the three spellings of eclair lie between them, and the
    // test leaves their order open.
    EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.begin() + 2),
              (std::vector<std::string>{"App 2", "app 10"}));
    EXPECT_EQ(sorted.back(), "Zed");
}

TEST(PickableApplication, RecordsOfRunningLocationsKeepTheRefusals) {
    Folders folders;
    const fs::path shown = folders.install(folders.system(), "shown.desktop", "Name=Shown\nExec=present\n");
    const fs::path agent =
        folders.install(folders.system(), "agent.desktop", "Name=Agent\nExec=present\nNoDisplay=1\n");
    const fs::path own = folders.install(folders.system(), "app.lorvo.desktop", "Name=Lorvo\nExec=present\n");
    // Running does not make an application pickable. The agent is refused because 1 counts as true
    // for NoDisplay, the own entry by its identifier, and the missing file is skipped without
    // spoiling the rest.
    EXPECT_EQ(PickableApplication::records({agent, shown, own, folders.system() / "gone.desktop"}, folders.environment),
              (std::vector<PickableApplication>{{"shown", "Shown", shown}}));
}

// The catalogue over a manual main loop whose background work runs when the test drains it.
struct CatalogueHarness {
    // The body runs after the catalogue has been built. The entry is still in time, because a scan
    // reads the folders only when the background queue is drained.
    CatalogueHarness() { folders.install(folders.system(), "first.desktop", "Name=First\nExec=present\n"); }
    std::optional<ApplicationCatalogue::Applications> installed() {
        std::optional<ApplicationCatalogue::Applications> result;
        // The callback writes to a local variable, so it has to run before this method returns.
        // Draining both queues below makes that happen.
        catalogue.installedApplications([&](ApplicationCatalogue::Applications found) { result = std::move(found); });
        // Background first, main loop second: running only the main loop delivers nothing, as a
        // later test shows. If no answer came, the result would be empty, and callers dereference
        // it.
        scheduler.drainBackground();
        scheduler.runUntilIdle();
        return result;
    }

    Folders folders;
    ManualScheduler scheduler;
    std::shared_ptr<SimRunningApplications> running = std::make_shared<SimRunningApplications>();
    // Declared last because it is built from the folders, the scheduler and the running
    // applications above.
    ApplicationCatalogue catalogue{scheduler,
                                   {folders.environment, running, onQueue(scheduler.makeSerialQueue("scan"))}};
};

TEST(ApplicationCatalogue, KeepsTheInstalledListForSixtySecondsAfterAScan) {
    CatalogueHarness harness;
    // Building the catalogue starts no scan; before the first request the cache is just empty.
    EXPECT_TRUE(harness.catalogue.cachedApplications().empty());
    EXPECT_EQ(names(*harness.installed()), (std::vector<std::string>{"First"}));

    harness.folders.install(harness.folders.system(), "second.desktop", "Name=Second\nExec=present\n");
    harness.scheduler.advance(59s + 999ms);
    // Fresh: answered at once, from memory.
    std::optional<ApplicationCatalogue::Applications> atOnce;
    harness.catalogue.installedApplications([&](auto found) { atOnce = std::move(found); });
    // Neither queue has run since the request, so an answer here must have come during the call
    // itself. Second is already on disk, and its absence shows that the list is the kept one.
    ASSERT_TRUE(atOnce);
    EXPECT_EQ(names(*atOnce), (std::vector<std::string>{"First"}));

    // This brings the age to exactly 60 s, which already counts as too old: 59.999 s is answered
    // from memory, 60 s scans again.
    harness.scheduler.advance(1ms);
    EXPECT_EQ(names(*harness.installed()), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(names(harness.catalogue.cachedApplications()), (std::vector<std::string>{"First", "Second"}));
}

TEST(ApplicationCatalogue, ScansAndReadsOffTheMainLoop) {
    CatalogueHarness harness;
    std::optional<ApplicationCatalogue::Applications> result;
    harness.catalogue.installedApplications([&](auto found) { result = std::move(found); });
    // Runs the main loop alone. A scan done there would have produced a result and would hold up
    // the interface in the real program.
    harness.scheduler.runUntilIdle();
    EXPECT_FALSE(result) << "nothing is read until the background work runs";

    harness.running->running = {{"first"}, {harness.folders.system() / "first.desktop"}};
    // The snapshot of identifiers and locations is available at once. Only turning the locations
    // into records needs files, so that part goes to the background.
    const auto snapshot = harness.catalogue.runningApplications();
    EXPECT_EQ(snapshot.identifiers, (std::set<std::string>{"first"}));
    std::optional<ApplicationCatalogue::Applications> records;
    harness.catalogue.records(snapshot.urls, [&](auto found) { records = std::move(found); });
    harness.scheduler.runUntilIdle();
    EXPECT_FALSE(records);
    // The scan from the start of the test is still queued and runs here too, so its result
    // variable has to be alive at this point.
    harness.scheduler.drainBackground();
    harness.scheduler.runUntilIdle();
    ASSERT_TRUE(records);
    EXPECT_EQ(names(*records), (std::vector<std::string>{"First"}));
}

} // namespace
} // namespace lorvo
