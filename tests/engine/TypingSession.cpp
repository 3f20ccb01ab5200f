// SPDX-License-Identifier: MIT
#include "TypingSession.h"

#include "model/KeyCatalog.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace lorvo::testing {
namespace {

// Kept apart from modifierCodes because it has rules of its own: takeStep never repeats it, and
// pressSomething never holds it together with F18.
constexpr std::uint16_t capsLockCode = 57;
constexpr std::uint16_t f18Code = 79;
// Used twice: loadProfile adds these codes to every key pool, and isModifier keeps them out of the
// repeats.
constexpr std::array<std::uint16_t, 9> modifierCodes{54, 55, 56, 58, 59, 60, 61, 62, 63};
// Keys typed whatever the profile maps: letters, Space, Tab, Return, Escape,
// arrows, function keys, both deletes, Enter, Grave, F17 to F19 and a digit.
constexpr std::array<std::uint16_t, 28> everydayKeys{0,  1,  2,  14,  4,   38, 40,  37, 17, 8,  7,  32, 31, 49,
                                                     48, 36, 53, 123, 125, 99, 117, 76, 51, 50, 80, 64, 18, 79};
constexpr std::array<std::string_view, 4> directions{"up", "down", "left", "right"};
// Both a note and a command: finishRound writes it and replay answers it with checkAtRest. The
// recorded sessions spell it out, so changing the text here would make them fail as unknown steps.
constexpr std::string_view roundEnd = "focus change, every key up";

bool isModifier(std::uint16_t code) {
    return std::find(modifierCodes.begin(), modifierCodes.end(), code) != modifierCodes.end();
}

// A name the catalogue does not know adds nothing. A code already in the pool is not added twice,
// as that would make its key more likely to be drawn.
void addCode(std::vector<std::uint16_t>& codes, std::string_view keyName) {
    const KeyCatalog::Key* key = KeyCatalog::anyKey(keyName);
    if (key && std::find(codes.begin(), codes.end(), key->code) == codes.end()) codes.push_back(key->code);
}

// Rounds down to whole milliseconds. Nothing is lost for the waits takeStep draws, as they are
// whole milliseconds already.
std::string milliseconds(std::uint64_t nanoseconds) { return std::to_string(nanoseconds / 1'000'000) + " ms"; }

// "press 38" types on the first keyboard, "press 38 on 2" on the second.
std::string keyStep(std::string_view verb, std::uint16_t code, std::size_t keyboard) {
    std::string step = std::string(verb) + " " + std::to_string(code);
    // Indexes count from 0 and the text from 1, so index 1 is written as "on 2". Index 0 is left
    // out.
    if (keyboard != 0) step += " on " + std::to_string(keyboard + 1);
    return step;
}

// The verb points at a literal in parseKeyStep and not into the step, so it stays valid after the
// step's text is gone.
struct KeyStep {
    std::string_view verb;
    std::uint16_t code;
    std::size_t keyboard;
};

// Reads back what keyStep writes. For "press 38 on 2" the rest is "38 on 2", the number uses 2
// characters, " on " must follow, and the final 2 becomes index 1. Text that is no key step gives
// nullopt, and replay goes on to the other kinds.
std::optional<KeyStep> parseKeyStep(std::string_view step) {
    for (const std::string_view verb : {"press", "release", "repeat"}) {
        // The size is checked before the character after the verb is read. That character has to
        // be a space, so a longer word that starts with a verb does not match.
        if (!step.starts_with(verb) || step.size() <= verb.size() || step[verb.size()] != ' ') continue;
        const std::string rest(step.substr(verb.size() + 1));
        std::size_t used = 0;
        const auto code = static_cast<std::uint16_t>(std::stoul(rest, &used));
        std::size_t keyboard = 0;
        if (used < rest.size()) {
            if (rest.compare(used, 4, " on ") != 0) return std::nullopt;
            // "on 0" wraps round to the largest value, which the range check below refuses.
            keyboard = std::stoul(rest.substr(used + 4)) - 1;
            if (keyboard >= TypingDevices::keyboardCount) return std::nullopt;
        }
        return KeyStep{verb, code, keyboard};
    }
    return std::nullopt;
}

// Returns the action instead of running it, so replay can first check that the target has devices
// at all.
std::optional<std::function<void(TypingDevices&)>> deviceStepOf(std::string_view step) {
    if (step.starts_with("unplug keyboard ") || step.starts_with("plug keyboard ")) {
        // True only for "plug", since "unplug" starts with other letters.
        const bool plug = step.starts_with("plug");
        const std::size_t keyboard = std::stoul(std::string(step.substr(step.rfind(' ') + 1))) - 1;
        if (keyboard >= TypingDevices::keyboardCount) return std::nullopt;
        // Captures copies, because the action runs after this function has returned.
        return [plug, keyboard](TypingDevices& devices) { plug ? devices.plug(keyboard) : devices.unplug(keyboard); };
    }
    if (step == "session active" || step == "session inactive") {
        const bool active = step == "session active";
        return [active](TypingDevices& devices) { devices.setSessionActive(active); };
    }
    if (step == "watchdog release") return [](TypingDevices& devices) { devices.watchdogRelease(); };
    if (step == "stop" || step == "start") {
        const bool running = step == "start";
        return [running](TypingDevices& devices) { devices.setRunning(running); };
    }
    if (step == "writes fail" || step == "writes work") {
        const bool fail = step == "writes fail";
        return [fail](TypingDevices& devices) { devices.setWritesFail(fail); };
    }
    return std::nullopt;
}

} // namespace

// LORVO_TYPING_SEED wins over LORVO_TYPING_SEEDS and gives a list of that one seed. Otherwise the
// list runs from 1 to the count, and a count of 0 leaves it empty.
std::vector<std::uint64_t> typingSeeds(std::uint64_t usual) {
    if (const char* one = std::getenv("LORVO_TYPING_SEED")) return {std::stoull(one)};
    std::uint64_t count = usual;
    if (const char* many = std::getenv("LORVO_TYPING_SEEDS")) count = std::stoull(many);
    std::vector<std::uint64_t> all;
    for (std::uint64_t seed = 1; seed <= count; ++seed) all.push_back(seed);
    return all;
}

// Loads a profile, then mixes random steps with rounds that end in a check at rest. Returns the
// first problem together with all steps so far, or nullopt. The closing round may take the list
// past maxSteps, since it still has to release every held key.
std::optional<std::string> TypingSession::run(std::size_t maxSteps) {
    // Starts with no application and one fixed name, then adds every application that a profile
    // overrides. An identifier used by several layers is listed once.
    applications_ = {std::nullopt, std::string("com.example.Other")};
    for (const Profile& profile : typingProfiles()) {
        for (const Layer& layer : profile.layers) {
            for (const auto& [bundleIdentifier, override] : layer.applications) {
                if (std::find(applications_.begin(), applications_.end(), bundleIdentifier) == applications_.end()) {
                    applications_.emplace_back(bundleIdentifier);
                }
            }
        }
    }
    loadProfile(choices_.below(typingProfiles().size()));
    // Counts noted steps and not turns of the loop: a press that is skipped notes nothing and so
    // uses up no step.
    while (steps_.size() < maxSteps && choices_.hasMore()) {
        // One turn in 40 ends the round early, so a session is checked at rest many times and not
        // only at its end.
        if (choices_.below(40) == 0) {
            if (auto problem = finishRound()) return problem;
            continue;
        }
        takeStep();
        if (auto broken = target_.brokenRule()) return describe(*broken);
    }
    return finishRound();
}

// Rebuilds the key pool for the new profile but leaves down_ alone. A key can therefore be held
// across the change and become a trigger on the way, as in the session
// KeyBecomesATriggerWhileHeld.
void TypingSession::loadProfile(std::size_t index) {
    const Profile& profile = typingProfiles().at(index);
    note("load profile " + profile.name);
    keyPool_.assign(everydayKeys.begin(), everydayKeys.end());
    keyPool_.insert(keyPool_.end(), modifierCodes.begin(), modifierCodes.end());
    keyPool_.push_back(capsLockCode);
    for (const Layer& layer : profile.layers) {
        // Triggers are added as well as mapped keys, since a trigger need not appear in any
        // mapping.
        if (layer.trigger) addCode(keyPool_, layer.trigger->key.code());
        for (const auto& [name, mapping] : layer.mappings) addCode(keyPool_, name);
        for (const auto& [bundleIdentifier, override] : layer.applications) {
            for (const auto& [name, mapping] : override.mappings) addCode(keyPool_, name);
        }
    }
    target_.load(profile);
}

// Makes one random move. The order and number of draws are part of what a seed means, so an added,
// removed or moved draw changes every later step of that seed.
void TypingSession::takeStep() {
    // A target without devices skips these draws, so one seed gives different steps on the two
    // kinds of target.
    if (TypingDevices* devices = target_.devices()) {
        // The draw happens only while something is amiss. It gives a one in ten chance per step of
        // putting one thing right, so faults last a while but not for good.
        if (amiss() && choices_.below(10) == 0) return restoreStep(*devices);
        if (choices_.below(100) < 6) return deviceStep(*devices);
    }
    const std::size_t roll = choices_.below(100);
    std::vector<HeldKey> repeatable;
    for (const HeldKey& key : down_) {
        if (!isModifier(key.code) && key.code != capsLockCode) repeatable.push_back(key);
    }
    // Of 100 rolls, 36 press and 24 release. With nothing held the release rolls press too, which
    // also keeps below from being asked for a choice among no keys.
    if (roll < 36 || (roll < 60 && down_.empty())) {
        pressSomething();
    } else if (roll < 60) {
        releaseHeld(choices_.below(down_.size()));
    } else if (roll < 68) {
        if (repeatable.empty()) return pressSomething();
        const HeldKey key = repeatable[choices_.below(repeatable.size())];
        note(keyStep("repeat", key.code, key.keyboard));
        // The first keyboard is typed through the target itself. Any other index needs devices,
        // and pressSomething picks one only when they exist.
        if (key.keyboard == 0)
            target_.repeat(key.code);
        else
            target_.devices()->repeat(key.code, key.keyboard);
    } else if (roll < 80) {
        // Short pauses keep taps within the tap window, long ones leave it.
        const std::uint64_t time =
            choices_.below(2) == 0 ? choices_.below(120) * 1'000'000 : (150 + choices_.below(400)) * 1'000'000;
        // The draw is 0 to 119 ms or 150 to 549 ms, so replaying the text waits for exactly the
        // same time.
        note("wait " + milliseconds(time));
        target_.wait(time);
    } else if (roll < 84) {
        const std::optional<std::string>& application = applications_[choices_.below(applications_.size())];
        // "none" is the word that replay turns back into no application.
        note("application " + application.value_or("none"));
        target_.setApplication(application);
    } else if (roll < 86) {
        loadProfile(choices_.below(typingProfiles().size()));
    } else if (roll < 88) {
        enabled_ = !enabled_;
        note(enabled_ ? "enable" : "disable");
        target_.setEnabled(enabled_);
    } else if (roll < 92) {
        note("focus change");
        target_.focusChange();
    } else if (roll < 94) {
        note("reset");
        target_.reset();
    } else {
        const std::string_view direction = directions[choices_.below(directions.size())];
        note("swipe " + std::string(direction));
        target_.swipe(direction);
    }
}

void TypingSession::pressSomething() {
    const std::uint16_t code = keyPool_[choices_.below(keyPool_.size())];
    std::size_t keyboard = 0;
    if (target_.devices()) {
        // With both keyboards plugged in either may be drawn, otherwise the remaining one is used.
        // One always remains, because deviceStep unplugs only while both are there.
        if (plugged_[0] && plugged_[1])
            keyboard = choices_.below(TypingDevices::keyboardCount);
        else
            keyboard = plugged_[0] ? 0 : 1;
    }
    auto isDown = [this](std::uint16_t key) {
        return std::any_of(down_.begin(), down_.end(), [key](const HeldKey& held) { return held.code == key; });
    };
    // Compares codes and not keyboards, so the same key is never down on both keyboards at once.
    // The step is then skipped without a note.
    if (isDown(code)) return;
    // Caps Lock may arrive as F18: two keys sending one code leave the
    // application unable to tell their releases apart, so one is down at a time.
    if ((code == capsLockCode && isDown(f18Code)) || (code == f18Code && isDown(capsLockCode))) return;
    down_.push_back({code, keyboard});
    note(keyStep("press", code, keyboard));
    if (keyboard == 0)
        target_.press(code);
    else
        target_.devices()->press(code, keyboard);
}

// The index must lie within down_, so callers draw it only while a key is held. The key is copied
// first because erase ends the life of its entry.
void TypingSession::releaseHeld(std::size_t at) {
    const HeldKey key = down_[at];
    down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(at));
    note(keyStep("release", key.code, key.keyboard));
    if (key.keyboard == 0)
        target_.release(key.code);
    else
        target_.devices()->release(key.code, key.keyboard);
}

// Covers only what restoreStep can put right. A disabled engine is not included, as takeStep
// switches that back with its own roll.
bool TypingSession::amiss() const {
    return writesFail_ || !running_ || !sessionActive_ || !plugged_[0] || !plugged_[1];
}

void TypingSession::deviceStep(TypingDevices& devices) {
    switch (choices_.below(5)) {
    case 0:
        if (plugged_[0] && plugged_[1]) {
            const std::size_t keyboard = choices_.below(TypingDevices::keyboardCount);
            // Its keys are gone with it.
            std::erase_if(down_, [keyboard](const HeldKey& key) { return key.keyboard == keyboard; });
            plugged_[keyboard] = false;
            note("unplug keyboard " + std::to_string(keyboard + 1));
            // No release is noted or sent for the keys that were down on this keyboard, so lifting
            // them at the application is left to the target.
            devices.unplug(keyboard);
        } else {
            // With one keyboard already gone, this draw repairs something instead of removing the
            // last one.
            restoreStep(devices);
        }
        break;
    case 1:
        sessionActive_ = !sessionActive_;
        note(sessionActive_ ? "session active" : "session inactive");
        devices.setSessionActive(sessionActive_);
        break;
    case 2:
        note("watchdog release");
        devices.watchdogRelease();
        break;
    case 3:
        running_ = !running_;
        note(running_ ? "start" : "stop");
        devices.setRunning(running_);
        break;
    default:
        writesFail_ = !writesFail_;
        note(writesFail_ ? "writes fail" : "writes work");
        devices.setWritesFail(writesFail_);
        break;
    }
}

// Puts one thing right per call, in a fixed order: writes, running, session, keyboards. With
// failing writes and a missing keyboard, the first call mends only the writes.
void TypingSession::restoreStep(TypingDevices& devices) {
    if (writesFail_) {
        writesFail_ = false;
        note("writes work");
        devices.setWritesFail(false);
    } else if (!running_) {
        running_ = true;
        note("start");
        devices.setRunning(true);
    } else if (!sessionActive_) {
        sessionActive_ = true;
        note("session active");
        devices.setSessionActive(true);
    } else {
        for (std::size_t keyboard = 0; keyboard < plugged_.size(); ++keyboard) {
            if (plugged_[keyboard]) continue;
            plugged_[keyboard] = true;
            note("plug keyboard " + std::to_string(keyboard + 1));
            devices.plug(keyboard);
            return;
        }
    }
}

// Releases the held keys in random order, checking the rules after each one, then checks the
// target at rest. Device states are left as they are, so the check may run with a keyboard
// unplugged or writes failing.
std::optional<std::string> TypingSession::finishRound() {
    while (!down_.empty()) {
        releaseHeld(choices_.below(down_.size()));
        if (auto broken = target_.brokenRule()) return describe(*broken);
    }
    // Noted before the check, so a reported list ends with the step that makes replay run the same
    // check.
    note(std::string(roundEnd));
    if (auto problem = checkAtRest(target_)) return describe(*problem);
    return std::nullopt;
}

// Shared by random runs and replay. The caller must have released every key first. The focus
// change comes before the checks because the rule is that nothing stays down or active after it.
std::optional<std::string> TypingSession::checkAtRest(TypingTarget& target) {
    target.focusChange();
    if (auto broken = target.brokenRule()) return broken;
    const std::vector<std::uint16_t> stuck = target.keysDownAtApplication();
    if (!stuck.empty()) {
        std::string codes;
        for (const std::uint16_t code : stuck) codes += " " + std::to_string(code);
        return "keys still down at the application:" + codes;
    }
    if (auto active = target.stillActive()) return "not at rest with every key up:" + *active;
    return std::nullopt;
}

// Runs recorded steps without any random choice and keeps no list of held keys, so a
// hand-shortened list has to contain its own releases. Returns the first problem with the step it
// came from, or nullopt.
std::optional<std::string> TypingSession::replay(TypingTarget& target, const std::vector<std::string>& steps) {
    for (const std::string& line : steps) {
        const std::string_view step = line;
        if (step == roundEnd) {
            if (auto problem = checkAtRest(target)) return *problem + " (at \"" + line + "\")";
            continue;
        }
        if (step.starts_with("load profile ")) {
            // The 13 characters of "load profile " are cut off, so "load profile Vim" looks for
            // "Vim".
            const std::string_view name = step.substr(13);
            const auto& profiles = typingProfiles();
            const auto found = std::find_if(profiles.begin(), profiles.end(),
                                            [name](const Profile& profile) { return profile.name == name; });
            if (found == profiles.end()) return "no typing profile named " + std::string(name);
            target.load(*found);
        } else if (const auto key = parseKeyStep(step)) {
            // Steps on the first keyboard work with every target, so only a higher index needs
            // devices.
            if (key->keyboard != 0 && !target.devices()) return "no second keyboard for: " + line;
            TypingDevices* devices = target.devices();
            if (key->verb == "press")
                key->keyboard == 0 ? target.press(key->code) : devices->press(key->code, key->keyboard);
            else if (key->verb == "release")
                key->keyboard == 0 ? target.release(key->code) : devices->release(key->code, key->keyboard);
            else
                key->keyboard == 0 ? target.repeat(key->code) : devices->repeat(key->code, key->keyboard);
        } else if (const auto device = deviceStepOf(step)) {
            if (!target.devices()) return "no keyboards below the target for: " + line;
            (*device)(*target.devices());
        } else if (step.starts_with("wait ")) {
            // For "wait 120 ms" the number parser stops at the space, and 120 becomes 120,000,000
            // nanoseconds.
            target.wait(std::stoull(std::string(step.substr(5))) * 1'000'000);
        } else if (step.starts_with("application ")) {
            const std::string_view application = step.substr(12);
            target.setApplication(application == "none" ? std::nullopt : std::optional<std::string>(application));
        } else if (step == "enable" || step == "disable") {
            target.setEnabled(step == "enable");
        } else if (step == "focus change") {
            target.focusChange();
        } else if (step == "reset") {
            target.reset();
        } else if (step.starts_with("swipe ")) {
            target.swipe(step.substr(6));
        } else {
            return "unknown step: " + line;
        }
        // Checked after each single step, so the message names the step that broke the rule and
        // not a later one.
        if (auto broken = target.brokenRule()) return *broken + " (at \"" + line + "\")";
    }
    return std::nullopt;
}

// Each step goes on its own line in the wording that replay reads, so the list can be copied into
// a recorded session and cut down there.
std::string TypingSession::describe(const std::string& problem) const {
    std::string text = problem + "\nafter " + std::to_string(steps_.size()) + " steps:";
    for (const std::string& step : steps_) text += "\n  " + step;
    return text;
}

// The length of this list is also what run compares with maxSteps, so each noted step counts
// towards the limit.
void TypingSession::note(std::string step) { steps_.push_back(std::move(step)); }

} // namespace lorvo::testing
