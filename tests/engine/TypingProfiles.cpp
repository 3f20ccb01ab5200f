// SPDX-License-Identifier: MIT
#include "TypingSession.h"

#include "base/Json.h"

namespace lorvo::testing {
namespace {

// A Hyper layer on right Command and an injecting Fn layer.
constexpr std::string_view hyperProfile = R"({
  "id": "000000A0-0000-4000-8000-000000000000", "name": "Hyper and Fn", "tapThresholdMilliseconds": 180,
  "layers": [
    {"id": "000000A1-0000-4000-8000-000000000000", "name": "Base",
     "mappings": {"grave": {"key": "escape", "modifiers": ["command", "shift"]}, "f19": {"type": "blocked"}}},
    {"id": "000000A2-0000-4000-8000-000000000000", "name": "Hyper", "holdMode": "inject",
     "trigger": {"key": "rightCommand"}, "tapAction": {"key": "escape"},
     "mappings": {"h": {"key": "leftArrow"}, "j": {"key": "downArrow", "modifiers": ["shift"]},
                  "space": {"key": "space", "modifiers": ["option"]}}},
    {"id": "000000A3-0000-4000-8000-000000000000", "name": "Fn", "holdMode": "injectAndLayer",
     "trigger": {"key": "function"},
     "mappings": {"1": {"key": "f1"}, "2": {"key": "f2"}, "delete": {"key": "forwardDelete"},
                  "return": {"key": "enter"}}}
  ]})";

// One-shot and toggle layers, reached by taps, keys and swipes.
constexpr std::string_view latchingProfile = R"({
  "id": "000000B0-0000-4000-8000-000000000000", "name": "One-shot and toggle", "tapThresholdMilliseconds": 250,
  "layers": [
    {"id": "000000B1-0000-4000-8000-000000000000", "name": "Base",
     "mappings": {"f17": {"type": "oneShotLayer", "target": "000000B3-0000-4000-8000-000000000000"}}},
    {"id": "000000B2-0000-4000-8000-000000000000", "name": "Navigation",
     "trigger": {"key": "capsLock"},
     "tapAction": {"type": "oneShotLayer", "target": "000000B3-0000-4000-8000-000000000000"},
     "mappings": {"h": {"key": "leftArrow"}, "l": {"key": "rightArrow"},
                  "t": {"type": "toggleLayer", "target": "000000B3-0000-4000-8000-000000000000"},
                  "o": {"type": "oneShotLayer", "target": "000000B4-0000-4000-8000-000000000000"},
                  "c": {"type": "toggleLayer", "target": "current"},
                  "x": {"type": "blocked"},
                  "u": {"type": "macAction", "destination": {"url": {"_0": "https://example.com/"}}}},
     "gestures": {"left": {"type": "toggleLayer", "target": "000000B4-0000-4000-8000-000000000000"},
                  "up": {"key": "pageUp"}}},
    {"id": "000000B3-0000-4000-8000-000000000000", "name": "Symbols", "holdMode": "inject",
     "trigger": {"key": "tab"},
     "tapAction": {"type": "toggleLayer", "target": "current"},
     "mappings": {"a": {"key": "1", "modifiers": ["shift"]}, "s": {"key": "2", "modifiers": ["shift"]},
                  "d": {"key": "leftBracket"}, "t": {"type": "toggleLayer", "target": "current"}}},
    {"id": "000000B4-0000-4000-8000-000000000000", "name": "Numbers",
     "trigger": {"key": "rightOption"},
     "tapAction": {"type": "toggleLayer", "target": "current"},
     "mappings": {"j": {"key": "1"}, "k": {"key": "2"}, "l": {"key": "3"}},
     "gestures": {"down": {"type": "oneShotLayer", "target": "000000B3-0000-4000-8000-000000000000"}}}
  ]})";

// Layers sharing trigger keys, told apart by their modifier requirements.
constexpr std::string_view sharedTriggerProfile = R"({
  "id": "000000C0-0000-4000-8000-000000000000", "name": "Shared triggers", "tapThresholdMilliseconds": 200,
  "layers": [
    {"id": "000000C1-0000-4000-8000-000000000000", "name": "Base", "mappings": {}},
    {"id": "000000C2-0000-4000-8000-000000000000", "name": "Space",
     "trigger": {"key": "space"}, "tapAction": {"key": "space"},
     "mappings": {"j": {"key": "downArrow"}, "k": {"key": "upArrow"}}},
    {"id": "000000C3-0000-4000-8000-000000000000", "name": "Shift Space",
     "trigger": {"key": "space", "modifiers": ["shift"]}, "tapAction": {"key": "return"},
     "mappings": {"j": {"key": "pageDown"}, "k": {"key": "pageUp"}}},
    {"id": "000000C4-0000-4000-8000-000000000000", "name": "Left Shift Command Space", "holdMode": "inject",
     "trigger": {"key": "space", "modifiers": ["leftShift", "command"]},
     "mappings": {"j": {"key": "end"}}},
    {"id": "000000C5-0000-4000-8000-000000000000", "name": "Caps", "trigger": {"key": "capsLock", "modifiers": ["option"]},
     "mappings": {"h": {"key": "home"}}},
    {"id": "000000C6-0000-4000-8000-000000000000", "name": "Caps too", "trigger": {"key": "capsLock", "modifiers": ["option"]},
     "mappings": {"h": {"key": "end"}, "e": {"key": "escape"}},
     "gestures": {"right": {"key": "tab", "modifiers": ["control"]}}}
  ]})";

// Application overrides of keys and gestures, and a modifier key that a layer remaps.
constexpr std::string_view overrideProfile = R"({
  "id": "000000D0-0000-4000-8000-000000000000", "name": "Application overrides", "tapThresholdMilliseconds": 200,
  "layers": [
    {"id": "000000D1-0000-4000-8000-000000000000", "name": "Base",
     "mappings": {"capsLock": {"key": "escape"}},
     "applications": {"com.example.Terminal": {"name": "Terminal", "mappings": {"capsLock": {"key": "f19"}}}}},
    {"id": "000000D2-0000-4000-8000-000000000000", "name": "Option", "holdMode": "injectAndLayer",
     "trigger": {"key": "leftOption"},
     "mappings": {"h": {"key": "leftArrow"}, "leftShift": {"key": "escape"}, "rightShift": {"type": "blocked"},
                  "s": {"key": "s", "modifiers": ["command"]}},
     "gestures": {"up": {"key": "upArrow", "modifiers": ["command"]}},
     "applications": {
       "com.example.Editor": {"name": "Editor", "mappings": {"h": {"type": "transparent"}, "j": {"key": "downArrow"}},
                              "gestures": {"up": {"type": "transparent"}, "left": {"key": "leftBracket", "modifiers": ["command"]}}},
       "com.example.Terminal": {"name": "Terminal", "mappings": {"s": {"type": "blocked"}, "leftShift": {"key": "tab"}}}}},
    {"id": "000000D3-0000-4000-8000-000000000000", "name": "Control", "trigger": {"key": "rightControl"},
     "tapAction": {"key": "escape", "modifiers": ["control"]},
     "mappings": {"j": {"key": "j", "modifiers": ["command", "option"]}},
     "applications": {"com.example.Editor": {"name": "Editor", "mappings": {"j": {"type": "toggleLayer", "target": "current"}}}}}
  ]})";

// Parses the text, wraps it in a reader and lets Profile::fromJson build the profile. It does not
// call validate itself; the test AreValidAndCoverWhatTheSessionsNeed does that for every entry of
// the finished list. The "name" inside the JSON matters beyond display: replay looks profiles up
// by it, so a new text needs a name that no other profile has.
Profile decoded(std::string_view text) { return Profile::fromJson(JsonReader(JsonText::parse(text))); }

} // namespace

// Gives sessions one fixed list to draw from. TypingSession::loadProfile picks by index and replay
// picks by name. Both the order and the length of the list therefore decide what a seed does:
// adding or moving a profile changes the profile behind a draw, so an old seed may no longer
// reproduce its failure. Recorded steps such as "load profile Hyper and Fn" keep working as long
// as the name stays, and where two profiles share a name replay takes the first.
const std::vector<Profile>& typingProfiles() {
    // Built on the first call and kept until the program ends. The language guarantees that only
    // one thread runs the initialiser, and later calls parse nothing. The JSON texts are
    // constexpr, so they are ready even if the first call comes during static initialisation.
    static const std::vector<Profile> profiles = [] {
        // The presets come first, so a change in their number shifts the index of the four
        // profiles below. The recorded sessions also load "Vim" and "Navigation", names that none
        // of the four texts carries, so those two have to be found among the presets.
        std::vector<Profile> all = Profile::presets();
        // A text takes part only if it is listed here. Together the four bring injecting layers,
        // one-shot and toggle layers, triggers shared under modifier requirements, and application
        // overrides, which the coverage test looks for across the whole list. The loop copies only
        // the views and not the JSON they point to.
        for (const std::string_view text : {hyperProfile, latchingProfile, sharedTriggerProfile, overrideProfile}) {
            // If decoding throws, the exception leaves the initialiser and the static counts as
            // not yet built, so the next call starts again from the presets.
            all.push_back(decoded(text));
        }
        // From here on the vector is const and never grows, so references to its elements stay
        // valid. TypingSession relies on this when it holds a profile by reference while loading
        // it.
        return all;
    }();
    // Returned by reference, so a caller that takes begin and end in separate calls still gets
    // iterators into the same vector.
    return profiles;
}

} // namespace lorvo::testing
