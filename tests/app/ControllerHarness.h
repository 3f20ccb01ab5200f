// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoController.h"
#include "base/Json.h"
#include "engine/TrackpadContacts.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/ScriptedChildProcess.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimMachine.h"
#include "platform/sim/SimSystemEvents.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "storage/UserDefaultsProfileStore.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

using namespace std::chrono_literals;

// The Caps Lock mapping as a serial queue whose answers and durations the test
// sets: each request starts when the one before it has finished.
class TimedCapsLockMapping final : public CapsLockMapping {
public:
    // Keeps only a reference, so the scheduler has to outlive the mapping.
    explicit TimedCapsLockMapping(Scheduler& scheduler) : scheduler_(scheduler) {}

    void install(Completion completion) override {
        // The answer is fixed when the request is made. Queued results are used up first, one for
        // each install, and installSucceeds answers once they run out: with {false} queued and the
        // default true, the first install fails and later ones succeed.
        bool result = installResults.empty() ? installSucceeds : installResults.front();
        if (!installResults.empty()) installResults.pop_front();
        requests.push_back("install");
        enqueue(installTime, [completion = std::move(completion), result] { completion(result); });
    }
    // Both flags are only recorded, as in "revert synchronously deferring". Even a synchronous
    // revert completes through the scheduler. Unlike an install, it reads its answer when it
    // finishes, so a test can still change revertSucceeds while it is under way.
    void revert(bool synchronously, bool deferIfHeld, Completion completion) override {
        requests.push_back(std::string("revert") + (synchronously ? " synchronously" : "") +
                           (deferIfHeld ? " deferring" : ""));
        enqueue(revertTime, [completion = std::move(completion), this] { completion(revertSucceeds); });
    }

    std::size_t installs() const {
        // Counts exact matches, so the revert entries in the same list do not count.
        return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), "install"));
    }
    int outstanding() const { return outstanding_; }
    // The highest number of unfinished requests seen at once. A value of 1 shows that each request
    // was made after the one before had finished.
    int mostOutstanding() const { return mostOutstanding_; }

    std::deque<bool> installResults;
    bool installSucceeds = true;
    bool revertSucceeds = true;
    // Read when a request is made; changing a duration does not move requests already queued.
    Duration installTime = 0s;
    Duration revertTime = 0s;
    std::vector<std::string> requests;

private:
    void enqueue(Duration time, std::function<void()> finish) {
        // A request starts now or when the last one ends, whichever is later. With the queue idle
        // at 10 s, a request of 2 s ends at 12 s; another of 2 s made at 11 s ends at 14 s, so its
        // delay is 3 s.
        busyUntil_ = std::max(busyUntil_, scheduler_.now()) + time;
        mostOutstanding_ = std::max(mostOutstanding_, ++outstanding_);
        pending_.push_back(scheduler_.schedule(busyUntil_ - scheduler_.now(), [this, finish = std::move(finish)] {
            // Counted as finished before the completion runs, so a request made from inside the
            // completion does not overlap with the one that is just ending.
            --outstanding_;
            finish();
        }));
    }

    Scheduler& scheduler_;
    MonotonicTime busyUntil_{0};
    int outstanding_ = 0;
    int mostOutstanding_ = 0;
    // Handles are only added, so the list grows by one with each request for as long as the
    // mapping lives.
    std::vector<TimerHandle> pending_;
};

inline Json baseLayer(const std::string& id) {
    // Replaces the last six digits of the profile's identifier. For
    // 0000000A-0000-4000-8000-000000000000 the layer gets 0000000A-0000-4000-8000-000000B00001, so
    // layer identifiers differ between profiles yet are the same in every run. The Caps Lock layer
    // ends in C00001 in the same way.
    return Json{{"id", id.substr(0, 30) + "B00001"}, {"name", "Base"}, {"mappings", Json::object()}};
}
inline Profile profileWith(const std::string& id, const std::string& name, Json layers) {
    Json profile = Json::object();
    profile["id"] = id;
    profile["name"] = name;
    profile["tapThresholdMilliseconds"] = 200;
    profile["layers"] = std::move(layers);
    // Built through the JSON reader, so the test profiles pass through the same parsing as stored
    // ones.
    return Profile::fromJson(JsonReader(profile));
}
// One base layer and a Caps Lock layer that sends the left arrow for "h".
inline Profile capsLockUser(const std::string& id, const std::string& name) {
    Json caps = Json::object();
    caps["id"] = id.substr(0, 30) + "C00001";
    caps["name"] = "Caps";
    caps["trigger"] = Json{{"key", "capsLock"}};
    caps["mappings"] = Json::object();
    caps["mappings"]["h"] = Json{{"key", "leftArrow"}};
    return profileWith(id, name, Json::array({baseLayer(id), caps}));
}
// Only a base layer: needs no Caps Lock mapping.
inline Profile plainProfile(const std::string& id, const std::string& name) {
    return profileWith(id, name, Json::array({baseLayer(id)}));
}

// The three differ within their first thirty characters, the part that the layer identifiers take
// over.
inline const std::string capsA = "0000000A-0000-4000-8000-000000000000";
inline const std::string capsB = "0000000B-0000-4000-8000-000000000000";
inline const std::string plainC = "0000000C-0000-4000-8000-000000000000";

// The controller over the simulated machine: the window server (taps refused
// while untrusted), the in-memory store and defaults, the manual main loop,
// and, unless `realRemapper`, a Caps Lock mapping whose answers the test times.
struct ControllerHarness : SimMachine {
    explicit ControllerHarness(bool realRemapper = false) {
        // The store is filled before the controller exists, so the controller finds the profiles
        // at its start. The parse result is dereferenced unchecked, which requires capsA to remain
        // a well-formed UUID.
        store->replaceProfiles(
            {capsLockUser(capsA, "Caps A"), capsLockUser(capsB, "Caps B"), plainProfile(plainC, "Plain")},
            *UUID::parse(capsA));
        setTrusted(true);
        // The services are only collected here. A test can still change them in built before it
        // calls make() or start().
        LorvoController::Services services;
        services.scheduler = &scheduler;
        services.log = log;
        services.preferences = preferences;
        services.profileStore = store;
        services.accessibility = trust;
        services.loginItem = std::make_shared<InMemoryLoginItem>();
        services.events = &server;
        services.trackpad = &trackpadContacts;
        services.tools = tools;
        services.hidSystem = hid;
        if (!realRemapper) {
            auto timed = std::make_unique<TimedCapsLockMapping>(scheduler);
            // A plain pointer kept for the test, because ownership goes on to the services and
            // then to the controller. It is null with the real remapper and must not be used after
            // the controller is destroyed.
            mapping = timed.get();
            services.capsLockMapping = std::move(timed);
        }
        services.systemEvents = {session, desktop, frontmost, keyboards};
        services.frontmost = frontmost;
        services.actions =
            MacActionRunner::Dependencies{workspace, std::make_shared<EncodedBookmarks>(), "/opt/lorvo/lorvo-shortcuts",
                                          [this] { return std::make_unique<ScriptedChildProcess>(script, launches); },
                                          onQueue(scheduler.makeSerialQueue("background"))};
        // Reads the flag at every call, so a test can switch secure input on or off while the
        // controller runs.
        services.secureInputEnabled = [this] { return secureInput; };
        built = std::move(services);
    }

    LorvoController& make() {
        // Moves the services out, so a harness can build only one controller. The callbacks are
        // set before anything starts, so the announcements made during start() are in the timeline
        // too.
        controller = std::make_unique<LorvoController>(std::move(built));
        controller->onStateChanged = [this] { note("stateChanged"); };
        controller->onPermissionMissing = [this] { note("permissionMissing"); };
        controller->onPermissionGranted = [this] { note("permissionGranted"); };
        return *controller;
    }
    LorvoController& start() {
        make().start();
        return *controller;
    }

    void setTrusted(bool trusted) {
        // Two simulations hold this state: one answers whether the program is trusted, the other
        // decides whether the window server accepts taps. Setting only one would describe a
        // machine that contradicts itself.
        trust->setTrusted(trusted);
        server.setAccessibilityGranted(trusted);
    }
    void note(const std::string& what) {
        // An entry starts with the simulated time in whole milliseconds, such as "1500
        // permissionGranted", so comparing the list checks the timing along with the order.
        timeline.push_back(
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now()).count()) + " " +
            what);
    }
    // The timeline without the state announcements.
    std::vector<std::string> calls() const {
        std::vector<std::string> result;
        for (const auto& entry : timeline)
            if (!entry.ends_with("stateChanged")) result.push_back(entry);
        return result;
    }
    // The counterpart of calls(): counts exactly the entries that calls() leaves out.
    std::size_t announcements() const {
        return static_cast<std::size_t>(std::count_if(
            timeline.begin(), timeline.end(), [](const std::string& e) { return e.ends_with("stateChanged"); }));
    }
    // The controller's own log lines, "level: text".
    std::vector<std::string> logged() const {
        std::vector<std::string> lines;
        for (const LogEntry& entry : log->all())
            if (entry.category == "controller")
                lines.push_back(std::string(logLevelName(entry.level)) + ": " + entry.message);
        return lines;
    }
    // Runs what is due without moving the clock on to later timers; wait() is for those.
    void settle() { scheduler.runUntilIdle(); }
    void wait(Duration time) { scheduler.advance(time); }

    // Preferences, profiles and history all share this one set of defaults. It is declared first
    // because the members below are built from it.
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<AppPreferences> preferences = std::make_shared<AppPreferences>(defaults);
    std::shared_ptr<UserDefaultsProfileStore> store = std::make_shared<UserDefaultsProfileStore>(
        defaults, std::make_shared<UserDefaultsProfileHistoryStore>(defaults, wallClock(scheduler)));
    std::shared_ptr<SimAccessibility> trust = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimSystemEventSource> session = std::make_shared<SimSystemEventSource>();
    std::shared_ptr<SimSystemEventSource> desktop = std::make_shared<SimSystemEventSource>();
    std::shared_ptr<SimFrontmostApplication> frontmost = std::make_shared<SimFrontmostApplication>();
    std::shared_ptr<SimKeyboardHotplug> keyboards = std::make_shared<SimKeyboardHotplug>();
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    std::shared_ptr<ScriptedChildProcess::Launches> launches = std::make_shared<ScriptedChildProcess::Launches>();
    ScriptedChildProcess::Script script;
    TrackpadContacts trackpadContacts{touchDevices, clock};
    bool secureInput = false;
    TimedCapsLockMapping* mapping = nullptr;
    LorvoController::Services built;
    // Declared after the objects its services point to, such as trackpadContacts and script, and
    // therefore destroyed before them.
    std::unique_ptr<LorvoController> controller;
    std::vector<std::string> timeline;
};

} // namespace lorvo::testing
