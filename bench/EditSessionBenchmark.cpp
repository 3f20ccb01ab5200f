// An edit through the application model and its undo, on the database store
// with a library of seven-layer profiles (8 mappings in each triggered layer)
// and full histories. The argument is the number of profiles: 10 is what
// users have, 50 shows how the cost grows.
#include "LibraryWorkloads.h"

#include "BenchDesktop.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

struct EditingLibrary {
    EditingLibrary(const benchmark::State& state, HistoryClock clock)
        : library(std::move(clock), 8, fullHistory, static_cast<int>(state.range(0))), controller(*library.store),
          model(controller, desktop.platform()) {
        const Profile current = library.store->manualProfile();
        edits[0] = withEditedKey(current, "upArrow");
        edits[1] = withEditedKey(current, "downArrow");
    }

    FullLibrary library;
    BenchController controller;
    BenchDesktop desktop;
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
