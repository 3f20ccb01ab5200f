// SPDX-License-Identifier: MIT
#include "app/UpdateController.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/SimUpdater.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Plays an updater's callbacks against UpdateController and checks the status, the last check
// date, the calls passed to the updater and the log. The fixture gives the controller a factory
// that builds a SimUpdater around the controller's own delegate when start needs one. Tests then
// call that delegate directly, so everything happens synchronously and in a chosen order. Several
// fixed dates tell the sources of a date apart: the log's clock, the controller's clock and the
// updater's own record.
const UpdaterError quietNoUpdate{std::string(UpdaterError::updaterDomain), UpdaterError::noUpdateCode, "No update"};
// A cycle that ends with this error or the one above is neither shown as failed nor logged. Both
// the domain and the code have to match for that.
const UpdaterError quietDismissed{std::string(UpdaterError::updaterDomain), UpdaterError::dismissedCode, "Dismissed"};

// The controller's callbacks capture the address of this object, so a fixture must not be copied
// or moved once built.
struct Fixture {
    // The constant date lets tests compare whole log entries.
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>([] { return Date{1}; });
    // Not owned: it points at the updater handed to the controller, is null until the factory
    // makes one and is replaced by each later one.
    SimUpdater* updater = nullptr;
    int factoryCalls = 0;
    // The controller's clock. It differs from the log's Date{1}, so the two cannot be mistaken for
    // each other.
    Date now{1000};
    // Set before the updater is made.
    std::optional<UpdaterError> startFailure;
    std::optional<Date> lastCheck;
    bool ignoresAutomaticChecks = false;
    // The host's factory gives nothing, as a host without an updater does.
    bool givesNoUpdater = false;
    std::unique_ptr<UpdateController> controller;
    int changes = 0;

    // The defaults give a usable feed and identifier; std::nullopt stands for a bundle that lacks
    // the entry.
    explicit Fixture(std::optional<std::string> feed = "https://updates.example.org/appcast.xml",
                     std::optional<std::string> identifier = "app.lorvo") {
        BundleInfo bundle;
        bundle.identifier = std::move(identifier);
        bundle.updateFeed = std::move(feed);
        controller = std::make_unique<UpdateController>(
            log, bundle,
            [this](UpdaterDelegate& delegate) {
                // Counted before the early return, so an attempt that yields no updater counts
                // too.
                ++factoryCalls;
                // A typed null rather than nullptr, because both returns of the lambda must have
                // the same type.
                if (givesNoUpdater) return std::unique_ptr<SimUpdater>();
                auto made = std::make_unique<SimUpdater>(delegate);
                // Read anew on each factory run, so resetting startFailure lets the next start
                // succeed.
                made->setStartFailure(startFailure);
                made->setLastUpdateCheckDate(lastCheck);
                made->setIgnoresAutomaticChecks(ignoresAutomaticChecks);
                updater = made.get();
                return made;
            },
            [this] { return now; });
        // Attached only after construction, so changes made by the constructor would not be
        // counted.
        controller->onChange = [this] { ++changes; };
    }
    UpdateStatus status() const { return controller->status(); }
};

TEST(UpdateController, FeedConfiguredOnlyForAnHttpsAddressWithAHost) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},
        {"", false},
        {"   \n\t ", false},
        {"updates.example.org/appcast.xml", false},
        {"http://updates.example.org/appcast.xml", false},
        {"file:///tmp/appcast.xml", false},
        {"https://", false},
        {"https:///appcast.xml", false},
        {"https://updates.example.org/app cast.xml", false},
        {"https://updates.example.org/appcast.xml", true},
        {"  HTTPS://updates.example.org/appcast.xml\n", true},
    };
    for (const auto& [feed, configured] : cases) {
        EXPECT_EQ(UpdateController::isFeedConfigured(feed), configured) << feed.value_or("<none>");
    }
}

TEST(UpdateController, WithoutAFeedNoUpdaterIsEverMade) {
    Fixture f(std::nullopt);
    // All three entry points are tried, and together they may leave only the single log entry
    // checked below, which comes from start.
    f.controller->start(true);
    f.controller->checkForUpdates();
    f.controller->setAutomaticChecks(true);
    EXPECT_EQ(f.factoryCalls, 0);
    EXPECT_FALSE(f.controller->hasUpdater());
    EXPECT_EQ(f.status(), UpdateStatus::idle());
    ASSERT_EQ(f.log->all().size(), 1u);
    EXPECT_EQ(f.log->all()[0], (LogEntry{Date{1}, "app.lorvo", "updates", LogLevel::info,
                                         "No update feed configured; updater not started"}));
}

TEST(UpdateController, StartsConfiguredAndChecksInTheBackgroundWhenAutomatic) {
    Fixture f;
    f.lastCheck = Date{500};
    f.controller->start(true);
    ASSERT_NE(f.updater, nullptr);
    // The settings must reach the updater before "start", and the background check comes last,
    // once it is running.
    EXPECT_EQ(f.updater->calls(),
              (std::vector<std::string>{"downloads=0", "checks=1", "profile=0", "start", "checkInBackground"}));
    EXPECT_EQ(f.status(), UpdateStatus::checking());
    // The date comes from the updater's own record, 500, not from the controller's clock, which
    // stands at 1000.
    EXPECT_EQ(f.controller->lastChecked(), Date{500});

    f.controller->start(true);
    EXPECT_EQ(f.factoryCalls, 1) << "a running updater is not started again";
}

TEST(UpdateController, AutomaticChecksOffOrRefusedLeaveTheStatusIdle) {
    for (const bool ignores : {false, true}) {
        Fixture f;
        f.ignoresAutomaticChecks = ignores;
        f.controller->start(ignores); // asked for automatic checks only when the updater refuses them
        EXPECT_EQ(f.status(), UpdateStatus::idle());
        // With "start" as the last call, no background check was requested in either case.
        EXPECT_EQ(f.updater->calls().back(), "start");
        EXPECT_EQ(f.controller->lastChecked(), std::nullopt);
    }
}

TEST(UpdateController, AFailedStartIsReportedAndALaterStartTriesAgain) {
    Fixture f;
    f.startFailure = UpdaterError{"feed", 3, "The feed could not be read."};
    f.controller->start(true);
    // The updater that failed is not kept; this is what lets the later start go to the factory
    // again.
    EXPECT_FALSE(f.controller->hasUpdater());
    EXPECT_EQ(f.status(), UpdateStatus::failed("The feed could not be read."));
    EXPECT_EQ(f.log->all().back().message, "Updater failed to start: The feed could not be read.");
    EXPECT_EQ(f.log->all().back().level, LogLevel::error);

    f.startFailure.reset();
    f.controller->start(false);
    EXPECT_EQ(f.factoryCalls, 2);
    EXPECT_TRUE(f.controller->hasUpdater());
}

TEST(UpdateController, AFactoryThatGivesNoUpdaterIsAFailedStart) {
    Fixture f;
    f.givesNoUpdater = true;
    // An empty result is handled like a failed start, with a fixed text in place of the updater's
    // message.
    f.controller->start(true);
    EXPECT_FALSE(f.controller->hasUpdater());
    EXPECT_EQ(f.status(), UpdateStatus::failed(std::string(UpdateController::noUpdaterText)));
    EXPECT_EQ(f.log->all().back().message, "Updater failed to start: " + std::string(UpdateController::noUpdaterText));
    // With no updater to pass them to, both calls must do nothing and leave the failed status
    // standing.
    f.controller->checkForUpdates();
    f.controller->setAutomaticChecks(false);
    EXPECT_EQ(f.status(), UpdateStatus::failed(std::string(UpdateController::noUpdaterText)));

    f.givesNoUpdater = false;
    f.controller->start(false);
    EXPECT_EQ(f.factoryCalls, 2) << "a later start tries again";
    EXPECT_TRUE(f.controller->hasUpdater());
}

TEST(UpdateController, ManualChecksSetCheckingOnlyOutsideASession) {
    Fixture f;
    f.controller->start(false);
    // While a session runs, its own callbacks decide the status, so a manual check is passed on
    // without setting it to checking.
    f.updater->setSessionInProgress(true);
    f.controller->checkForUpdates();
    EXPECT_EQ(f.status(), UpdateStatus::idle());
    EXPECT_EQ(f.updater->calls().back(), "checkForUpdates") << "still passed on";

    f.updater->setSessionInProgress(false);
    f.controller->checkForUpdates();
    EXPECT_EQ(f.status(), UpdateStatus::checking());

    f.controller->setAutomaticChecks(true);
    EXPECT_EQ(f.updater->calls().back(), "checks=1");
    EXPECT_TRUE(f.updater->automaticallyChecksForUpdates());
}

TEST(UpdateController, EachCallbackPathEndsInItsStatus) {
    struct Case {
        const char* name;
        // The callbacks of one cycle, played on the updater's delegate.
        std::function<void(UpdaterDelegate&)> play;
        // The status after the played callbacks but before the cycle is reported as finished.
        UpdateStatus beforeFinish;
        std::optional<UpdaterError> finishError;
        UpdateStatus after;
        std::optional<std::string> logged;
    };
    const UpdaterError broken{"NSURLErrorDomain", -1009, "The Internet connection appears to be offline."};
    // Tracing "found": the callback sets available 1.2, and finishing without an error returns to
    // idle. An up-to-date status, by contrast, survives the finish. The last case uses a quiet
    // code under a foreign domain and must fail, which shows that the code alone does not make an
    // error quiet.
    const Case cases[] = {
        {"no update", [](UpdaterDelegate& d) { d.updaterDidNotFindUpdate(quietNoUpdate); }, UpdateStatus::upToDate(),
         quietNoUpdate, UpdateStatus::upToDate(), std::nullopt},
        {"found", [](UpdaterDelegate& d) { d.updaterDidFindValidUpdate("1.2"); }, UpdateStatus::available("1.2"),
         std::nullopt, UpdateStatus::idle(), std::nullopt},
        {"dismissed", [](UpdaterDelegate& d) { d.updaterDidFindValidUpdate("1.2"); }, UpdateStatus::available("1.2"),
         quietDismissed, UpdateStatus::idle(), std::nullopt},
        {"failed", [](UpdaterDelegate&) {}, UpdateStatus::checking(), broken,
         UpdateStatus::failed("The Internet connection appears to be offline."),
         "Update failed: The Internet connection appears to be offline."},
        {"other domain, quiet code", [](UpdaterDelegate&) {}, UpdateStatus::checking(),
         UpdaterError{"elsewhere", UpdaterError::noUpdateCode, "Other"}, UpdateStatus::failed("Other"),
         "Update failed: Other"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Starting with automatic checks puts the status at checking, the state that the cases
        // without a callback expect.
        f.controller->start(true);
        // Moves the clock on from 1000, so a date stamped by a callback can be told from an
        // earlier one.
        f.now = Date{2000};
        c.play(f.updater->delegate());
        EXPECT_EQ(f.status(), c.beforeFinish) << c.name;
        // Where no callback was played the status is still checking and no date has been stamped,
        // so there is nothing to compare.
        if (f.status().kind() != UpdateStatus::Case::checking) {
            EXPECT_EQ(f.controller->lastChecked(), Date{2000}) << c.name;
        }
        // One later than the clock: after the finish the updater's own date, 2001, must have
        // replaced the 2000 stamped by the callback.
        f.updater->setLastUpdateCheckDate(Date{2001});
        // start may have logged already, so only entries added by the finish are counted.
        const std::size_t before = f.log->all().size();
        f.updater->delegate().updaterDidFinishUpdateCycle(c.finishError);
        EXPECT_EQ(f.status(), c.after) << c.name;
        EXPECT_EQ(f.controller->lastChecked(), Date{2001}) << c.name;
        const auto entries = f.log->all();
        if (c.logged) {
            // Stops the whole test, not just this case, because the checks below read the last
            // entry.
            ASSERT_EQ(entries.size(), before + 1) << c.name;
            EXPECT_EQ(entries.back().message, *c.logged);
            EXPECT_EQ(entries.back().level, LogLevel::error);
        } else {
            EXPECT_EQ(entries.size(), before) << c.name;
        }
    }
}

TEST(UpdateController, LogsFailuresUnderTheBundleIdentifier) {
    Fixture f("https://updates.example.org/a.xml", "org.example.lorvo");
    f.controller->start(true);
    f.updater->delegate().updaterDidFinishUpdateCycle(UpdaterError{"net", 1, "Down"});
    const auto entries = f.log->all();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(),
              (LogEntry{Date{1}, "org.example.lorvo", "updates", LogLevel::error, "Update failed: Down"}));

    // Without a bundle identifier the log falls back to "app.lorvo" as its subsystem.
    Fixture bare("https://updates.example.org/a.xml", std::nullopt);
    bare.controller->start(false);
    bare.updater->delegate().updaterDidFinishUpdateCycle(UpdaterError{"net", 1, "Down"});
    EXPECT_EQ(bare.log->all().back().subsystem, "app.lorvo");
}

TEST(UpdateController, PublishesOnlyRealChanges) {
    Fixture f;
    f.controller->start(false);
    // Taken after start, so any changes it published are left out of the count.
    const int before = f.changes;
    f.updater->delegate().updaterDidFinishUpdateCycle(std::nullopt);
    EXPECT_EQ(f.changes, before) << "idle to idle with no check date is no change";
    f.updater->delegate().updaterDidNotFindUpdate(quietNoUpdate);
    // The status goes from idle to up to date and the last check date from none to 1000, yet
    // onChange runs only once for both.
    EXPECT_EQ(f.changes, before + 1);
}

} // namespace
} // namespace lorvo
