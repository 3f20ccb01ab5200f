// SPDX-License-Identifier: MIT
// lorvo-probe shortcuts: the Shortcut list's parsing and its listing over a
// stand-in for the Shortcuts tool that answers as the input says.
#include "ProbeCommand.h"

#include "app/MacActionRunner.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/ScriptedChildProcess.h"

#include <chrono>
#include <cmath>

namespace lorvo::probe {
namespace {

Json shortcutJson(const NamedActionTarget& target) { return Json{{"id", target.id}, {"name", target.name}}; }

Json listJson(const MacActionRunner::ShortcutListResult& result) {
    if (!result) return Json{{"error", result.error().description}};
    Json shortcuts = Json::array();
    for (const NamedActionTarget& target : *result) shortcuts.push_back(shortcutJson(target));
    return Json{{"shortcuts", std::move(shortcuts)}};
}

// What the tool does when a call starts it: the "output", "status" and "timedOut" of the input.
ScriptedChildProcess::Script readScript(const JsonReader& input) {
    ScriptedChildProcess::Script script;
    if (const auto output = input.optional("output")) script.output = output->string();
    if (const auto status = input.optional("status")) script.exitStatus = static_cast<int>(status->int64());
    // A tool that is still running when the listing's time-out is up: terminated by it.
    if (const auto timedOut = input.optional("timedOut")) script.hangs = timedOut->boolean();
    return script;
}

// A fresh runner, its cache absent, whose tool never starts a process.
struct Listing {
    // One call of the listing with the tool answering `script`; whether it started the tool, and the result.
    std::pair<bool, MacActionRunner::ShortcutListResult> call(bool refresh, ScriptedChildProcess::Script next) {
        script = std::move(next);
        const std::size_t before = launches->count();
        std::optional<MacActionRunner::ShortcutListResult> result;
        runner.shortcuts(refresh, {}, [&](MacActionRunner::ShortcutListResult answer) { result = std::move(answer); });
        while (!result) {
            scheduler.drainBackground();
            scheduler.runUntilIdle();
        }
        return {launches->count() != before, std::move(*result)};
    }

    ManualScheduler scheduler;
    const MonotonicTime origin = scheduler.now();
    std::shared_ptr<ScriptedChildProcess::Launches> launches = std::make_shared<ScriptedChildProcess::Launches>();
    ScriptedChildProcess::Script script;
    MacActionRunner runner{scheduler, MacActionRunner::Dependencies{
                                          std::make_shared<RecordingWorkspace>(), std::make_shared<EncodedBookmarks>(),
                                          "/usr/bin/lorvo-shortcuts",
                                          [this] { return std::make_unique<ScriptedChildProcess>(script, launches); },
                                          onQueue(scheduler.makeSerialQueue("shortcuts"))}};
};

} // namespace

void runShortcutsCommand(const Json& input, ProbeOutput& output) {
    const JsonReader reader(input);
    reader.expectObject();
    if (const auto lines = reader.optional("lines")) {
        for (const std::string& line : lines->array([](const JsonReader& text) { return text.string(); })) {
            const auto shortcut = MacActionRunner::parseShortcutLine(line);
            output.line(Json{{"shortcut", shortcut ? shortcutJson(*shortcut) : Json(nullptr)}});
        }
        return;
    }
    if (const auto calls = reader.optional("calls")) {
        calls->expectArray();
        Listing listing;
        std::optional<double> origin;
        double last = 0;
        for (std::size_t i = 0; i < calls->size(); ++i) {
            const JsonReader call = calls->element(i);
            call.expectObject();
            const double at = call["at"].number();
            if (!std::isfinite(at)) throw UnusableInput("\"at\" of call " + std::to_string(i) + " is not a number.");
            if (origin && at < last) {
                throw UnusableInput("\"at\" of call " + std::to_string(i) + " is earlier than the call before it.");
            }
            if (!origin) origin = at;
            // The clock reads `at` for the whole call: moved there before it, never during it.
            const auto sinceOrigin = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(at - *origin));
            listing.scheduler.advance(sinceOrigin - (listing.scheduler.now() - listing.origin));
            last = at;
            const bool refresh = call.optional("refresh") ? call["refresh"].boolean() : false;
            auto [ran, result] = listing.call(refresh, readScript(call));
            Json line = listJson(result);
            line["ran"] = ran;
            output.line(std::move(line));
        }
        return;
    }
    if (!reader.contains("output")) throw UnusableInput("The input needs \"lines\", \"output\" or \"calls\".");
    reader["output"].string();
    Listing listing;
    output.line(listJson(listing.call(true, readScript(reader)).second));
}

} // namespace lorvo::probe
