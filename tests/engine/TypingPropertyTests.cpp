// SPDX-License-Identifier: MIT
// Random typing with fixed seeds: after every key is released and the focus
// changes, nothing may be down at the application and nothing may stay active.
//   LORVO_TYPING_SEED=N    replays seed N alone
//   LORVO_TYPING_SEEDS=N   runs seeds 1 to N instead of the usual set
#include "EngineTypingTarget.h"
#include "MonitorTypingTarget.h"
#include "TypingSession.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lorvo {
namespace {

using namespace lorvo::testing;

constexpr std::size_t stepsPerSeed = 600;
constexpr std::uint64_t usualSeedCount = 500;

template <class Target> void typeEverySeed() {
    if (const auto problem = firstFailingSeed<Target>(usualSeedCount, stepsPerSeed)) FAIL() << *problem;
}

TEST(TypingProfiles, AreValidAndCoverWhatTheSessionsNeed) {
    bool hyper = false, oneShot = false, toggle = false, sharedWithRequirements = false, overrides = false;
    for (const Profile& profile : typingProfiles()) {
        SCOPED_TRACE(profile.name);
        EXPECT_NO_THROW(profile.validate());
        for (const Layer& layer : profile.layers) {
            hyper |= layer.trigger && layer.outputMode != LayerOutputMode::layer;
            overrides |= !layer.applications.empty();
            for (const auto& [key, mapping] : layer.mappings) {
                const Action* action = mapping.asAction();
                oneShot |= action && action->asOneShotLayer();
                toggle |= action && action->asToggleLayer();
            }
        }
        for (const Layer& layer : profile.triggeredLayers()) {
            for (const Layer& other : profile.triggeredLayers()) {
                sharedWithRequirements |= layer.id != other.id && layer.trigger->key == other.trigger->key &&
                                          !layer.trigger->modifiers.empty();
            }
        }
    }
    EXPECT_TRUE(hyper && oneShot && toggle && sharedWithRequirements && overrides);
}

TEST(TypingProperty, TheEngineLeavesNothingDown) { typeEverySeed<EngineTypingTarget>(); }
TEST(TypingProperty, TheMonitorLeavesNothingDown) { typeEverySeed<MonitorTypingTarget>(); }

// Sessions that once left a key down, cut down to the steps that matter.
struct CutDownSession {
    const char* name;
    std::vector<std::string> steps;

    friend void PrintTo(const CutDownSession& session, std::ostream* out) { *out << session.name; }
};

class TypingRegressions : public ::testing::TestWithParam<CutDownSession> {};

TEST_P(TypingRegressions, LeaveNothingDown) {
    EngineTypingTarget target;
    const auto problem = TypingSession::replay(target, GetParam().steps);
    EXPECT_FALSE(problem) << *problem;
}

INSTANTIATE_TEST_SUITE_P(Engine, TypingRegressions,
                         ::testing::Values(
                             // Space passed, then became a trigger while held.
                             CutDownSession{"KeyBecomesATriggerWhileHeld",
                                            {"load profile Hyper and Fn", "press 49", "load profile Shared triggers",
                                             "release 49", "focus change, every key up"}},
                             // F18 pressed while off, then a Caps Lock profile loaded and the engine switched on.
                             CutDownSession{"KeyPressedWhileOffIsATriggerOnceOn",
                                            {"load profile Hyper and Fn", "disable", "press 79", "load profile Vim",
                                             "enable", "release 79", "focus change, every key up"}},
                             // F18 passed before the Caps Lock remap, and repeated while off with the remap installed.
                             CutDownSession{"RepeatOfAPassedF18WhileOff",
                                            {"load profile Navigation", "load profile Hyper and Fn", "press 79",
                                             "load profile Shared triggers", "disable", "repeat 79", "release 79",
                                             "focus change, every key up"}}),
                         [](const ::testing::TestParamInfo<CutDownSession>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// The check itself: a road that loses a key-up is caught, with its seed's steps.
class LosingKeyUps final : public TypingTarget {
public:
    void load(const Profile& profile) override { inner_.load(profile); }
    void press(std::uint16_t code) override { inner_.press(code); }
    void release(std::uint16_t code) override {
        if (code != 0) inner_.release(code); // the key-up of A never arrives
    }
    void repeat(std::uint16_t code) override { inner_.repeat(code); }
    void wait(std::uint64_t nanoseconds) override { inner_.wait(nanoseconds); }
    void setApplication(const std::optional<std::string>& id) override { inner_.setApplication(id); }
    void setEnabled(bool enabled) override { inner_.setEnabled(enabled); }
    void focusChange() override { inner_.focusChange(); }
    void reset() override { inner_.reset(); }
    void swipe(std::string_view direction) override { inner_.swipe(direction); }
    std::vector<std::uint16_t> keysDownAtApplication() override { return inner_.keysDownAtApplication(); }
    std::optional<std::string> stillActive() override { return inner_.stillActive(); }
    std::optional<std::string> brokenRule() override { return inner_.brokenRule(); }

private:
    EngineTypingTarget inner_;
};

TEST(TypingProperty, ALostKeyUpIsReportedWithTheStepsThatLedToIt) {
    std::size_t caught = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LosingKeyUps target;
        SeededChoices choices(seed);
        TypingSession session(target, choices);
        if (const auto problem = session.run(stepsPerSeed)) {
            ++caught;
            EXPECT_NE(problem->find("press 0"), std::string::npos) << *problem;
        }
    }
    EXPECT_GT(caught, 10u);
}

} // namespace
} // namespace lorvo
