// SPDX-License-Identifier: MIT
#include "EngineWorkloads.h"

#include "model/KeyCatalog.h"

#include <array>
#include <string_view>

namespace lorvo::workloads {
namespace {

constexpr std::uint64_t step = 10'000'000; // 10 ms between events

// The name must be in the key catalogue, because the lookup's result is dereferenced without a
// check.
KeyEvent key(KeyEventKind kind, std::string_view name, std::uint64_t timestamp, EventFlags flags = {}) {
    KeyEvent event;
    event.kind = kind;
    event.keyCode = *KeyCatalog::code(name);
    event.flags = flags;
    event.timestamp = timestamp;
    return event;
}

// Press and release share the kind flagsChanged, so modifierIsDown tells them apart. A release
// carries empty flags, which fits sequences that hold one modifier at a time.
KeyEvent modifier(std::uint16_t code, bool down, EventFlags flags, std::uint64_t timestamp) {
    KeyEvent event;
    event.kind = KeyEventKind::flagsChanged;
    event.keyCode = code;
    event.flags = down ? flags : EventFlags{};
    event.timestamp = timestamp;
    event.modifierIsDown = down;
    return event;
}

// The 40 source keys of every layer: letters, digits and four punctuation keys.
constexpr std::array<std::string_view, 40> sources{
    "a", "b", "c", "d", "e", "f", "g", "h", "i",     "j",     "k",           "l",           "m", "n",
    "o", "p", "q", "r", "s", "t", "u", "v", "w",     "x",     "y",           "z",           "0", "1",
    "2", "3", "4", "5", "6", "7", "8", "9", "minus", "equal", "leftBracket", "rightBracket"};
// overrideFor indexes this with 0 to 9 and no modulo, so at least ten entries must remain;
// layerMappings wraps at the size.
constexpr std::array<std::string_view, 12> destinations{"leftArrow", "rightArrow",    "upArrow", "downArrow",
                                                        "home",      "end",           "pageUp",  "pageDown",
                                                        "delete",    "forwardDelete", "escape",  "return"};
constexpr std::array<Modifier, 4> modifiers{Modifier::shift, Modifier::option, Modifier::command, Modifier::control};

struct TriggerPlan {
    TriggerKey key;
    std::uint16_t code; // for modifier triggers, the flags-changed key code
    EventFlags flags;   // the flags while it is down
    bool isModifier;
};

// An entry's position ties the profile to the events: realisticProfile builds triggered layer i
// from entry i, and realisticTyping presses entry i. Reordering also changes which triggers get
// application overrides (0 and 1) and injectAndLayer (2).
const std::array<TriggerPlan, 6>& triggerPlans() {
    static const std::array<TriggerPlan, 6> plans{{
        {TriggerKey::capsLock(), KeyCatalog::f18Code, {}, false},
        {TriggerKey::rightCommand(), 54, EventFlags::command | EventFlags::rightCommand, true},
        {TriggerKey::rightOption(), 61, EventFlags::option | EventFlags::rightOption, true},
        {TriggerKey::rightControl(), 62, EventFlags::control | EventFlags::rightControl, true},
        {TriggerKey::function(), 63, EventFlags::secondaryFn, true},
        {TriggerKey::key("tab"), 48, {}, false},
    }};
    return plans;
}

// A modifier trigger's flags-changed event, or the key event of another trigger.
KeyEvent triggerEvent(const TriggerPlan& trigger, bool down, std::uint64_t timestamp) {
    if (trigger.isModifier) return modifier(trigger.code, down, trigger.flags, timestamp);
    // The plan's flags are not copied here; both non-modifier triggers, Caps Lock and Tab, have
    // none.
    KeyEvent event;
    event.kind = down ? KeyEventKind::keyDown : KeyEventKind::keyUp;
    event.keyCode = trigger.code;
    event.timestamp = timestamp;
    return event;
}

Mappings layerMappings(std::size_t layer) {
    Mappings mappings;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        // Adding the layer number rotates the destinations, so the same key differs between
        // layers: "a" (k = 0) gives leftArrow on layer 0 and rightArrow on layer 1.
        KeyBinding binding{std::string(destinations[(k + layer) % destinations.size()]), {}};
        // Every third sum gets a modifier: 0 shift, 3 control, 6 command, 9 option, then again
        // from 12. As there are twelve destinations, each one keeps the same modifier, or none, on
        // all layers.
        if ((k + layer) % 3 == 0) binding.modifiers.push_back(modifiers[(k + layer) % modifiers.size()]);
        mappings.insert_or_assign(std::string(sources[k]), LayerMapping::action(Action::sendKey(binding)));
    }
    return mappings;
}

ApplicationOverride overrideFor(std::string name, std::size_t shift) {
    ApplicationOverride result{std::move(name), {}, {}};
    for (std::size_t k = 0; k < 10; ++k) {
        // Takes every third source from `shift` on, so the highest index is 27 + shift, which must
        // stay below 40. The callers pass 0 to 2.
        const std::string source(sources[k * 3 + shift]);
        if (k % 4 == 0) {
            result.mappings.insert_or_assign(source, LayerMapping::transparent());
        } else if (k % 4 == 1) {
            result.mappings.insert_or_assign(source, LayerMapping::blocked());
        } else {
            // Reached for k = 2, 3, 6 and 7, beside three transparent and three blocked entries.
            // With shift 0, k = 2 maps "g" to upArrow with Command and Shift.
            const KeyBinding binding{std::string(destinations[k]), {Modifier::command, Modifier::shift}};
            result.mappings.insert_or_assign(source, LayerMapping::action(Action::sendKey(binding)));
        }
    }
    return result;
}

} // namespace

// Each key pressed in a cycle is released in it, so a benchmark can replay the sequence from its
// start with no key left down. 12,500 cycles give 100,000 events.
std::vector<KeyEvent> navigationCycle(std::size_t cycles) {
    std::vector<KeyEvent> events;
    events.reserve(cycles * 8);
    std::uint64_t time = 0;
    for (std::size_t i = 0; i < cycles; ++i) {
        // The time advances before each event is stored: the first is at 10 ms, and F18 is held
        // for 50 ms.
        events.push_back(key(KeyEventKind::keyDown, "f18", time += step));
        events.push_back(key(KeyEventKind::keyDown, "h", time += step));
        events.push_back(key(KeyEventKind::keyUp, "h", time += step));
        events.push_back(key(KeyEventKind::keyDown, "j", time += step));
        events.push_back(key(KeyEventKind::keyUp, "j", time += step));
        events.push_back(key(KeyEventKind::keyUp, "f18", time += step));
        events.push_back(key(KeyEventKind::keyDown, "a", time += step));
        events.push_back(key(KeyEventKind::keyUp, "a", time += step));
    }
    return events;
}

Profile realisticProfile() {
    Profile profile;
    // Fixed identifiers, 0x100 here and 0x101 to 0x106 for the triggered layers, keep them
    // distinct within the profile and the same on each call.
    profile.id = Profile::builtInID(0x100);
    profile.name = "Realistic";
    // realisticTyping holds each trigger for 70 ms (seven steps), below this threshold.
    profile.tapThresholdMilliseconds = 200;
    Layer base = Layer::presetBase();
    base.mappings.insert_or_assign("grave", LayerMapping::action(Action::sendKey(KeyBinding{"escape", {}})));
    profile.layers.push_back(base);
    const auto& plans = triggerPlans();
    for (std::size_t i = 0; i < plans.size(); ++i) {
        Layer layer;
        layer.id = Profile::builtInID(static_cast<int>(0x101 + i));
        layer.name = "Layer " + std::to_string(i + 1);
        layer.trigger = LayerTrigger{plans[i].key, {}};
        layer.outputMode = i == 2 ? LayerOutputMode::injectAndLayer : LayerOutputMode::layer;
        layer.tapAction = Action::sendKey(KeyBinding{"escape", {}});
        layer.mappings = layerMappings(i);
        if (i < 2) {
            // The shifts differ by one, so on one layer the two applications override different
            // keys: on layer 0 Editor starts at "a" and Terminal at "b".
            layer.applications.insert_or_assign(overriddenApplication, overrideFor("Editor", i));
            layer.applications.insert_or_assign(otherApplication, overrideFor("Terminal", i + 1));
        }
        profile.layers.push_back(std::move(layer));
    }
    return profile;
}

std::vector<KeyEvent> realisticTyping(std::size_t rounds) {
    std::vector<KeyEvent> events;
    const auto& plans = triggerPlans();
    // Ten events per trigger: two for the trigger, six for the keys typed under it and two for the
    // plain key. Six triggers make 60 a round.
    events.reserve(rounds * plans.size() * 10);
    std::uint64_t time = 0;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const TriggerPlan& trigger = plans[i];
            const EventFlags held = trigger.flags;
            events.push_back(triggerEvent(trigger, true, time += step));
            // Since i + 7 is at most 12, both source keys are letters mapped on every triggered
            // layer, while space is not among the sources. With Editor frontmost, the first key on
            // layers 0 and 1 ("a", "b") meets a transparent override and the second ("h", "i") has
            // no override.
            for (const std::string_view name : {sources[i], sources[i + 7], std::string_view("space")}) {
                // Keys typed under a modifier trigger carry its flags, matching the trigger's own
                // press event; under Caps Lock and Tab they carry none.
                events.push_back(key(KeyEventKind::keyDown, name, time += step, held));
                events.push_back(key(KeyEventKind::keyUp, name, time += step, held));
            }
            events.push_back(triggerEvent(trigger, false, time += step));
            // Must follow the trigger's release, so that it is typed with no trigger held. The
            // indices 20 to 25 are "u" to "z", apart from the keys typed under the triggers.
            events.push_back(key(KeyEventKind::keyDown, sources[20 + i], time += step));
            events.push_back(key(KeyEventKind::keyUp, sources[20 + i], time += step));
        }
    }
    return events;
}

} // namespace lorvo::workloads
