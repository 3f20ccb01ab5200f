// SPDX-License-Identifier: MIT
#include "ControllerHarness.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Strings = std::vector<std::string>;
// Drives the controller through a harness with simulated time, input access, key mapping and
// window server, and checks what it announces, logs and requests. Input access gates the event
// tap, the tap's start requests the Caps Lock mapping, and both feed the reported problem and
// active state. Tests set the conditions, start the controller and then move the clock, so exact
// milliseconds are part of what they expect. The timeline keeps every callback with its time,
// while calls() leaves out the stateChanged entries.
constexpr std::uint16_t h = 4, f18 = 79, capsLockKey = 57, leftArrow = 123;

const std::string grantedLine = "info: Input access granted; keyboards taken without a relaunch";
const std::string readyLine = "info: Caps Lock mapping is ready";
const std::string failingLine = "error: Caps Lock mapping is unavailable; retrying";

TEST(LorvoControllerSupervision, LaunchWithoutAccessWhileEnabledWaitsRetriesAndPicksUpTheGrant) {
    ControllerHarness machine;
    machine.setTrusted(false);
    LorvoController& controller = machine.start();
    // The frontmost application's update, then the end of the start.
    EXPECT_EQ(machine.timeline, (Strings{"0 stateChanged", "0 stateChanged"}));
    EXPECT_FALSE(controller.monitorHasTap());
    EXPECT_TRUE(controller.isTapRetryRunning());
    EXPECT_FALSE(controller.problem()) << "untrusted: the onboarding speaks, not the problem";

    // Stopping one millisecond short and then adding it pins the permission check to exactly 2 s
    // after the start.
    machine.wait(1999ms);
    EXPECT_EQ(machine.calls(), Strings{});
    machine.wait(1ms);
    EXPECT_EQ(machine.calls(), (Strings{"2000 permissionMissing"}));
    machine.wait(1500ms);
    machine.setTrusted(true); // at 3.5 s; the tick at 4.0 s starts the tap
    machine.wait(499ms);
    EXPECT_FALSE(controller.monitorHasTap());
    machine.wait(1ms);
    EXPECT_TRUE(controller.monitorHasTap());
    // The retry timer has done its work and must end with the first successful start, or it would
    // keep ticking beside a running tap.
    EXPECT_FALSE(controller.isTapRetryRunning());
    EXPECT_EQ(machine.calls(), (Strings{"2000 permissionMissing", "4000 permissionGranted"}));
    // The grant is announced after the permission callback.
    const auto granted = std::find(machine.timeline.begin(), machine.timeline.end(), "4000 permissionGranted");
    ASSERT_NE(granted, machine.timeline.end());
    // Guards the next line, which would read past the end if the grant were the last entry.
    ASSERT_NE(granted + 1, machine.timeline.end());
    EXPECT_EQ(*(granted + 1), "4000 stateChanged");
    // The tap's start requested the mapping before the grant was logged.
    EXPECT_EQ(machine.logged(), (Strings{grantedLine, readyLine}));
    EXPECT_TRUE(controller.isRemappingActive());
    // Ten more seconds show that neither the permission check nor the grant is reported a second
    // time.
    machine.wait(10s);
    EXPECT_EQ(machine.calls(), (Strings{"2000 permissionMissing", "4000 permissionGranted"}));
}

// The tap is retried every second while input access is missing; its failure
// is logged once, and again only after the tap has run in between.
TEST(LorvoControllerSupervision, TheTapRetryLogsItsFailureOncePerFailingPeriod) {
    ControllerHarness machine;
    machine.setTrusted(false);
    LorvoController& controller = machine.start();
    // Counts only errors in the tap category, so mapping and access messages don't disturb the
    // number.
    const auto failures = [&] {
        const auto entries = machine.log->all();
        return std::count_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
            return entry.category == "tap" && entry.level == LogLevel::error;
        });
    };
    // About ten retries fail in this time, yet they leave a single entry.
    machine.wait(10s);
    EXPECT_EQ(failures(), 1);
    machine.setTrusted(true);
    // One retry tick is enough to start the tap, and that success is what allows the next failure
    // to be logged.
    machine.wait(1s);
    ASSERT_TRUE(controller.monitorHasTap());
    machine.setTrusted(false);
    // Reports the loss directly instead of waiting for the poller to see it.
    controller.accessibilityChanged(false);
    machine.wait(10s);
    EXPECT_FALSE(controller.monitorHasTap());
    // One entry from each failing period, 1 + 1, although the second period also lasted for many
    // retries.
    EXPECT_EQ(failures(), 2);
}

TEST(LorvoControllerSupervision, LaunchSwitchedOffStartsNoTimerButThePoller) {
    ControllerHarness machine;
    machine.setTrusted(false);
    machine.preferences->setEnabled(false);
    LorvoController& controller = machine.start();
    EXPECT_FALSE(controller.monitorHasTap());
    EXPECT_FALSE(controller.isTapRetryRunning());
    // A launch that is switched off queues no check, so the user is not told about missing access
    // for something they don't use.
    EXPECT_EQ(controller.pendingPermissionChecks(), 0u);
    EXPECT_EQ(machine.scheduler.activeTimers(), 1u) << "only the 1.0 s permission poller";
    machine.wait(10s);
    // Ten seconds of polling add nothing to the two announcements of the start, because the access
    // did not change.
    EXPECT_EQ(machine.timeline, (Strings{"0 stateChanged", "0 stateChanged"}));
    EXPECT_FALSE(controller.problem());
}

TEST(LorvoControllerSupervision, SwitchingOnWithoutAccessRetriesButRaisesNoPermissionMissing) {
    ControllerHarness machine;
    machine.setTrusted(false);
    machine.preferences->setEnabled(false);
    LorvoController& controller = machine.start();
    // The controller reacts to the preference change itself. This path starts the retry timer but
    // queues no permission check, unlike a launch while enabled, a direct startMonitor or a loss
    // of access.
    machine.preferences->setEnabled(true);
    EXPECT_TRUE(controller.isTapRetryRunning());
    EXPECT_EQ(controller.pendingPermissionChecks(), 0u);
    machine.wait(5s);
    EXPECT_EQ(machine.calls(), Strings{});
}

TEST(LorvoControllerSupervision, RevocationStopsAtOnceAndWaitsForTheGrantAgain) {
    ControllerHarness machine;
    LorvoController& controller = machine.start();
    machine.settle();
    ASSERT_TRUE(controller.isRemappingActive());
    machine.setTrusted(false);
    machine.wait(1s); // the poller sees it
    EXPECT_FALSE(controller.monitorHasTap());
    EXPECT_EQ(machine.logged(), (Strings{readyLine, "info: Input access revoked"}));
    EXPECT_TRUE(controller.isTapRetryRunning());
    // The plain "revert" differs from the "revert deferring" of an ordinary switch-off, which may
    // wait for a held key.
    EXPECT_EQ(machine.mapping->requests, (Strings{"install", "revert"})) << "reverted at once, nothing held";
    machine.wait(2s);
    // The poller saw the loss at 1 s and the check follows 2 s later, hence 3000.
    EXPECT_EQ(machine.calls(), (Strings{"3000 permissionMissing"}));
}

TEST(LorvoControllerSupervision, RevocationWhileNoTapExistsChangesNothing) {
    ControllerHarness machine;
    machine.setTrusted(false);
    LorvoController& controller = machine.start();
    // Goes past the check at 2 s, so a pending one found below could only come from the repeated
    // report.
    machine.wait(2500ms);
    const auto announced = machine.announcements();
    // With no tap there is nothing to stop, so the report must not queue another check or announce
    // anything.
    controller.accessibilityChanged(false);
    EXPECT_EQ(controller.pendingPermissionChecks(), 0u);
    EXPECT_EQ(machine.announcements(), announced);
    machine.wait(5s);
    EXPECT_EQ(machine.calls(), (Strings{"2000 permissionMissing"}));
}

TEST(LorvoControllerSupervision, SeveralPendingPermissionChecksEachFireOnce) {
    ControllerHarness machine;
    machine.setTrusted(false);
    LorvoController& controller = machine.start();
    machine.wait(500ms);
    // A second start at 0.5 s adds its own check and leaves the first one in place, so they fall
    // due at 2000 and 2500.
    controller.startMonitor();
    EXPECT_EQ(controller.pendingPermissionChecks(), 2u);
    machine.wait(5s);
    EXPECT_EQ(machine.calls(), (Strings{"2000 permissionMissing", "2500 permissionMissing"}));
}

TEST(LorvoControllerSupervision, TapInvalidatedWithAccessOnlyAnnounces) {
    ControllerHarness machine;
    LorvoController& controller = machine.start();
    machine.settle();
    const auto announced = machine.announcements();
    // With access still granted the tap is kept and observers are told once.
    controller.tapInvalidated();
    EXPECT_TRUE(controller.monitorHasTap());
    EXPECT_EQ(machine.announcements(), announced + 1);
    machine.setTrusted(false);
    // The same call without access takes the path of a revocation: the tap goes, the retry starts
    // and a permission check is queued.
    controller.tapInvalidated();
    EXPECT_FALSE(controller.monitorHasTap());
    EXPECT_TRUE(controller.isTapRetryRunning());
    EXPECT_EQ(controller.pendingPermissionChecks(), 1u);
}

// The problem, by the rules every reader shares.
TEST(LorvoControllerStatus, ProblemDecidedInOrder) {
    struct Case {
        const char* name;
        RemappingFacts facts;
        std::optional<LorvoProblem> problem;
        bool active;
    };
    const auto failing = [](Duration d) { return std::optional<Duration>(d); };
    // Enabled, tap, trusted, secure input, the profile needs the mapping, mapping ready, failing for.
    const auto facts = [](bool enabled, bool tap, bool trusted, bool secure = false, bool needs = false,
                          bool ready = true, std::optional<Duration> failingFor = std::nullopt) {
        RemappingFacts result;
        result.enabled = enabled;
        result.hasTap = tap;
        result.processTrusted = trusted;
        result.secureInput = secure;
        result.profileNeedsCapsLock = needs;
        result.capsLockReady = ready;
        result.capsLockFailingFor = failingFor;
        return result;
    };
    // Several rows meet more than one condition to show which wins. Being switched off comes
    // first, then a missing tap, then secure input, then a mapping that has been failing for 5 s
    // or longer. A missing tap is a problem only for a trusted process.
    const Case cases[] = {
        {"switched off beats everything", facts(false, false, true, true, true, false, failing(9s)), std::nullopt,
         false},
        {"untrusted without tap", facts(true, false, false), std::nullopt, false},
        {"trusted without tap", facts(true, false, true), LorvoProblem::notRunning, false},
        {"secure input beats a failing mapping", facts(true, true, true, true, true, false, failing(9s)),
         LorvoProblem::secureInput, false},
        {"failing 4.9 s", facts(true, true, true, false, true, false, failing(4900ms)), std::nullopt, false},
        {"failing 5.0 s", facts(true, true, true, false, true, false, failing(5s)), LorvoProblem::capsLockUnavailable,
         false},
        {"mapping pending", facts(true, true, true, false, true, false), std::nullopt, false},
        {"mapping not needed", facts(true, true, true, false, false, false), std::nullopt, true},
        {"running with the mapping", facts(true, true, false, false, true, true), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemappingStatus::problem(c.facts), c.problem);
        // Checked apart from the problem because no problem does not mean active: a pending
        // mapping reports none yet and is still inactive. The last row is active although
        // untrusted, since the tap exists.
        EXPECT_EQ(RemappingStatus::isRemappingActive(c.facts), c.active);
    }
}

TEST(LorvoControllerStatus, SecureInputAndSteadyTimers) {
    ControllerHarness machine;
    LorvoController& controller = machine.start();
    machine.settle();
    EXPECT_TRUE(controller.isRemappingActive());
    EXPECT_EQ(machine.scheduler.activeTimers(), 1u) << "running and mapped: only the poller";
    machine.secureInput = true;
    // No time has passed since the switch, so the answer comes from reading the state when asked
    // and not from a timer.
    EXPECT_EQ(controller.problem(), LorvoProblem::secureInput);
    machine.wait(30s);
    EXPECT_EQ(machine.scheduler.activeTimers(), 1u);
}

// Caps Lock mapping supervision.

TEST(LorvoControllerCapsLock, ThreeFailedInstallsThenASuccess) {
    ControllerHarness machine;
    // Each install takes the next result from this list, so the fourth attempt is the first to
    // succeed.
    machine.mapping->installResults = {false, false, false, true};
    LorvoController& controller = machine.start();
    machine.settle();
    // The install requested at the start failed at time 0, and that moment is kept as the
    // beginning of the failing period.
    EXPECT_EQ(controller.capsLockFailingSince(), MonotonicTime(0));
    EXPECT_TRUE(controller.isRemapRetryRunning());
    EXPECT_FALSE(controller.isRemappingActive());
    // Retries at 1 s and 2 s fail too. If they moved the start of the period forward, it would
    // never grow to the 5 s that make it a problem.
    machine.wait(2s);
    EXPECT_EQ(controller.capsLockFailingSince(), MonotonicTime(0)) << "the first failure time survives";
    EXPECT_FALSE(controller.capsLockRemapReady());
    // The retry at 3 s is the fourth install and succeeds, which clears the failing time and ends
    // the retry timer.
    machine.wait(1s);
    EXPECT_TRUE(controller.capsLockRemapReady());
    EXPECT_FALSE(controller.capsLockFailingSince());
    EXPECT_FALSE(controller.isRemapRetryRunning());
    EXPECT_TRUE(controller.monitor().capsLockRemapIsInstalled());
    // Once for the failing period, not once a retry.
    EXPECT_EQ(machine.logged(), (Strings{failingLine, readyLine}));
    EXPECT_EQ(machine.mapping->installs(), 4u);
    // The count stays at 4, so nothing installs again once the mapping is ready.
    machine.wait(10s);
    EXPECT_EQ(machine.mapping->installs(), 4u);
    EXPECT_FALSE(controller.problem());
}

TEST(LorvoControllerCapsLock, FailingFiveSecondsIsUnavailableUntilTheFirstSuccess) {
    ControllerHarness machine;
    machine.mapping->installSucceeds = false;
    LorvoController& controller = machine.start();
    // The failing period began at 0 and is 4.999 s long here, just under the limit.
    machine.wait(4999ms);
    EXPECT_FALSE(controller.problem());
    machine.wait(1ms);
    EXPECT_EQ(controller.problem(), LorvoProblem::capsLockUnavailable);
    machine.mapping->installSucceeds = true;
    // The next retry tick falls within this second. Its success removes the problem at once, with
    // no waiting period like the one before it appeared.
    machine.wait(1s);
    EXPECT_FALSE(controller.problem());
    EXPECT_TRUE(controller.isRemappingActive());
}

TEST(LorvoControllerCapsLock, ASlowInstallIsNotSupersededByTheRetryTicks) {
    ControllerHarness machine;
    // An install takes longer than the 1 s between retry ticks. If every tick started a new one
    // and outdated the last, no result would ever count and the mapping would never become ready.
    machine.mapping->installTime = 2500ms;
    machine.mapping->installResults = {false, true};
    LorvoController& controller = machine.start();
    machine.wait(2500ms); // the first install fails; the retry ticks from 3.5 s
    EXPECT_TRUE(controller.isRemapRetryRunning());
    // The second install starts at 3.5 s and needs 2.5 s, so it ends at 6.0 s. This wait stops at
    // 5.999 s, when the mapping has been failing for about 3.5 s.
    machine.wait(3499ms);
    EXPECT_FALSE(controller.capsLockRemapReady());
    EXPECT_FALSE(controller.problem()) << "failing since 2.5 s";
    EXPECT_EQ(machine.mapping->installs(), 2u) << "ticks at 4.5 s and 5.5 s wait for the install in flight";
    machine.wait(1ms); // 6.0 s
    EXPECT_TRUE(controller.capsLockRemapReady());
    EXPECT_FALSE(controller.isRemapRetryRunning());
    // At no time were two installs under way together.
    EXPECT_EQ(machine.mapping->mostOutstanding(), 1);
    machine.wait(10s);
    EXPECT_EQ(machine.mapping->installs(), 2u);
    EXPECT_FALSE(controller.problem());
}

TEST(LorvoControllerCapsLock, AProfileSwitchStillSupersedesAnInstallInFlight) {
    ControllerHarness machine;
    machine.mapping->installTime = 500ms;
    LorvoController& controller = machine.start();
    machine.wait(100ms);
    // Unlike a retry tick, a profile switch requests a new install at once, although the first
    // still has 400 ms to go.
    ASSERT_TRUE(machine.store->selectProfile(*UUID::parse(capsB)));
    // Read after the switch, so it belongs to the second install. The check further down shows
    // that the late first result does not change it.
    const auto generation = controller.remapGeneration();
    EXPECT_EQ(machine.mapping->installs(), 2u);
    machine.wait(400ms); // the first completion: old generation
    EXPECT_TRUE(controller.monitor().capsLockRemapIsInstalled()) << "the mapping is in place";
    // A result of an older generation tells the monitor that the mapping exists, but it must not
    // mark the newly selected profile as ready or log success for it.
    EXPECT_FALSE(controller.capsLockRemapReady());
    EXPECT_EQ(machine.logged(), Strings{});
    machine.wait(500ms);
    EXPECT_EQ(controller.remapGeneration(), generation);
    EXPECT_TRUE(controller.capsLockRemapReady());
    EXPECT_EQ(machine.logged(), Strings{readyLine});
}

TEST(LorvoControllerCapsLock, SwitchingOffWhileAnInstallIsPendingRevertsAndIgnoresIt) {
    ControllerHarness machine;
    machine.mapping->installTime = 500ms;
    LorvoController& controller = machine.start();
    machine.wait(200ms);
    // Switching off at 0.2 s requests the revert while the install runs on until 0.5 s.
    machine.preferences->setEnabled(false);
    EXPECT_EQ(machine.mapping->requests, (Strings{"install", "revert deferring"}));
    machine.wait(300ms);
    // The install has finished by now, but its result belongs to a state that was given up, so it
    // neither marks the mapping ready nor logs anything.
    EXPECT_FALSE(controller.capsLockRemapReady());
    EXPECT_EQ(machine.logged(), Strings{});
    machine.settle();
    EXPECT_FALSE(controller.monitorHasTap()) << "the tap goes once the mapping is reverted";
    EXPECT_FALSE(controller.monitor().capsLockRemapIsInstalled());
    EXPECT_FALSE(controller.problem());
    // Only the permission poller is left; no retry timer survives the switch-off.
    EXPECT_EQ(machine.scheduler.activeTimers(), 1u);
}

TEST(LorvoControllerCapsLock, RevertWaitsWhileF18IsHeldThenHappensOnRelease) {
    ControllerHarness machine;
    LorvoController& controller = machine.start();
    machine.settle();
    machine.server.press(f18);
    ASSERT_TRUE(controller.monitor().isF18Held());
    // The selected profile does not need the mapping, which would normally lead to a revert right
    // away.
    ASSERT_TRUE(machine.store->selectProfile(*UUID::parse(plainC)));
    EXPECT_TRUE(controller.capsLockRemapReady()) << "the profile needs nothing";
    // No revert has been requested while the key is down.
    EXPECT_EQ(machine.mapping->requests, Strings{"install"});
    machine.server.release(f18);
    machine.settle();
    // The release is what sets the postponed revert going, with no timer or further profile
    // change.
    EXPECT_EQ(machine.mapping->requests, (Strings{"install", "revert deferring"}));
    EXPECT_TRUE(controller.capsLockRemapReady());
}

TEST(LorvoControllerCapsLock, AnImmediateStopDoesNotLeaveTheRevertWaitingForARelease) {
    // Access can be lost by two routes, a reported revocation or an invalidated tap found without
    // access, and both must end the same way.
    for (const bool byRevocation : {true, false}) {
        SCOPED_TRACE(byRevocation ? "revoked" : "invalidated without access");
        ControllerHarness machine;
        LorvoController& controller = machine.start();
        machine.settle();
        machine.server.press(f18);
        ASSERT_TRUE(controller.monitor().isF18Held());
        machine.setTrusted(false);
        if (byRevocation)
            controller.accessibilityChanged(false);
        else
            controller.tapInvalidated();
        EXPECT_FALSE(controller.monitorHasTap());
        // Once the tap is gone the controller sees no key events, so a revert that waited for the
        // F18 release would wait forever. It is therefore requested plainly, although the key is
        // still held.
        EXPECT_EQ(machine.mapping->requests, (Strings{"install", "revert"}));
        machine.settle();
        EXPECT_FALSE(controller.monitor().capsLockRemapIsInstalled());
    }
}

TEST(LorvoControllerLifecycle, NothingFiresAfterTheStop) {
    ControllerHarness machine;
    machine.setTrusted(false);
    LorvoController& controller = machine.start();
    machine.wait(1s);
    machine.setTrusted(true);
    machine.mapping->installTime = 500ms;
    machine.wait(1s); // the tap starts at 1.0 s, its install is in flight
    ASSERT_TRUE(controller.monitorHasTap());
    // Copied before the stop, so an announcement made by the stop itself would fail the comparison
    // too.
    const auto timeline = machine.timeline;
    controller.stop();
    EXPECT_FALSE(controller.monitorHasTap());
    // The revert is synchronous here because nothing scheduled for later may be relied on after a
    // stop.
    EXPECT_EQ(machine.mapping->requests.back(), "revert synchronously");
    machine.wait(60s);
    EXPECT_EQ(machine.timeline, timeline);
    // Even the permission poller, which keeps running while remapping is switched off, has to be
    // gone.
    EXPECT_EQ(machine.scheduler.activeTimers(), 0u);
    // The install in flight at the stop must not mark the mapping as installed when it completes
    // late.
    EXPECT_FALSE(controller.monitor().capsLockRemapIsInstalled());
}

TEST(LorvoControllerLifecycle, StoreChangesAnnounceOnceAndMacActionsNeedActiveRemapping) {
    ControllerHarness machine;
    // Keeps the install under way at the point where the action is reported below.
    machine.mapping->installTime = 500ms;
    LorvoController& controller = machine.start();
    // Renaming another profile: one announcement from the store observer.
    auto snapshot = machine.store->snapshot();
    std::vector<Profile> renamed = snapshot.profiles;
    renamed[2].name = "Plain, renamed";
    auto before = machine.announcements();
    // Saves a changed copy, so the store's observer is the only way the controller can learn of
    // the new name.
    ASSERT_TRUE(machine.store->save(renamed[2]));
    EXPECT_EQ(machine.announcements(), before + 1);
    // An action reported while the mapping is still being installed is dropped.
    controller.monitor().onAction(MacAction::url("https://example.com"));
    machine.settle();
    // The action was dropped and not queued: settling gives it a chance to run, and still no
    // request reaches the workspace.
    EXPECT_EQ(controller.actionRunner().runningCount(), 0u);
    EXPECT_TRUE(machine.workspace->requests.empty());
}

TEST(LorvoControllerEndToEnd, RunsTheProfileOnTheSimulatedWindowServer) {
    ControllerHarness machine(true);
    LorvoController& controller = machine.start();
    // The mapping work runs in the background here, so it is drained first and settle can then
    // bring its result to the controller.
    machine.scheduler.drainBackground();
    machine.settle();
    ASSERT_TRUE(controller.isRemappingActive());
    // The key order matters: h goes down and up while Caps Lock is held, which is what turns it
    // into the left arrow.
    machine.server.press(capsLockKey);
    machine.server.press(h);
    machine.server.release(h);
    machine.server.release(capsLockKey);
    // Events posted by the controller reach the delivered list only through this call.
    machine.server.deliverPostedEvents();
    std::vector<std::uint16_t> downs;
    for (const Event& event : machine.server.delivered())
        if (event.type == EventType::keyDown) downs.push_back(event.keyCode);
    // Exactly one key-down may arrive. A Caps Lock, F18 or h that slipped through would appear as
    // an extra code.
    EXPECT_EQ(downs, std::vector<std::uint16_t>{leftArrow});
    controller.stop();
    machine.scheduler.drainBackground();
    // An unmapped key maps to itself, so 57 giving 57 shows that the stop left no mapping behind
    // on the server.
    EXPECT_EQ(machine.server.mappedCode(capsLockKey), capsLockKey) << "Caps Lock is itself again after the stop";
}

} // namespace
} // namespace lorvo::testing
