// SPDX-License-Identifier: MIT
// The profile transport on the PostgreSQL record server, against a private
// cluster that the benchmark starts over its Unix socket (as the tests do):
// a fetch that reads 100 changed profiles from scratch, and a send of 50
// changed profiles, each run to its end on a real-time main loop whose
// server calls run on their background queue.
#include "platform/sim/InMemoryLog.h"
#include "sync/CloudProfileTransport.h"
#include "sync/PostgresRecordServer.h"

#include "sync/LoopScheduler.h"

#include "TransportBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace lorvo;
using namespace lorvo::bench;
using testing::LoopScheduler;

// The cluster, for the whole run.
struct Cluster {
    Cluster() : dir("/tmp/lorvo-pg-bench-" + std::to_string(getpid())) {
        const std::string start = std::string(LORVO_POSTGRES_CLUSTER) + " start " + dir + " ON";
        if (std::system(start.c_str()) != 0) throw std::runtime_error("the private PostgreSQL cluster did not start");
    }
    ~Cluster() { std::system((std::string(LORVO_POSTGRES_CLUSTER) + " stop " + dir).c_str()); }
    std::string dir;
};

Cluster& cluster() {
    static Cluster running;
    return running;
}

void run(LoopScheduler& loop, Task<void> work) {
    auto done = std::make_shared<bool>(false);
    spawn(loop, runToEnd(std::move(work), done));
    if (!loop.runUntil([&] { return *done; })) throw std::runtime_error("the transport did not finish");
}

struct Installation {
    Installation(LoopScheduler& loop, const std::string& space) {
        PostgresRecordServerOptions options;
        options.setting = "host=" + cluster().dir + " dbname=lorvo user=lorvo_a";
        options.space = space;
        server = PostgresRecordServer::make(loop, std::make_shared<InMemoryLog>(), options);
        auto held = server;
        transport = CloudProfileTransport::make(
            loop, [held](const std::string&) -> std::shared_ptr<RecordServer> { return held; }, space,
            [controller = controller](CloudProfileEvent event) { return handle(controller, std::move(event)); },
            []() { return yes(); });
        run(loop, connect(transport));
    }
    ~Installation() {
        transport->stop();
        server->stop();
    }
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<PostgresRecordServer> server;
    std::shared_ptr<CloudProfileTransport> transport;
};

// A library of its own, set up as the server's administrator does.
std::string freshSpace() {
    const std::string space = "bench." + UUID::random().uuidString();
    const std::string setUp = std::string(LORVO_POSTGRES_CLUSTER) + " library " + cluster().dir + " " + space;
    if (std::system(setUp.c_str()) != 0) throw std::runtime_error("the library was not set up");
    return space;
}

void BM_PostgresFetchOf100ChangedProfiles(benchmark::State& state) {
    LoopScheduler loop;
    const std::string space = freshSpace();
    Installation writer(loop, space);
    std::vector<Profile> profiles;
    run(loop, writer.transport->send(versions(100, profiles), {}));
    for (auto _ : state) {
        // A reader from scratch reads all 100 records.
        state.PauseTiming();
        auto reader = std::make_unique<Installation>(loop, space);
        state.ResumeTiming();
        run(loop, reader->transport->fetchChanges());
        if (reader->controller->received != 100) throw std::runtime_error("not all profiles were received");
        state.PauseTiming();
        reader.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostgresFetchOf100ChangedProfiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostgresSendOf50ChangedProfiles(benchmark::State& state) {
    LoopScheduler loop;
    Installation installation(loop, freshSpace());
    std::vector<Profile> profiles;
    for (auto _ : state) {
        state.PauseTiming();
        auto changed = versions(50, profiles);
        state.ResumeTiming();
        run(loop, installation.transport->send(std::move(changed), installation.controller->serverFields));
        if (installation.controller->serverFields.size() != 50) throw std::runtime_error("not all profiles were saved");
    }
}
BENCHMARK(BM_PostgresSendOf50ChangedProfiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
