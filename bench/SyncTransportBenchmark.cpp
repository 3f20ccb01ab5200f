// SPDX-License-Identifier: MIT
// The profile transport on the in-memory record server: a fetch that reads
// 100 changed profiles (two pages), and a send of 50 changed profiles, each
// run to its end on the manual main loop, events handed to a controller that
// only keeps them.
#include "platform/sim/ManualScheduler.h"
#include "sync/CloudProfileTransport.h"
#include "sync/MemoryRecordServer.h"

#include "TransportBenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace lorvo;
using namespace lorvo::bench;

// Spawns the work and drains the manual loop before returning. The flag is shared because the
// coroutine that sets it may outlive this call if the work stays suspended.
void run(ManualScheduler& scheduler, Task<void> work) {
    auto done = std::make_shared<bool>(false);
    spawn(scheduler, runToEnd(std::move(work), done));
    scheduler.runUntilIdle();
    // An idle loop does not prove that the work ended: runToEnd sets the flag only after its
    // co_await returns.
    if (!*done) throw std::runtime_error("the transport did not finish");
}

std::shared_ptr<CloudProfileTransport> makeTransport(ManualScheduler& scheduler,
                                                     const std::shared_ptr<MemoryRecordServer>& server,
                                                     const std::shared_ptr<Controller>& controller) {
    auto connection = server->connect("_benchmark");
    auto transport = CloudProfileTransport::make(
        scheduler, [connection](const std::string&) -> std::shared_ptr<RecordServer> { return connection; },
        MemoryRecordServer::defaultNamespace,
        [controller](CloudProfileEvent event) { return handle(controller, std::move(event)); }, []() { return yes(); });
    run(scheduler, connect(transport));
    return transport;
}

void BM_FetchOf100ChangedProfiles(benchmark::State& state) {
    ManualScheduler scheduler;
    auto server = MemoryRecordServer::make(scheduler);
    auto writerLog = std::make_shared<Controller>();
    auto writer = makeTransport(scheduler, server, writerLog);
    std::vector<Profile> profiles;
    run(scheduler, writer->send(versions(100, profiles), {}));
    for (auto _ : state) {
        // A reader from scratch reads all 100 records in two pages.
        auto controller = std::make_shared<Controller>();
        // Making and connecting the reader falls inside the timed part, so the figure covers
        // account and start as well as the fetch.
        auto reader = makeTransport(scheduler, server, controller);
        run(scheduler, reader->fetchChanges());
        // The count adds up over received events, so it takes a new controller in each round to
        // keep it at 100 instead of 200 in the second.
        if (controller->received != 100) throw std::runtime_error("not all profiles were received");
        reader->stop();
    }
}
BENCHMARK(BM_FetchOf100ChangedProfiles)->Unit(benchmark::kMicrosecond);

void BM_SendOf50ChangedProfiles(benchmark::State& state) {
    ManualScheduler scheduler;
    auto server = MemoryRecordServer::make(scheduler);
    auto controller = std::make_shared<Controller>();
    auto transport = makeTransport(scheduler, server, controller);
    std::vector<Profile> profiles;
    for (auto _ : state) {
        // Building the versions is not timed. The first call makes the 50 profiles; later calls
        // keep their ids, so the server fields from the previous save belong to the same profiles.
        state.PauseTiming();
        auto changed = versions(50, profiles);
        state.ResumeTiming();
        run(scheduler, transport->send(std::move(changed), controller->serverFields));
        if (controller->serverFields.size() != 50) throw std::runtime_error("not all profiles were saved");
    }
    // The map of server fields is keyed by profile id and stays at 50 entries after the first
    // round, so its size cannot show a later refusal. The batch count can: 10 rounds must leave 10
    // committed batches.
    if (server->committedBatches() != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a send was refused");
    }
}
BENCHMARK(BM_SendOf50ChangedProfiles)->Unit(benchmark::kMicrosecond);

} // namespace
