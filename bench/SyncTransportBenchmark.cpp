// The profile transport on the in-memory record server: a fetch that reads
// 100 changed profiles (two pages), and a send of 50 changed profiles, each
// run to its end on the manual main loop, events handed to a controller that
// only keeps them.
#include "model/Profile.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/SyncedProfile.h"
#include "sync/CloudProfileTransport.h"
#include "sync/MemoryRecordServer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace lorvo;

struct Controller {
    std::map<UUID, Bytes> serverFields;
    std::size_t received = 0;
};

Task<void> handle(std::shared_ptr<Controller> controller, CloudProfileEvent event) {
    if (const auto* saved = event.asSaved()) {
        for (const CloudProfileRecord& record : *saved) controller->serverFields[record.id] = record.systemFields;
    }
    if (const auto* received = event.asReceived()) controller->received += received->size();
    co_return;
}

Task<bool> yes() { co_return true; }

Task<void> runToEnd(Task<void> work, std::shared_ptr<bool> done) {
    co_await std::move(work);
    *done = true;
}

void run(ManualScheduler& scheduler, Task<void> work) {
    auto done = std::make_shared<bool>(false);
    spawn(scheduler, runToEnd(std::move(work), done));
    scheduler.runUntilIdle();
    if (!*done) throw std::runtime_error("the transport did not finish");
}

Task<void> connect(std::shared_ptr<CloudProfileTransport> transport) {
    co_await transport->account();
    co_await transport->start(std::nullopt);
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

std::vector<SyncedProfile> versions(int count, std::vector<Profile>& profiles) {
    if (profiles.empty()) {
        for (int i = 0; i < count; ++i) profiles.push_back(Profile::navigationPreset().duplicated("Profile"));
    }
    std::vector<SyncedProfile> changed;
    for (int i = 0; i < count; ++i) {
        changed.push_back(SyncedProfile{SyncedProfile::plainSchema, profiles[static_cast<std::size_t>(i)].id,
                                        UUID::random(), profiles[static_cast<std::size_t>(i)], i});
    }
    return changed;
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
        auto reader = makeTransport(scheduler, server, controller);
        run(scheduler, reader->fetchChanges());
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
        state.PauseTiming();
        auto changed = versions(50, profiles);
        state.ResumeTiming();
        run(scheduler, transport->send(std::move(changed), controller->serverFields));
        if (controller->serverFields.size() != 50) throw std::runtime_error("not all profiles were saved");
    }
    if (server->committedBatches() != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a send was refused");
    }
}
BENCHMARK(BM_SendOf50ChangedProfiles)->Unit(benchmark::kMicrosecond);

} // namespace
