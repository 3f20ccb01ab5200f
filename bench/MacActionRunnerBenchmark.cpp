// SPDX-License-Identifier: MIT
// The Mac action runner on the key path, and the scan of installed desktop
// entries that the catalogue and the workspace make away from it.
//
// run: the time of MacActionRunner::run alone (manual timing around the call),
// for an action it accepts (a new task) and for one already in flight (a held
// key's repeats), with the heap allocations of one such call. The task of an
// accepted action is ended, untimed, before the next call.
//
// scan: 2,000 desktop entries in 20 applications folders, read and sorted as
// the catalogue does, and indexed as the workspace does; the files are in the
// page cache after the first pass.
#include "app/MacActionRunner.h"
#include "app/PickableApplication.h"
#include "platform/DesktopApplications.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/ScriptedChildProcess.h"

#include "AllocationCounter.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

using namespace lorvo;
using Clock = std::chrono::steady_clock;

struct Runner {
    ManualScheduler scheduler;
    MacActionRunner runner{scheduler,
                           MacActionRunner::Dependencies{
                               std::make_shared<RecordingWorkspace>(), std::make_shared<EncodedBookmarks>(),
                               "/usr/bin/lorvo-shortcuts",
                               [] { return std::make_unique<ScriptedChildProcess>(ScriptedChildProcess::Script{}); },
                               onQueue(scheduler.makeSerialQueue("background"))}};
};

MacAction textEditor() {
    return MacAction::application(NamedActionTarget{std::nullopt, "org.gnome.TextEditor", "Text Editor"});
}

std::size_t allocationsOf(const std::function<void()>& call) {
    const lorvo::testing::AllocationCounter counter;
    call();
    return counter.count();
}

void runAcceptsANewAction(benchmark::State& state) {
    Runner runner;
    const MacAction action = textEditor();
    const auto end = [&] {
        // Untimed: the task starts, sees its cancellation and removes its entry.
        runner.runner.cancelAll();
        runner.scheduler.runUntilIdle();
    };
    const std::size_t allocations = allocationsOf([&] { runner.runner.run(action); });
    end();
    for (auto _ : state) {
        const auto start = Clock::now();
        runner.runner.run(action);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        end();
    }
    if (runner.runner.runningCount() != 0) throw std::runtime_error("a task was left running");
    state.counters["allocations_per_run"] = static_cast<double>(allocations);
}
BENCHMARK(runAcceptsANewAction)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void runIgnoresAnActionInFlight(benchmark::State& state) {
    Runner runner;
    const MacAction action = textEditor();
    runner.runner.run(action);
    const std::size_t allocations = allocationsOf([&] { runner.runner.run(action); });
    for (auto _ : state) {
        const auto start = Clock::now();
        runner.runner.run(action);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["allocations_per_run"] = static_cast<double>(allocations);
}
BENCHMARK(runIgnoresAnActionInFlight)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// 20 applications folders of 100 entries each.
struct InstalledEntries {
    InstalledEntries() {
        for (int folder = 0; folder < 20; ++folder) {
            const std::string applications = "share" + std::to_string(folder) + "/applications";
            environment.folders.push_back(scratch.path() / applications);
            for (int entry = 0; entry < 100; ++entry) {
                const std::string id = "org.example.App" + std::to_string(folder) + "x" + std::to_string(entry);
                scratch.write(applications + "/" + id + ".desktop",
                              "[Desktop Entry]\nType=Application\nName=App " + std::to_string(entry) +
                                  "\nName[de]=Anwendung " + std::to_string(entry) +
                                  "\nComment=An application of the benchmark\nExec=/bin/true %U\nIcon=" + id +
                                  "\nCategories=Utility;\nStartupWMClass=" + id + "\n");
            }
        }
        environment.locale = "de_DE.UTF-8";
        environment.currentDesktops = {"GNOME"};
        environment.searchPath = "/usr/bin:/bin";
    }

    lorvo::testing::TemporaryFolder scratch;
    PickableApplication::Environment environment;
};

void scanInstalledApplications(benchmark::State& state) {
    const InstalledEntries entries;
    for (auto _ : state) {
        const auto applications = PickableApplication::scanInstalledApplications(entries.environment);
        if (applications.size() != 2000) throw std::runtime_error("the scan missed entries");
        benchmark::DoNotOptimize(applications.data());
    }
}
BENCHMARK(scanInstalledApplications)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void indexDesktopEntries(benchmark::State& state) {
    const InstalledEntries entries;
    for (auto _ : state) {
        const auto index = DesktopApplicationIndex::scan(entries.environment.folders);
        if (index->applications().size() != 2000) throw std::runtime_error("the index missed entries");
        benchmark::DoNotOptimize(index.get());
    }
}
BENCHMARK(indexDesktopEntries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
