// SPDX-License-Identifier: MIT
#include "AllocationCounter.h"
#include "EngineTestSupport.h"
#include "EngineWorkloads.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using namespace lorvo::testing;

TEST(AllocationCounter, SeesAllocations) {
    AllocationCounter counter;
    // Through a volatile pointer, so that an optimising compiler cannot drop
    // the pair of calls (it may elide a new whose result goes unused).
    int* volatile value = new int(3);
    delete value;
    std::vector<int> list(10);
    int* volatile listData = list.data();
    EXPECT_NE(listData, nullptr);
    EXPECT_EQ(counter.count(), 2u);
}

struct Workload {
    const char* name;
    Profile profile;
    std::optional<std::string> application;
    std::vector<KeyEvent> events;
};

class SteadyState : public ::testing::TestWithParam<Workload> {};

// After one pass has brought every buffer to its working size, a second pass
// over the same events (layers held, mapped and unmapped keys typed, Hyper
// output, releases) allocates nothing.
TEST_P(SteadyState, HandlingEventsAllocatesNothing) {
    const Workload& workload = GetParam();
    LayerEngine engine;
    engine.isCapsLockRemapped = true;
    if (workload.application) engine.setApplication(*workload.application);
    engine.load(workload.profile);
    std::size_t emitted = 0;
    const auto emit = [&emitted](const SyntheticKey&) { ++emitted; };
    std::size_t rewritten = 0;
    for (const KeyEvent& event : workload.events) engine.handle(event, emit);

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (const KeyEvent& event : workload.events) {
            if (engine.handle(event, emit).kind() == KeyEventDisposition::Case::rewrite) ++rewritten;
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    // The workload did reach the layers.
    EXPECT_GT(rewritten, workload.events.size() / 5);
    EXPECT_TRUE(engine.isIdle());
}

INSTANTIATE_TEST_SUITE_P(
    LayerEngine, SteadyState,
    ::testing::Values(Workload{"Navigation", Profile::navigationPreset(), std::nullopt, workloads::navigationCycle(20)},
                      Workload{"Realistic", workloads::realisticProfile(), workloads::overriddenApplication,
                               workloads::realisticTyping(3)},
                      Workload{"HyperOnly", Profile::hyperOnlyPreset(), std::nullopt, workloads::navigationCycle(20)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace lorvo
