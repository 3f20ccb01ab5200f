// SPDX-License-Identifier: MIT
#include "ProbeInput.h"

#include "engine/LayerEngine.h"
#include "model/TrackpadGesture.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace lorvo::probe {
namespace {

// Replays a list of steps against one layer engine and reports what the engine did after each
// step. The input is checked and the engine set up first, with the application set before the
// profile is loaded; then the steps run in list order on the same engine, so a step sees the state
// left by those before it. The engine hands out synthetic keys through a callback that collects
// them for the current line, while pending actions, layer states and idleness are asked for once
// the step is done. Malformed input throws, but a profile that does not decode becomes an output
// line.
constexpr std::array<std::string_view, 7> stepKinds{"event", "application", "enabled", "capsLockRemapped",
                                                    "swipe", "reset",       "load"};

// Accepts JSON booleans only: 0, 1 and "true" throw. The field name serves just the error text.
bool readBoolean(const Json& input, std::string_view field) {
    if (!input.is_boolean()) throw UnusableInput("Expected true or false as \"" + std::string(field) + "\".");
    return input.get<bool>();
}

// A member that may be absent or null.
const Json* member(const Json& object, std::string_view key) {
    // The pointer refers into the object passed in, so it is usable only while that object lives.
    // Folding null into absent lets the callers test a single condition.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// The fallback covers an absent or null member only; a present value of another type still throws.
bool optionalBoolean(const Json& object, std::string_view key, bool fallback) {
    const Json* value = member(object, key);
    return value ? readBoolean(*value, key) : fallback;
}

// Keeps "not given" apart from false, which optionalBoolean cannot do because it always yields a
// value.
std::optional<bool> optionalFlag(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    return readBoolean(*value, key);
}

// Absent or null flags mean the empty set, so steps need to name flags only when some are held.
EventFlags optionalFlags(const Json& object) {
    const Json* value = member(object, "flags");
    return value ? readFlags(*value) : EventFlags{};
}

void expectObject(const Json& input, std::string_view what) {
    if (!input.is_object()) throw UnusableInput("Expected " + std::string(what) + " to be an object.");
}

// Null is a valid answer here and means no application; an empty text stays a text and is passed
// on as such.
std::optional<std::string> readApplication(const Json& input) {
    if (input.is_null()) return std::nullopt;
    if (!input.is_string()) throw UnusableInput("Expected a bundle identifier text or null as \"application\".");
    return input.get<std::string>();
}

// Builds the event from "kind" and "keyCode", which are required, and from optional members that
// keep a default when absent. An error leaves by exception before the engine has seen the event.
KeyEvent readEvent(const Json& input) {
    expectObject(input, "\"event\"");
    KeyEvent event;
    const Json* kind = member(input, "kind");
    if (!kind || !kind->is_string())
        throw UnusableInput("Expected \"kind\" of an event: keyDown, keyUp or flagsChanged.");
    const std::string& kindText = kind->get_ref<const std::string&>();
    if (kindText == "keyDown") {
        event.kind = KeyEventKind::keyDown;
    } else if (kindText == "keyUp") {
        event.kind = KeyEventKind::keyUp;
    } else if (kindText == "flagsChanged") {
        event.kind = KeyEventKind::flagsChanged;
    } else {
        throw UnusableInput("Unknown event kind: " + kindText + ".");
    }
    const Json* keyCode = member(input, "keyCode");
    if (!keyCode) throw UnusableInput("Expected \"keyCode\" of an event.");
    event.keyCode = readKey(*keyCode);
    event.flags = optionalFlags(input);
    event.isAutorepeat = optionalBoolean(input, "autorepeat", false);
    event.isSynthetic = optionalBoolean(input, "synthetic", false);
    // Without a timestamp the event keeps the one it was constructed with.
    if (const Json* timestamp = member(input, "timestamp")) {
        if (timestamp->is_number_unsigned()) {
            event.timestamp = timestamp->get<std::uint64_t>();
        } else if (timestamp->is_number_integer() && timestamp->get<std::int64_t>() >= 0) {
            // Json values may store a non-negative whole number as signed, so this branch takes it
            // too. For example 5 passes, while -5 and 5.0 reach the throw.
            event.timestamp = static_cast<std::uint64_t>(timestamp->get<std::int64_t>());
        } else {
            throw UnusableInput("Expected \"timestamp\" as a whole number of nanoseconds.");
        }
    }
    // These two stay empty when not given, so the engine receives "unknown" rather than false.
    event.modifierIsDown = optionalFlag(input, "modifierIsDown");
    event.fnIsDown = optionalFlag(input, "fnIsDown");
    return event;
}

// The dispositions that carry data become an object with one member named after the case; the
// others become a bare text. The kind is checked before asRewrite or asReplace is dereferenced, so
// the matching payload is the one read.
Json dispositionJson(const KeyEventDisposition& disposition) {
    switch (disposition.kind()) {
    case KeyEventDisposition::Case::rewrite: {
        const auto& rewrite = *disposition.asRewrite();
        return Json{{"rewrite", {{"keyCode", rewrite.keyCode}, {"flags", rewrite.flags.rawValue}}}};
    }
    case KeyEventDisposition::Case::replace: {
        const auto& replace = *disposition.asReplace();
        return Json{{"replace",
                     {{"kind", replace.kind == KeyEventKind::keyDown ? "keyDown" : "keyUp"},
                      {"keyCode", replace.keyCode},
                      {"flags", replace.flags.rawValue}}}};
    }
    case KeyEventDisposition::Case::pass: return "pass";
    case KeyEventDisposition::Case::drop: return "drop";
    case KeyEventDisposition::Case::toggleNativeCapsLock: return "toggleNativeCapsLock";
    }
    // Reached only by a value outside the listed cases; it prints as null.
    return nullptr;
}

Json layersJson(const std::vector<LayerActivity>& states) {
    Json layers = Json::array();
    for (const LayerActivity& state : states) {
        layers.push_back(Json{{"index", state.index},
                              {"isHeld", state.isHeld},
                              {"isToggled", state.isToggled},
                              {"isOneShot", state.isOneShot}});
    }
    return layers;
}

// Drives one engine through the steps as the keyboard monitor would.
class EngineRun {
public:
    // The remapping is set right after construction, before any step or profile reaches the
    // engine.
    EngineRun(bool enabled, bool capsLockRemapped) : engine_(enabled) { engine_.isCapsLockRemapped = capsLockRemapped; }

    // Gives runEngine access for the set-up that must not produce a line of its own.
    LayerEngine& engine() { return engine_; }

    Json step(const Json& step) {
        // The order of the tests matters: begin().key() may be called only on an object that has a
        // member, which the first two tests establish. A step such as {"event": …, "reset": …}
        // fails on its size of 2.
        if (!step.is_object() || step.size() != 1 ||
            std::find(stepKinds.begin(), stepKinds.end(), step.begin().key()) == stepKinds.end()) {
            throw UnusableInput("Each step needs exactly one of event, application, enabled, capsLockRemapped, swipe, "
                                "reset or load.");
        }
        const std::string& kind = step.begin().key();
        const Json& value = step.begin().value();
        Json line = Json::object();
        // Cleared for each step, so a line lists only the keys emitted during that step.
        emitted_ = Json::array();
        // Passed to the three calls that can emit: handle, performGesture and reset.
        const auto emit = [this](const SyntheticKey& key) {
            emitted_.push_back(Json{{"keyCode", key.keyCode}, {"flags", key.flags.rawValue}, {"down", key.isKeyDown}});
        };

        if (kind == "event") {
            line["disposition"] = dispositionJson(engine_.handle(readEvent(value), emit));
        } else if (kind == "application") {
            const auto application = readApplication(value);
            // The view points into the local text, which outlives the call. A null value passes
            // nullopt and so clears the application.
            engine_.setApplication(application ? std::optional<std::string_view>(*application) : std::nullopt);
        } else if (kind == "enabled") {
            engine_.isEnabled = readBoolean(value, kind);
        } else if (kind == "capsLockRemapped") {
            engine_.isCapsLockRemapped = readBoolean(value, kind);
        } else if (kind == "swipe") {
            expectObject(value, "\"swipe\"");
            const Json* direction = member(value, "direction");
            if (!direction || !direction->is_string() ||
                !fromRawValue<TrackpadGesture>(direction->get_ref<const std::string&>())) {
                throw UnusableInput("Expected \"direction\" of a swipe: up, down, left or right.");
            }
            // The assignments are kept in a local because the pointer given to performGesture
            // refers into them.
            const auto assignments = engine_.activeGestureAssignments();
            Json assigned = Json::array();
            for (const auto& [name, assignment] : assignments) assigned.push_back(name);
            line["assigned"] = assigned;
            const auto found = assignments.find(direction->get<std::string>());
            // A direction without an assignment is still performed, with a null pointer, so the
            // engine's own handling of that case is exercised.
            engine_.performGesture(found == assignments.end() ? nullptr : &found->second, optionalFlags(value), emit);
        } else if (kind == "reset") {
            expectObject(value, "\"reset\"");
            engine_.reset(optionalBoolean(value, "keepingTriggers", false), optionalFlags(value), emit);
        } else if (kind == "load") {
            const auto profile = readProfile(value);
            if (profile) {
                engine_.load(*profile);
            } else {
                // The engine keeps the profile it had, and the rest of the line is still filled
                // in, so later steps run on the earlier profile.
                line.update(decodingErrorLine(profile.error()));
            }
        }

        // Written after the branch has run, since the callback fills the list during it. All step
        // kinds carry this member, as an empty list when nothing was emitted.
        line["emitted"] = emitted_;
        Json actions = Json::array();
        for (const MacAction& action : engine_.takePendingActions()) actions.push_back(action.toJson());
        line["actions"] = actions;
        line["layers"] = layersJson(engine_.activeLayerStates());
        line["idle"] = engine_.isIdle();
        return line;
    }

private:
    LayerEngine engine_;
    Json emitted_;
};

} // namespace

// engine: runs a layer engine on a sequence of steps and prints one line per step.
void runEngine(const Json& input, ProbeOutput& output) {
    expectObject(input, "the input");
    const Json* profileInput = member(input, "profile");
    if (!profileInput) throw UnusableInput("Expected \"profile\".");
    const Json* steps = member(input, "steps");
    if (!steps || !steps->is_array()) throw UnusableInput("Expected \"steps\" as a list.");

    // The engine starts enabled and with Caps Lock not remapped unless the input says otherwise.
    EngineRun run(optionalBoolean(input, "enabled", true), optionalBoolean(input, "capsLockRemapped", false));
    if (const Json* application = member(input, "application")) {
        const auto bundleID = readApplication(*application);
        // member has already filtered out null, so readApplication returns a text here and the
        // dereference is valid.
        run.engine().setApplication(std::optional<std::string_view>(*bundleID));
    }
    const auto profile = readProfile(*profileInput);
    // A profile that does not decode ends the run with this one line, and no step is looked at.
    if (!profile) return output.line(decodingErrorLine(profile.error()));
    run.engine().load(*profile);

    // The frame prints the lines only when every step ran, so bad input prints nothing but its error.
    for (const Json& step : *steps) output.line(run.step(step));
}

} // namespace lorvo::probe
