// SPDX-License-Identifier: MIT
#include "actions/ApplicationPicker.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimRunningApplications.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo {
namespace {

namespace fs = std::filesystem;
using Texts = ApplicationPickerTexts;

// The path is built from the identifier: app("org.example.Mail", "Mail") lies at
// /usr/share/applications/org.example.Mail.desktop. `id` is used twice and so is copied, not
// moved.
PickableApplication app(std::string id, std::string name) {
    return {id, std::move(name), "/usr/share/applications/" + id + ".desktop"};
}

// The catalogue as the picker sees it: each answer waits until the test gives it.
struct Sheet {
    explicit Sheet(ApplicationPicker::Applications cachedList = {}) : cached(std::move(cachedList)) {}

    // Builds the picker over callbacks that hold `this`, so a Sheet must stay where it is once
    // opened. `cached` and `running` are read through those callbacks: set `running` before load,
    // which takes the snapshot.
    ApplicationPicker& open() {
        picker.emplace(ApplicationPicker::Catalogue{
                           [this] { return cached; },
                           [this] {
                               ++snapshots;
                               return running;
                           },
                           [this](auto completion) { installed.push_back(std::move(completion)); },
                           [this](std::vector<fs::path> urls, auto completion) {
                               // The locations and the completion are kept in step: records[n]
                               // answers recordURLs[n].
                               recordURLs.push_back(std::move(urls));
                               records.push_back(std::move(completion));
                           },
                       },
                       ApplicationPicker::Host{
                           std::string(Texts::overrideSubtitle),
                           [this](const fs::path& url) { events.push_back("choose " + url.string()); },
                           [this] { events.push_back("dismiss"); },
                           [this](auto completion) { panels.push_back(std::move(completion)); },
                       });
        return *picker;
    }
    // The installed list, then the running records.
    void answer(ApplicationPicker::Applications installedList, ApplicationPicker::Applications runningList = {}) {
        // Needs a load before it, since back() on an empty list is undefined. The order matters:
        // the picker asks for the records, if at all, while it takes this answer, and a closed one
        // asks for none, which the test on `records` allows for.
        installed.back()(std::move(installedList));
        if (!records.empty()) records.back()(std::move(runningList));
    }
    // A section holds indexes into the picker's applications, not copies; they are turned into
    // names here so tests can compare them.
    std::vector<std::string> rows(const ApplicationPickerSection& section) const {
        std::vector<std::string> names;
        for (const std::size_t row : section.rows) names.push_back(picker->applications()[row].name);
        return names;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> shown() const {
        std::vector<std::pair<std::string, std::vector<std::string>>> sections;
        for (const auto& section : picker->sections()) sections.emplace_back(section.title, rows(section));
        return sections;
    }

    ApplicationPicker::Applications cached;
    RunningApplicationsSnapshot running;
    int snapshots = 0;
    std::vector<std::function<void(ApplicationPicker::Applications)>> installed;
    std::vector<std::vector<fs::path>> recordURLs;
    std::vector<std::function<void(ApplicationPicker::Applications)>> records;
    // One completion for each opened file panel; nullopt stands for a cancelled one.
    std::vector<std::function<void(std::optional<fs::path>)>> panels;
    // What the host was told, in order: keeping "choose" and "dismiss" in one list shows that
    // choosing comes first.
    std::vector<std::string> events;
    // Declared last, so it is destroyed before the lists its callbacks write to.
    std::optional<ApplicationPicker> picker;
};

// In name order; tests count on the places: 1 is Café Menu, 2 Calendar, 3 Mail.
const ApplicationPicker::Applications installedApps = {
    app("org.example.Atlas", "Atlas"), app("org.example.Cafe", "Café Menu"),    app("org.example.Calendar", "Calendar"),
    app("org.example.Mail", "Mail"),   app("org.example.Terminal", "Terminal"),
};

// Follows one load step by step: remembered list, installed list, running records. The picker
// counts as loading until the last of them is in.
TEST(ApplicationPicker, StartsFromTheLastScanShowsWhatRunsAtOnceAndMergesWhenLoaded) {
    Sheet sheet({app("org.example.Mail", "Mail"), app("org.example.Old", "Old")});
    // Identifiers that run, then the locations to read records from. Disk runs but is in no list
    // yet, so it cannot be shown before its record arrives.
    sheet.running = {{"org.example.Mail", "org.example.Disk"}, {"/media/disk/org.example.Disk.desktop"}};
    ApplicationPicker& picker = sheet.open();
    EXPECT_EQ(picker.subtitle(), "Give its keys a different job in this layer.");
    EXPECT_TRUE(picker.isLoading());
    EXPECT_FALSE(picker.searchFocused());

    picker.load();
    EXPECT_TRUE(picker.searchFocused());
    EXPECT_EQ(sheet.snapshots, 1);
    // "Running" out of the cached list, before the scan is done.
    using Shown = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(sheet.shown(), (Shown{{"Running", {"Mail"}}, {"Other apps", {"Old"}}}));
    ASSERT_EQ(sheet.installed.size(), 1u);
    EXPECT_TRUE(sheet.records.empty()) << "the running records are read after the installed list";

    // This answer makes the picker ask for Disk's record; loading goes on until that comes.
    sheet.installed.back()(installedApps);
    ASSERT_EQ(sheet.recordURLs.size(), 1u);
    EXPECT_EQ(sheet.recordURLs[0], (std::vector<fs::path>{"/media/disk/org.example.Disk.desktop"}));
    EXPECT_TRUE(picker.isLoading());
    PickableApplication disk{"org.example.Disk", "Disk Tool", "/media/disk/org.example.Disk.desktop"};
    // Merges everything: Old, remembered but no longer installed, drops out, and Disk Tool joins
    // Mail under "Running", sorted by name.
    sheet.records.back()({disk});
    EXPECT_FALSE(picker.isLoading());
    EXPECT_EQ(sheet.shown(), (Shown{{"Running", {"Disk Tool", "Mail"}},
                                    {"Other apps", {"Atlas", "Café Menu", "Calendar", "Terminal"}}}));
    // Once per appearance.
    picker.load();
    EXPECT_EQ(sheet.installed.size(), 1u);
}

TEST(ApplicationPicker, SectionsFollowTheSearchAndReturnPrefersARunningMatch) {
    struct Case {
        std::string search;
        std::vector<std::pair<std::string, std::vector<std::string>>> shown;
        std::vector<std::string> onReturn;
    };
    // The search ignores case and accents and is not trimmed. "a" is in all five names; " " finds
    // Café Menu by the space inside it; "mail " finds nothing, as no name has a space after mail.
    const Case cases[] = {
        // Terminal runs: it comes first on Return although Atlas sorts first.
        {"",
         {{"Running", {"Terminal"}}, {"Other apps", {"Atlas", "Café Menu", "Calendar", "Mail"}}},
         {"choose /usr/share/applications/org.example.Terminal.desktop", "dismiss"}},
        {"a",
         {{"Running", {"Terminal"}}, {"Other apps", {"Atlas", "Café Menu", "Calendar", "Mail"}}},
         {"choose /usr/share/applications/org.example.Terminal.desktop", "dismiss"}},
        // No running match: the other section is "Applications" and its first row is chosen.
        {"CAL",
         {{"Applications", {"Calendar"}}},
         {"choose /usr/share/applications/org.example.Calendar.desktop", "dismiss"}},
        {"cafe",
         {{"Applications", {"Café Menu"}}},
         {"choose /usr/share/applications/org.example.Cafe.desktop", "dismiss"}},
        {" ",
         {{"Applications", {"Café Menu"}}},
         {"choose /usr/share/applications/org.example.Cafe.desktop", "dismiss"}},
        {"mail ", {}, {}},
        // Only the name is searched, never the identifier.
        {"org.example", {}, {}},
    };
    // A new sheet each time, because a successful Return closes the picker.
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.running = {{"org.example.Terminal"}, {}};
        ApplicationPicker& picker = sheet.open();
        picker.load();
        sheet.answer(installedApps);
        picker.setSearch(c.search);
        EXPECT_EQ(sheet.shown(), c.shown) << '"' << c.search << '"';
        EXPECT_EQ(picker.showsClearButton(), !c.search.empty());
        EXPECT_EQ(picker.emptyState().has_value(), c.shown.empty());
        // Return chooses and closes when a row is shown; with none it gives false and the sheet
        // stays open.
        EXPECT_EQ(picker.chooseFirstMatch(), !c.onReturn.empty());
        EXPECT_EQ(sheet.events, c.onReturn) << '"' << c.search << '"';
        EXPECT_EQ(picker.isClosed(), !c.onReturn.empty());
    }
}

// The same empty list reads differently while loading and after; a search without a match gives
// the same words as an empty catalogue.
TEST(ApplicationPicker, TheEmptyStateSaysWhetherItIsStillLooking) {
    Sheet sheet;
    ApplicationPicker& picker = sheet.open();
    picker.load();
    EXPECT_EQ(picker.emptyState(), (ApplicationPickerEmptyState{"app.dashed", "Finding your apps…", std::nullopt}));
    EXPECT_TRUE(picker.sections().empty());
    // A catalogue that found nothing (nothing installed, or no folder readable).
    sheet.answer({});
    const ApplicationPickerEmptyState none{"magnifyingglass", "No apps found",
                                           "Try another name or choose an app below."};
    EXPECT_EQ(picker.emptyState(), none);
    EXPECT_FALSE(picker.chooseFirstMatch());
    EXPECT_TRUE(sheet.events.empty()) << "the sheet stays open";

    Sheet searched;
    searched.open().load();
    searched.answer(installedApps);
    searched.picker->setSearch("zebra");
    EXPECT_EQ(searched.picker->emptyState(), none);
    // With the search gone all rows return, so both the empty state and the clear button go.
    searched.picker->clearSearch();
    EXPECT_FALSE(searched.picker->emptyState());
    EXPECT_FALSE(searched.picker->showsClearButton());
}

TEST(ApplicationPicker, RowsAndTheFilePanelHandTheLocationToTheHostThenDismiss) {
    Sheet sheet;
    ApplicationPicker& picker = sheet.open();
    picker.load();
    sheet.answer(installedApps);
    EXPECT_EQ(ApplicationPicker::rowHelp(picker.applications()[3]), "Customize Mail");

    // A cancelled panel leaves the sheet as it was.
    picker.chooseFromFinder();
    ASSERT_EQ(sheet.panels.size(), 1u);
    sheet.panels[0](std::nullopt);
    EXPECT_TRUE(sheet.events.empty());
    EXPECT_FALSE(picker.isClosed());

    // Whatever entry is chosen goes to the host unchecked: the host decides.
    picker.chooseFromFinder();
    // A second panel has its own completion; a path ends as choose, then dismiss.
    sheet.panels[1](fs::path("/home/me/Downloads/app.lorvo.desktop"));
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"choose /home/me/Downloads/app.lorvo.desktop", "dismiss"}));

    Sheet rows;
    rows.open().load();
    rows.answer(installedApps);
    // The first choice closes the picker. The second choice and the close after it do nothing, so
    // one "choose" and one "dismiss" are told.
    rows.picker->choose(1);
    rows.picker->choose(2);
    rows.picker->close();
    EXPECT_EQ(rows.events,
              (std::vector<std::string>{"choose /usr/share/applications/org.example.Cafe.desktop", "dismiss"}));
}

TEST(ApplicationPicker, ClosingWhileLoadingDropsTheResult) {
    Sheet sheet({app("org.example.Mail", "Mail")});
    ApplicationPicker& picker = sheet.open();
    picker.load();
    picker.close();
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"dismiss"}));
    // The late answer reaches a closed picker: it asks for no records, keeps the remembered list
    // and stays marked as loading, as nothing ended the load.
    sheet.answer(installedApps);
    EXPECT_TRUE(sheet.records.empty());
    EXPECT_EQ(picker.applications(), (ApplicationPicker::Applications{app("org.example.Mail", "Mail")}));
    EXPECT_TRUE(picker.isLoading());
}

// Over the real catalogue: a sheet closed during the first scan leaves the
// scan to fill the catalogue, and the next sheet starts from it without
// scanning again within the minute.
TEST(ApplicationPicker, TheNextSheetStartsFromTheScanAnEarlierOneLeft) {
    testing::TemporaryFolder scratch;
    const fs::path folder = scratch.path() / "applications";
    scratch.write("applications/org.example.Mail.desktop", "[Desktop Entry]\nType=Application\nName=Mail\nExec=true\n");
    ManualScheduler scheduler;
    PickableApplication::Environment environment;
    environment.folders = {folder};
    environment.searchPath = "/usr/bin:/bin";
    auto running = std::make_shared<SimRunningApplications>();
    // The scan runs on a queue of the manual scheduler, so it makes no headway until the test
    // drains it.
    ApplicationCatalogue catalogue(scheduler, {environment, running, onQueue(scheduler.makeSerialQueue("scan"))});

    std::vector<std::string> events;
    auto host = [&] {
        return ApplicationPicker::Host{"", [&](const fs::path& url) { events.push_back(url.filename()); },
                                       [&] { events.push_back("dismiss"); }, nullptr};
    };
    ApplicationPicker first(ApplicationPicker::Catalogue::over(catalogue), host());
    first.load();
    // Closed before the scan has run. The scan still fills the catalogue, while the closed
    // picker's own list stays empty.
    first.close();
    scheduler.drainBackground();
    scheduler.runUntilIdle();
    EXPECT_TRUE(first.applications().empty());
    ASSERT_EQ(catalogue.cachedApplications().size(), 1u);

    // Added after the scan, so it tells a kept list from a new one: 59 seconds later the second
    // sheet must show one application, not two.
    scratch.write("applications/org.example.New.desktop", "[Desktop Entry]\nType=Application\nName=New\nExec=true\n");
    scheduler.advance(std::chrono::seconds(59));
    ApplicationPicker second(ApplicationPicker::Catalogue::over(catalogue), host());
    EXPECT_EQ(second.applications().size(), 1u);
    second.load();
    scheduler.drainBackground();
    scheduler.runUntilIdle();
    EXPECT_FALSE(second.isLoading());
    ASSERT_EQ(second.applications().size(), 1u) << "the cached list, not a new scan";
    EXPECT_TRUE(second.chooseFirstMatch());
    // The first "dismiss" is the closing of the first sheet; the second sheet then chooses and
    // dismisses.
    EXPECT_EQ(events, (std::vector<std::string>{"dismiss", "org.example.Mail.desktop", "dismiss"}));
}

} // namespace
} // namespace lorvo
