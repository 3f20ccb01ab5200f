// SPDX-License-Identifier: MIT
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Instances whose process ends a given time after the quit request (never: it does not answer).
struct FakeWorld {
    // Simulated time, moved only by the sleep callback in run(), so a wait of five seconds costs
    // no real time.
    MonotonicTime now{0};
    std::vector<std::string> events;
    // Launch time of the calling process. Only instances with a smaller launch time are expected
    // to be touched.
    std::optional<LaunchTime> current = 100;

    struct Setup {
        std::string name;
        std::optional<LaunchTime> launched;
        std::optional<Duration> quitsAfter; // none: never
        bool alreadyGone = false;
    };
    std::vector<Setup> setups;

    class Instance final : public RunningInstance {
    public:
        Instance(FakeWorld& world, Setup setup) : world_(world), setup_(std::move(setup)) {}
        std::optional<LaunchTime> launchTime() const override { return setup_.launched; }
        void requestQuit() override {
            world_.events.push_back(at() + " quit " + setup_.name);
            // Fixes the end relative to the request, not to the start of the world: asked at 0
            // with 120 ms, the instance ends at 120.
            if (setup_.quitsAfter) endsAt_ = world_.now + *setup_.quitsAfter;
        }
        // The end itself counts as gone, since the comparison is strict. Without a request or a
        // quitsAfter there is no end, and the instance runs on.
        bool isRunning() const override { return !setup_.alreadyGone && (!endsAt_ || world_.now < *endsAt_); }
        // Only records the call; it does not change what isRunning answers.
        void forceTerminate() override { world_.events.push_back(at() + " force " + setup_.name); }

    private:
        // The simulated time in whole milliseconds, put before each event so that the expected
        // lists check timing as well as order.
        std::string at() const {
            return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(world_.now).count());
        }
        FakeWorld& world_;
        Setup setup_;
        std::optional<MonotonicTime> endsAt_;
    };

    class Instances final : public RunningInstances {
    public:
        explicit Instances(FakeWorld& world) : world_(world) {}
        std::optional<LaunchTime> currentLaunchTime() const override { return world_.current; }
        // Makes new objects from the setups on each call, so a quit request made on an earlier set
        // is not carried over.
        std::vector<std::unique_ptr<RunningInstance>> instances() override {
            std::vector<std::unique_ptr<RunningInstance>> out;
            for (const auto& setup : world_.setups) out.push_back(std::make_unique<Instance>(world_, setup));
            return out;
        }

    private:
        FakeWorld& world_;
    };

    std::vector<std::string> run() {
        Instances instances(*this);
        int sleeps = 0;
        // Polls every 50 ms for at most 5000 ms per instance, with both the clock and the sleep
        // routed to this world.
        terminateOtherInstances(instances, InstanceWait{50ms, 5000ms, [this] { return now; },
                                                        [this, &sleeps](Duration d) {
                                                            EXPECT_EQ(d, 50ms);
                                                            ++sleeps;
                                                            now += d;
                                                        }});
        return events;
    }
};

TEST(TerminateOtherInstances, AsksEachOlderInstanceInTurnThenForcesIt) {
    FakeWorld world;
    world.setups = {
        {"older-quick", 50, 120ms},
        {"self", 100, std::nullopt},
        {"newer", 150, std::nullopt},
        {"older-stuck", 99, std::nullopt},
        {"no-launch-time", std::nullopt, std::nullopt},
        {"older-gone", 10, std::nullopt, true},
    };
    // "self" at 100 is not older than 100, "newer" is later and "no-launch-time" cannot be
    // compared, so none of them appears. The waits run one after another: the stuck instance is
    // asked at 150 and forced at 150 + 5000 = 5150.
    EXPECT_EQ(world.run(), (std::vector<std::string>{
                               "0 quit older-quick",
                               // Polled every 50 ms: gone at 120 ms, seen at 150 ms.
                               "150 force older-quick",
                               "150 quit older-stuck",
                               "5150 force older-stuck",
                               // Already gone at the first test: no wait, still forced.
                               "5150 quit older-gone",
                               "5150 force older-gone",
                           }));
}

TEST(TerminateOtherInstances, WithoutItsOwnLaunchTimeTouchesNothing) {
    FakeWorld world;
    // With no launch time of its own, nothing can be judged older, so even an instance launched at
    // 1 is neither asked nor forced.
    world.current.reset();
    world.setups = {{"older", 1, 0ms}};
    EXPECT_TRUE(world.run().empty());
}

} // namespace
} // namespace lorvo
