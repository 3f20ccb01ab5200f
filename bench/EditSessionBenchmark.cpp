// An edit through the application model and its undo, on the database store
// with a library of seven-layer profiles (8 mappings in each triggered layer)
// and full histories. The argument is the number of profiles: 10 is what
// users have, 50 shows how the cost grows.
#include "LibraryWorkloads.h"

#include "app/ApplicationController.h"
#include "editing/AppModel.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimFilePanels.h"
#include "platform/sim/SimModifierKeys.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimSystemEvents.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

class BenchController final : public ApplicationController {
public:
    explicit BenchController(ProfileStore& store)
        : store_(store), preferences_(std::make_shared<InMemoryUserDefaults>()) {}
    ProfileStore& profileStore() override { return store_; }
    AppPreferences& preferences() override { return preferences_; }
    Scheduler& scheduler() override { return scheduler_; }
    bool monitorHasTap() const override { return true; }
    bool isAccessibilityTrusted() const override { return true; }
    bool isRemappingActive() const override { return true; }
    std::optional<LorvoProblem> problem() const override { return std::nullopt; }
    LoginItemStatus launchAtLoginStatus() const override { return LoginItemStatus::notRegistered; }

private:
    ProfileStore& store_;
    AppPreferences preferences_;
    ManualScheduler scheduler_;
};

struct EditingLibrary {
    EditingLibrary(const benchmark::State& state, HistoryClock clock)
        : library(std::move(clock), 8, fullHistory, static_cast<int>(state.range(0))), controller(*library.store),
          model(controller, {panels, pasteboard, frontmost, modifierKeys, applications}) {
        const Profile current = library.store->manualProfile();
        edits[0] = withEditedKey(current, "upArrow");
        edits[1] = withEditedKey(current, "downArrow");
    }

    FullLibrary library;
    BenchController controller;
    SimFilePanels panels;
    SimPasteboard pasteboard;
    SimFrontmostApplication frontmost;
    SimModifierKeys modifierKeys;
    SimApplicationBundles applications;
    AppModel model;
    Profile edits[2];
};

// A clock that moves 31 s per reading, so every save starts a history checkpoint.
HistoryClock checkpointingClock() {
    return [seconds = 760000000.0]() mutable {
        seconds += 31;
        return Date{seconds};
    };
}

void runEditStep(benchmark::State& state, HistoryClock clock) {
    EditingLibrary editing(state, std::move(clock));
    int next = 0;
    for (auto _ : state) {
        editing.model.saveProfile(editing.edits[next]);
        next ^= 1;
    }
    if (editing.model.errorMessage() || !editing.model.edits().canUndo()) state.SkipWithError("an edit failed");
}

// One mapping edit: the model's checks, the edit step with its two snapshots
// and the store's save (within a running history session).
void editStep(benchmark::State& state) { runEditStep(state, &SQLiteProfileStore::systemNow); }
BENCHMARK(editStep)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(50);

// The same when every save also keeps a history checkpoint.
void editStepWithCheckpoint(benchmark::State& state) { runEditStep(state, checkpointingClock()); }
BENCHMARK(editStepWithCheckpoint)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(50);

// Undo of one mapping edit: the whole snapshot written back through the
// store's replace call, and the model's selection check.
void undoStep(benchmark::State& state) {
    EditingLibrary editing(state, &SQLiteProfileStore::systemNow);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editing.model.saveProfile(editing.edits[next]);
        next ^= 1;
        state.ResumeTiming();
        editing.model.edits().undo();
    }
    if (editing.model.errorMessage() || !editing.model.edits().canRedo()) state.SkipWithError("an undo failed");
}
BENCHMARK(undoStep)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(50);

} // namespace
