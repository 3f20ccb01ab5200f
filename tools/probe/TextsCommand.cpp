// SPDX-License-Identifier: MIT
#include "ProbeInput.h"
#include "model/Layer.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimKeyboardLayouts.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo::probe {
namespace {

std::optional<std::string> translation(const Json& entry, const char* state) {
    if (!entry.contains(state) || entry[state].is_null()) return std::nullopt;
    if (!entry[state].is_string()) throw UnusableInput(std::string("Expected a text or null as \"") + state + "\".");
    return entry[state].get<std::string>();
}

// The probe's US layout with the given keys' translations replaced; names that are not legend keys are ignored.
std::shared_ptr<SimKeyboardLayout> layoutFrom(const Json& input) {
    auto layout = SimKeyboardLayout::us();
    if (!input.contains("layout") || input["layout"].is_null()) return layout;
    if (!input["layout"].is_object()) throw UnusableInput("Expected an object as \"layout\".");
    const auto legendKeys = KeyboardPresentation::legendKeys();
    for (const auto& [name, entry] : input["layout"].items()) {
        if (!entry.is_object()) throw UnusableInput("Expected an object for the layout of \"" + name + "\".");
        const auto key = std::ranges::find_if(legendKeys, [&](const auto* k) { return k->name == name; });
        if (key == legendKeys.end()) continue;
        layout->setKey((*key)->code,
                       {translation(entry, "plain"), translation(entry, "shift"), translation(entry, "command")});
    }
    return layout;
}

Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json itemLine(const Json& item, const KeyboardPresentation& keyboard) {
    if (!item.is_object()) throw UnusableInput("Expected an object as each item.");
    if (item.contains("trigger")) {
        return {{"glyphText",
                 KeyTexts::glyphText(LayerTrigger::fromJson(JsonReader(item["trigger"], "trigger")), keyboard)}};
    }
    if (item.contains("binding")) {
        return {{"legendText",
                 KeyTexts::legendText(KeyBinding::fromJson(JsonReader(item["binding"], "binding")), keyboard)}};
    }
    if (item.contains("mapping")) {
        const LayerMapping mapping = LayerMapping::fromJson(JsonReader(item["mapping"], "mapping"));
        return {{"glyphText", KeyTexts::glyphText(mapping, keyboard)},
                {"keycapLabel", KeyTexts::keycapLabel(mapping, keyboard)}};
    }
    if (item.contains("describe")) {
        if (!item.contains("profile")) throw UnusableInput("Expected a profile as \"profile\" with \"describe\".");
        const auto profile = readProfile(item["profile"]);
        if (!profile) return decodingErrorLine(profile.error());
        std::optional<LayerMapping> mapping;
        if (!item["describe"].is_null()) mapping = LayerMapping::fromJson(JsonReader(item["describe"], "describe"));
        return {{"describe", KeyTexts::describe(mapping, *profile, keyboard)}};
    }
    if (item.contains("badge")) {
        return {{"badge", KeyTexts::badgeText(Layer::fromJson(JsonReader(item["badge"], "badge")), keyboard)}};
    }
    if (item.contains("key")) {
        if (!item["key"].is_string()) throw UnusableInput("Expected a key name as \"key\".");
        const std::string name = item["key"].get<std::string>();
        const std::vector<Modifier> command{Modifier::command};
        std::optional<std::string> shifted;
        if (const auto* key = KeyCatalog::anyKey(name)) {
            if (const auto found = keyboard.legends().find(key->name); found != keyboard.legends().end()) {
                shifted = found->second.shifted;
            }
        }
        return {{"legend", keyboard.legend(name)},
                {"commandLegend", keyboard.legend(name, command)},
                {"shifted", nullable(shifted)},
                {"displayName", keyboard.displayName(name)}};
    }
    throw UnusableInput("Expected an item with \"trigger\", \"binding\", \"mapping\", \"describe\", \"badge\" or "
                        "\"key\".");
}

} // namespace

// texts: {"layout": {NAME: {"plain", "shift", "command"}}, "items": [ITEM, …]} → one line per item.
void runTexts(const Json& input, ProbeOutput& output) {
    if (!input.is_object() || !input.contains("items") || !input["items"].is_array()) {
        throw UnusableInput("Expected a list of items as \"items\".");
    }
    auto layouts = std::make_shared<SimKeyboardLayouts>();
    layouts->setLayout(layoutFrom(input));
    ManualScheduler scheduler;
    const KeyboardPresentation keyboard(std::make_shared<InMemoryUserDefaults>(), layouts, scheduler);
    for (const auto& item : input["items"]) output.line(itemLine(item, keyboard));
}

} // namespace lorvo::probe
