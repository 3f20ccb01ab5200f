// SPDX-License-Identifier: MIT
#include "ProbeController.h"
#include "ProbeDesktop.h"
#include "ProbeInput.h"

#include "editing/AppModel.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "platform/sim/SimFilePanels.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "storage/UserDefaultsProfileStore.h"

#include <array>
#include <string_view>

namespace lorvo::probe {
namespace {

// Prints what the app model reports for a list of controller states given as JSON. One store, one
// controller and one model serve the whole list, so every fact the input can name is written anew
// for each entry; a key left out goes back to its default and not to the value of the entry
// before. The readers turn each key into a typed value and throw UnusableInput when it does not
// fit. The order counts: facts and the enabled preference first, then the refresh, then the
// reading of the model's fields.
bool booleanFact(const Json& facts, std::string_view key, bool fallback) {
    const auto found = facts.find(key);
    if (found == facts.end()) return fallback;
    if (!found->is_boolean()) throw UnusableInput("Expected true or false as \"" + std::string(key) + "\".");
    return found->get<bool>();
}

// An absent key means notRegistered, but an explicit null is found, is no string and throws.
LoginItemStatus readLoginItem(const Json& facts) {
    const auto found = facts.find("loginItem");
    if (found == facts.end()) return LoginItemStatus::notRegistered;
    constexpr std::array<std::pair<std::string_view, LoginItemStatus>, 4> statuses{{
        {"enabled", LoginItemStatus::enabled},
        {"requiresApproval", LoginItemStatus::requiresApproval},
        {"notRegistered", LoginItemStatus::notRegistered},
        {"notFound", LoginItemStatus::notFound},
    }};
    // get_ref throws the JSON library's own type error on anything but a string, so the type is
    // checked first and a number such as 3 ends in the message below.
    if (found->is_string()) {
        for (const auto& [name, status] : statuses) {
            if (found->get_ref<const std::string&>() == name) return status;
        }
    }
    throw UnusableInput("Expected \"loginItem\" to be enabled, requiresApproval, notRegistered or notFound.");
}

// Absent and null both give nullopt. An integer is accepted and widened, so 3 becomes 3.0.
std::optional<double> readFailingFor(const Json& facts) {
    const auto found = facts.find("failingFor");
    if (found == facts.end() || found->is_null()) return std::nullopt;
    if (!found->is_number()) throw UnusableInput("Expected seconds or null as \"failingFor\".");
    return found->get<double>();
}

// No problem becomes a JSON null, so the "problem" key is present in every output line.
Json problemName(const std::optional<LorvoProblem>& problem) {
    if (!problem) return nullptr;
    switch (*problem) {
    case LorvoProblem::notRunning: return "notRunning";
    case LorvoProblem::secureInput: return "secureInput";
    case LorvoProblem::capsLockUnavailable: return "capsLockUnavailable";
    }
    return nullptr;
}

} // namespace

// status: {"facts": [FACTS, …]} → per FACTS the model's status fields after a
// refresh over a controller in that state, and the status line.
void runStatus(const Json& input, ProbeOutput& output) {
    if (!input.is_object() || !input.contains("facts") || !input["facts"].is_array()) {
        throw UnusableInput("Expected an object with a \"facts\" list.");
    }
    const auto defaults = std::make_shared<InMemoryUserDefaults>();
    UserDefaultsProfileStore store(defaults,
                                   std::make_shared<UserDefaultsProfileHistoryStore>(defaults, [] { return Date{}; }));
    ProbeController controller(store, defaults);
    ProbeDesktop desktop;
    AppModel model(controller, desktop.platform());

    for (const Json& facts : input["facts"]) {
        // Entries are checked as their turn comes: a bad third entry throws after the lines of the
        // first two went out.
        if (!facts.is_object()) throw UnusableInput("Expected each entry of \"facts\" to be an object.");
        ControllerFacts& state = controller.facts;
        state.trusted = booleanFact(facts, "trusted", true);
        state.tap = booleanFact(facts, "tap", true);
        state.secureInput = booleanFact(facts, "secureInput", false);
        state.needsCapsLock = booleanFact(facts, "needsCapsLock", false);
        state.capsLockReady = booleanFact(facts, "capsLockReady", true);
        state.failingFor = readFailingFor(facts);
        state.loginItem = readLoginItem(facts);
        // This one goes through the preferences, not through the facts, and has to be set before
        // the refresh as well.
        controller.preferences().setEnabled(booleanFact(facts, "enabled", true));

        model.refresh();
        output.line(Json{
            {"isTrusted", model.isTrusted()},
            {"isRunning", model.isRunning()},
            {"isActive", model.isActive()},
            {"problem", problemName(model.problem())},
            {"launchesAtLogin", model.launchesAtLogin()},
            {"launchNeedsApproval", model.launchNeedsApproval()},
            {"statusLine", model.statusLine()},
        });
    }
}

} // namespace lorvo::probe
