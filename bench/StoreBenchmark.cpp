// SPDX-License-Identifier: MIT
// The database store's save path with a full library: 50 profiles of 7 layers,
// each with a full history of 20 versions, on a real database file. The
// argument is the number of key mappings in each triggered layer (the payload
// grows with it), the second the versions in each profile's history.
#include "LibraryWorkloads.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

void run(benchmark::State& state, HistoryClock clock) {
    FullLibrary library(std::move(clock), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Profile original = library.store->profiles()[7];
    const Profile edits[] = {withEditedKey(original, "upArrow"), withEditedKey(original, "downArrow")};
    int next = 0;
    for (auto _ : state) {
        if (!library.store->save(edits[next])) state.SkipWithError("a save failed");
        next ^= 1;
    }
    state.counters["payloadMiB"] = static_cast<double>(library.payloadBytes()) / (1024.0 * 1024.0);
    state.counters["historyEntries"] = static_cast<double>(library.store->state().history.size());
}

// A single-key edit inside a running edit session: no new history entry.
void saveSingleKeyEdit(benchmark::State& state) { run(state, &SQLiteProfileStore::systemNow); }
BENCHMARK(saveSingleKeyEdit)
    ->Unit(benchmark::kMillisecond)
    ->Args({0, fullHistory})
    ->Args({8, fullHistory})
    ->Args({26, fullHistory})
    ->Args({8, 2})
    ->Args({8, 0});

// A single-key edit that starts a checkpoint every time: the replaced version
// goes into the full history, which is trimmed.
void saveSingleKeyEditWithCheckpoint(benchmark::State& state) {
    run(state, [seconds = 760000000.0]() mutable {
        seconds += 31;
        return Date{seconds};
    });
}
BENCHMARK(saveSingleKeyEditWithCheckpoint)->Unit(benchmark::kMillisecond)->Args({8, fullHistory});

// Saving a profile equal to the stored one: nothing is written.
void saveEqualProfile(benchmark::State& state) {
    FullLibrary library(&SQLiteProfileStore::systemNow, static_cast<int>(state.range(0)), fullHistory);
    const Profile stored = library.store->profiles()[7];
    for (auto _ : state) {
        if (library.store->save(stored)) state.SkipWithError("an equal save wrote");
    }
}
BENCHMARK(saveEqualProfile)->Unit(benchmark::kMicrosecond)->Arg(8)->Arg(26);

} // namespace
