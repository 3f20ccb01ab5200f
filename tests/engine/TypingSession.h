// SPDX-License-Identifier: MIT
#pragma once

// Random typing against the keyboard road, for the property tests and the
// engine's fuzz target: presses, releases, autorepeats and pauses mixed with
// what the owner does (application switches, profile reloads, enable and
// disable, focus changes, resets) and swipes. Every so often all physical keys
// are let go and the focus changes; then no key and no modifier may be down at
// the application, and the road must be at rest.

#include "model/Profile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo::testing {

// Where the session's choices come from.
class ChoiceSource {
public:
    virtual ~ChoiceSource() = default;
    // A number from 0 to count - 1 (count > 0).
    virtual std::size_t below(std::size_t count) = 0;
    // Whether there are choices left to make.
    virtual bool hasMore() const { return true; }
};

// A seeded generator: the same seed, the same session.
class SeededChoices final : public ChoiceSource {
public:
    explicit SeededChoices(std::uint64_t seed) : generator_(seed) {}
    std::size_t below(std::size_t count) override { return static_cast<std::size_t>(generator_() % count); }

private:
    std::mt19937_64 generator_;
};

// The keyboards below the event stream and what the host does to them, for a
// target on the kernel's keyboards. With them the session types on two
// keyboards and mixes in unplugs mid-press, session switches, watchdog
// releases, stops and starts of the tap and failing writes.
class TypingDevices {
public:
    static constexpr std::size_t keyboardCount = 2;

    virtual ~TypingDevices() = default;

    // Keys on one keyboard (0 or 1); the target's own press, release and
    // repeat type on keyboard 0.
    virtual void press(std::uint16_t physicalCode, std::size_t keyboard) = 0;
    virtual void release(std::uint16_t physicalCode, std::size_t keyboard) = 0;
    virtual void repeat(std::uint16_t physicalCode, std::size_t keyboard) = 0;
    // Unplugged with whatever keys it holds; plugged in again with none down.
    virtual void unplug(std::size_t keyboard) = 0;
    virtual void plug(std::size_t keyboard) = 0;
    // Another session took the seat, or ours got it back.
    virtual void setSessionActive(bool active) = 0;
    // The watchdog let go of every keyboard behind the main loop's back.
    virtual void watchdogRelease() = 0;
    // The owner stops the tap at once, or starts it again.
    virtual void setRunning(bool running) = 0;
    // Every write to the virtual keyboard fails from now on, or works again.
    virtual void setWritesFail(bool fail) = 0;
};

// What the session types on: the engine with its owner's duties played by the
// test, the keyboard monitor on the simulated window server, or the monitor
// on the kernel's keyboards.
class TypingTarget {
public:
    virtual ~TypingTarget() = default;

    // A profile reload as the owner does it, with the Caps Lock remap
    // installed or removed as the profile needs.
    virtual void load(const Profile& profile) = 0;
    // Physical keys, by the code they have without any key mapping.
    virtual void press(std::uint16_t physicalCode) = 0;
    virtual void release(std::uint16_t physicalCode) = 0;
    virtual void repeat(std::uint16_t physicalCode) = 0;
    virtual void wait(std::uint64_t nanoseconds) = 0;
    virtual void setApplication(const std::optional<std::string>& bundleIdentifier) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void focusChange() = 0;
    // The owner's other way of starting afresh (a release of everything, or a
    // resynchronisation).
    virtual void reset() = 0;
    // A two-finger swipe ("up", "down", "left", "right") with the keys held now.
    virtual void swipe(std::string_view direction) = 0;

    // Key codes that applications see as down.
    virtual std::vector<std::uint16_t> keysDownAtApplication() = 0;
    // With every physical key up: what is still active or held inside the
    // road, or nothing when it is at rest.
    virtual std::optional<std::string> stillActive() = 0;
    // A rule broken during the last step, or nothing.
    virtual std::optional<std::string> brokenRule() = 0;

    // The keyboards below, for a target that has them.
    virtual TypingDevices* devices() { return nullptr; }
};

// The profiles the sessions use: the presets, and profiles with a Hyper
// layer, one-shot and toggle layers, shared triggers with modifier
// requirements, application overrides, gestures and a remapped modifier key.
const std::vector<Profile>& typingProfiles();

// The seeds a property runs: 1 to `usual`, or 1 to LORVO_TYPING_SEEDS, or
// LORVO_TYPING_SEED alone.
std::vector<std::uint64_t> typingSeeds(std::uint64_t usual);

class TypingSession {
public:
    TypingSession(TypingTarget& target, ChoiceSource& choices) : target_(target), choices_(choices) {}

    // Takes up to `maxSteps` steps (fewer when the choices run out), checking
    // at the end of every round and at the end. Returns what went wrong, with
    // the steps that led there, or nothing.
    std::optional<std::string> run(std::size_t maxSteps);

    // Every step taken so far, one a line.
    const std::vector<std::string>& steps() const { return steps_; }

    // Takes the steps of a list that a session wrote, so that a failing
    // session can be cut down and kept as a test of its own; the round ends
    // written there ("focus change, every key up") check as they do in a run.
    static std::optional<std::string> replay(TypingTarget& target, const std::vector<std::string>& steps);

private:
    struct HeldKey {
        std::uint16_t code;
        std::size_t keyboard;
    };

    void loadProfile(std::size_t index);
    void takeStep();
    void pressSomething();
    void releaseHeld(std::size_t at);
    // A step of the keyboards below: one that puts things right when something is amiss.
    void deviceStep(TypingDevices& devices);
    void restoreStep(TypingDevices& devices);
    bool amiss() const;
    std::optional<std::string> finishRound();
    static std::optional<std::string> checkAtRest(TypingTarget& target);
    std::string describe(const std::string& problem) const;
    void note(std::string step);

    TypingTarget& target_;
    ChoiceSource& choices_;
    std::vector<std::uint16_t> keyPool_;
    std::vector<std::optional<std::string>> applications_;
    std::vector<HeldKey> down_;
    bool enabled_ = true;
    std::array<bool, TypingDevices::keyboardCount> plugged_{true, true};
    bool sessionActive_ = true;
    bool running_ = true;
    bool writesFail_ = false;
    std::vector<std::string> steps_;
};

// Types every seed of `typingSeeds(usual)` on a fresh target of this kind:
// what went wrong with the first seed that failed, and how to replay it.
template <class Target> std::optional<std::string> firstFailingSeed(std::uint64_t usual, std::size_t steps) {
    for (const std::uint64_t seed : typingSeeds(usual)) {
        Target target;
        SeededChoices choices(seed);
        TypingSession session(target, choices);
        if (auto problem = session.run(steps))
            return "seed " + std::to_string(seed) + " (replay with LORVO_TYPING_SEED=" + std::to_string(seed) +
                   "): " + *problem;
    }
    return std::nullopt;
}

} // namespace lorvo::testing
