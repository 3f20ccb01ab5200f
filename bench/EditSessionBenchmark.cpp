// SPDX-License-Identifier: MIT
// An edit through the application model and its undo, on the database store
// with a library of seven-layer profiles (8 mappings in each triggered layer),
// side by side with the floor: one SQLite transaction that writes one row of
// the same profile's encoded size to a file of the same settings. The
// arguments are the number of profiles, the history versions of each and the
// number of quarantined records of the largest size a record may have.
//
// Counters: `bytesWritten`, what the process handed to write calls per
// iteration (the log, and the checkpoints that copy it back, included);
// `profileBytes`, the edited profile's encoded size; `pageBytes`, the file's
// page size. Run it with --benchmark_filter to pick sizes.
#include "LibraryWorkloads.h"

#include "BenchDesktop.h"
#include "storage/SQLite.h"
#include "sync/CloudProfileTransport.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

// The bytes this process has handed to write calls so far (/proc/self/io).
double bytesWrittenSoFar() {
    std::ifstream io("/proc/self/io");
    std::string name;
    double value = 0;
    while (io >> name >> value) {
        if (name == "wchar:") return value;
    }
    return 0;
}

struct WrittenBytes {
    explicit WrittenBytes(benchmark::State& state) : state_(state), start_(bytesWrittenSoFar()) {}
    ~WrittenBytes() {
        state_.counters["bytesWritten"] =
            benchmark::Counter(bytesWrittenSoFar() - start_, benchmark::Counter::kAvgIterations);
    }
    benchmark::State& state_;
    double start_;
};

std::string encodedProfile(const Profile& profile) { return JsonText::encode(profile.toJson()); }

// The floor: one row of a profile's size written in one durable transaction,
// on a file of the store's own settings.
void floorOneProfileRow(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lorvo-bench-" + UUID::random().uuidString());
    std::filesystem::create_directories(folder);
    {
        SQLiteConnection connection((folder / "floor.sqlite").string(), ProfileDatabase::openFlags);
        connection.execute("PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                           "PRAGMA secure_delete=FAST; PRAGMA wal_autocheckpoint=1024");
        connection.execute("CREATE TABLE rows (kind TEXT NOT NULL, key TEXT NOT NULL, position INTEGER NOT NULL, "
                           "value BLOB NOT NULL, digest INTEGER NOT NULL, PRIMARY KEY (kind, key))");
        const Profile profile = sevenLayerProfile(0, 8);
        const std::string texts[] = {encodedProfile(withEditedKey(profile, "upArrow")),
                                     encodedProfile(withEditedKey(profile, "downArrow"))};
        int next = 0;
        {
            WrittenBytes written(state);
            for (auto _ : state) {
                SQLiteTransaction transaction(connection);
                SQLiteStatement put(connection, "INSERT OR REPLACE INTO rows VALUES ('profile', 'one', 0, ?1, 0)");
                put.bindBlob(1, {reinterpret_cast<const std::uint8_t*>(texts[next].data()), texts[next].size()});
                put.step();
                transaction.commit();
                next ^= 1;
            }
        }
        state.counters["profileBytes"] = static_cast<double>(texts[0].size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(floorOneProfileRow)->Unit(benchmark::kMillisecond);

struct EditingLibrary {
    EditingLibrary(const benchmark::State& state, HistoryClock clock)
        : library(std::move(clock), 8, static_cast<int>(state.range(1)), static_cast<int>(state.range(0))),
          controller(*library.store), model(controller, desktop.platform()) {
        const Profile current = library.store->manualProfile();
        edits[0] = withEditedKey(current, "upArrow");
        edits[1] = withEditedKey(current, "downArrow");
    }
    void count(benchmark::State& state) const {
        state.counters["profileBytes"] = static_cast<double>(encodedProfile(edits[0]).size());
        state.counters["pageBytes"] = static_cast<double>(library.store->pageSize());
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

// The largest payload a record may have, as many times as the benchmark's
// third argument says, put into the quarantine in one sync commit.
void quarantineOversizeRecords(SQLiteProfileStore& store, int count) {
    if (count == 0) return;
    ProfileSyncState next = store.state();
    for (int i = 0; i < count; ++i) {
        next.quarantined.put(UUID::random(), Bytes(CloudProfileTransport::maximumPayloadSize, std::uint8_t('x')));
    }
    store.commit(std::move(next));
}

void runEditStep(benchmark::State& state, HistoryClock clock) {
    EditingLibrary editing(state, std::move(clock));
    if (state.range(2) > 0) quarantineOversizeRecords(*editing.library.store, static_cast<int>(state.range(2)));
    int next = 0;
    {
        WrittenBytes written(state);
        for (auto _ : state) {
            editing.model.saveProfile(editing.edits[next]);
            next ^= 1;
        }
    }
    editing.count(state);
    if (editing.model.errorMessage() || !editing.model.edits().canUndo()) state.SkipWithError("an edit failed");
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int profiles : {10, 50, 200}) benchmark->Args({profiles, fullHistory, 0});
    benchmark->ArgNames({"profiles", "versions", "quarantined"})->Unit(benchmark::kMillisecond);
}

void historyLengths(benchmark::internal::Benchmark* benchmark) {
    for (const int versions : {0, 5, 20}) benchmark->Args({50, versions, 0});
    benchmark->ArgNames({"profiles", "versions", "quarantined"})->Unit(benchmark::kMillisecond);
}

// 20 quarantined records of the largest size beside 50 profiles.
void heavyQuarantine(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({50, fullHistory, 20});
    benchmark->ArgNames({"profiles", "versions", "quarantined"})->Unit(benchmark::kMillisecond);
}

// One mapping edit: the model's checks, the edit step with its two snapshots
// and the store's save (within a running history session).
void editStep(benchmark::State& state) { runEditStep(state, &SQLiteProfileStore::systemNow); }
BENCHMARK(editStep)->Apply(sizes);
BENCHMARK(editStep)->Apply(historyLengths);
BENCHMARK(editStep)->Apply(heavyQuarantine);

// The same when every save also keeps a history checkpoint.
void editStepWithCheckpoint(benchmark::State& state) { runEditStep(state, checkpointingClock()); }
BENCHMARK(editStepWithCheckpoint)->Apply(sizes);
BENCHMARK(editStepWithCheckpoint)->Apply(historyLengths);

// Undo of one mapping edit: the whole snapshot written back through the
// store's replace call, and the model's selection check.
void undoStep(benchmark::State& state) {
    EditingLibrary editing(state, &SQLiteProfileStore::systemNow);
    int next = 0;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editing.model.saveProfile(editing.edits[next]);
        next ^= 1;
        const double before = bytesWrittenSoFar();
        state.ResumeTiming();
        editing.model.edits().undo();
        bytes += bytesWrittenSoFar() - before;
    }
    state.counters["bytesWritten"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    editing.count(state);
    if (editing.model.errorMessage() || !editing.model.edits().canRedo()) state.SkipWithError("an undo failed");
}
BENCHMARK(undoStep)->Apply(sizes);

} // namespace
