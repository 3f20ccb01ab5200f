#include "TypingSession.h"

#include "model/KeyCatalog.h"

#include <algorithm>
#include <array>

namespace lorvo::testing {
namespace {

constexpr std::uint16_t capsLockCode = 57;
constexpr std::uint16_t f18Code = 79;
constexpr std::array<std::uint16_t, 9> modifierCodes{54, 55, 56, 58, 59, 60, 61, 62, 63};
// Keys typed whatever the profile maps: letters, Space, Tab, Return, Escape,
// arrows, function keys, both deletes, Enter, Grave, F17 to F19 and a digit.
constexpr std::array<std::uint16_t, 28> everydayKeys{0,  1,  2,  14,  4,   38, 40,  37, 17, 8,  7,  32, 31, 49,
                                                     48, 36, 53, 123, 125, 99, 117, 76, 51, 50, 80, 64, 18, 79};
constexpr std::array<std::string_view, 4> directions{"up", "down", "left", "right"};
constexpr std::string_view roundEnd = "focus change, every key up";

bool isModifier(std::uint16_t code) {
    return std::find(modifierCodes.begin(), modifierCodes.end(), code) != modifierCodes.end();
}

void addCode(std::vector<std::uint16_t>& codes, std::string_view keyName) {
    const KeyCatalog::Key* key = KeyCatalog::anyKey(keyName);
    if (key && std::find(codes.begin(), codes.end(), key->code) == codes.end()) codes.push_back(key->code);
}

std::string milliseconds(std::uint64_t nanoseconds) { return std::to_string(nanoseconds / 1'000'000) + " ms"; }

} // namespace

std::optional<std::string> TypingSession::run(std::size_t maxSteps) {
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
    while (steps_.size() < maxSteps && choices_.hasMore()) {
        if (choices_.below(40) == 0) {
            if (auto problem = finishRound()) return problem;
            continue;
        }
        takeStep();
        if (auto broken = target_.brokenRule()) return describe(*broken);
    }
    return finishRound();
}

void TypingSession::loadProfile(std::size_t index) {
    const Profile& profile = typingProfiles().at(index);
    note("load profile " + profile.name);
    keyPool_.assign(everydayKeys.begin(), everydayKeys.end());
    keyPool_.insert(keyPool_.end(), modifierCodes.begin(), modifierCodes.end());
    keyPool_.push_back(capsLockCode);
    for (const Layer& layer : profile.layers) {
        if (layer.trigger) addCode(keyPool_, layer.trigger->key.code());
        for (const auto& [name, mapping] : layer.mappings) addCode(keyPool_, name);
        for (const auto& [bundleIdentifier, override] : layer.applications) {
            for (const auto& [name, mapping] : override.mappings) addCode(keyPool_, name);
        }
    }
    target_.load(profile);
}

void TypingSession::takeStep() {
    const std::size_t roll = choices_.below(100);
    std::vector<std::uint16_t> repeatable;
    for (const std::uint16_t code : down_) {
        if (!isModifier(code) && code != capsLockCode) repeatable.push_back(code);
    }
    if (roll < 36 || (roll < 60 && down_.empty())) {
        pressSomething();
    } else if (roll < 60) {
        const std::size_t at = choices_.below(down_.size());
        const std::uint16_t code = down_[at];
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(at));
        note("release " + std::to_string(code));
        target_.release(code);
    } else if (roll < 68) {
        if (repeatable.empty()) return pressSomething();
        const std::uint16_t code = repeatable[choices_.below(repeatable.size())];
        note("repeat " + std::to_string(code));
        target_.repeat(code);
    } else if (roll < 80) {
        // Short pauses keep taps within the tap window, long ones leave it.
        const std::uint64_t time =
            choices_.below(2) == 0 ? choices_.below(120) * 1'000'000 : (150 + choices_.below(400)) * 1'000'000;
        note("wait " + milliseconds(time));
        target_.wait(time);
    } else if (roll < 84) {
        const std::optional<std::string>& application = applications_[choices_.below(applications_.size())];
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
    auto isDown = [this](std::uint16_t key) { return std::find(down_.begin(), down_.end(), key) != down_.end(); };
    if (isDown(code)) return;
    // Caps Lock may arrive as F18: two keys sending one code leave the
    // application unable to tell their releases apart, so one is down at a time.
    if ((code == capsLockCode && isDown(f18Code)) || (code == f18Code && isDown(capsLockCode))) return;
    down_.push_back(code);
    note("press " + std::to_string(code));
    target_.press(code);
}

std::optional<std::string> TypingSession::finishRound() {
    while (!down_.empty()) {
        const std::size_t at = choices_.below(down_.size());
        const std::uint16_t code = down_[at];
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(at));
        note("release " + std::to_string(code));
        target_.release(code);
        if (auto broken = target_.brokenRule()) return describe(*broken);
    }
    note(std::string(roundEnd));
    if (auto problem = checkAtRest(target_)) return describe(*problem);
    return std::nullopt;
}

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

std::optional<std::string> TypingSession::replay(TypingTarget& target, const std::vector<std::string>& steps) {
    auto number = [](std::string_view text) { return static_cast<std::uint16_t>(std::stoul(std::string(text))); };
    for (const std::string& line : steps) {
        const std::string_view step = line;
        if (step == roundEnd) {
            if (auto problem = checkAtRest(target)) return *problem + " (at \"" + line + "\")";
            continue;
        }
        if (step.starts_with("load profile ")) {
            const std::string_view name = step.substr(13);
            const auto& profiles = typingProfiles();
            const auto found = std::find_if(profiles.begin(), profiles.end(),
                                            [name](const Profile& profile) { return profile.name == name; });
            if (found == profiles.end()) return "no typing profile named " + std::string(name);
            target.load(*found);
        } else if (step.starts_with("press ")) {
            target.press(number(step.substr(6)));
        } else if (step.starts_with("release ")) {
            target.release(number(step.substr(8)));
        } else if (step.starts_with("repeat ")) {
            target.repeat(number(step.substr(7)));
        } else if (step.starts_with("wait ")) {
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
        if (auto broken = target.brokenRule()) return *broken + " (at \"" + line + "\")";
    }
    return std::nullopt;
}

std::string TypingSession::describe(const std::string& problem) const {
    std::string text = problem + "\nafter " + std::to_string(steps_.size()) + " steps:";
    for (const std::string& step : steps_) text += "\n  " + step;
    return text;
}

void TypingSession::note(std::string step) { steps_.push_back(std::move(step)); }

} // namespace lorvo::testing
