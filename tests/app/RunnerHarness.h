// SPDX-License-Identifier: MIT
#pragma once

#include "app/MacActionRunner.h"
#include "platform/sim/EncodedBookmarks.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/ScriptedChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

inline constexpr const char* shortcutsTool = "/opt/lorvo/lorvo-shortcuts";
inline constexpr const char* focusID = "2F1C5D3A-6B7E-4C8D-9A0B-1C2D3E4F5A6B";

inline MacAction application(std::string id, std::string name) {
    return MacAction::application(NamedActionTarget{std::nullopt, std::move(id), std::move(name)});
}
inline MacAction file(const std::filesystem::path& path, std::string name) {
    return MacAction::file(FileActionTarget{std::nullopt, EncodedBookmarks::encode(path), std::move(name)});
}
inline MacAction shortcut(std::string id, std::string name) {
    return MacAction::shortcut(NamedActionTarget{std::nullopt, std::move(id), std::move(name)});
}

// A runner over the recording workspace, encoded bookmarks and a scripted
// Shortcuts tool, on a manual main loop whose background work runs when the
// test drains it. Failures are collected in `failures`.
struct RunnerHarness {
    RunnerHarness() {
        runner->onFailure = [this](const std::string& failure) { failures.push_back(failure); };
    }

    // Runs the main loop and the background work until nothing is left.
    void settle() {
        scheduler.runUntilIdle();
        scheduler.drainBackground();
    }
    std::vector<std::vector<std::string>> launchedArguments() {
        std::lock_guard lock(launches->mutex);
        std::vector<std::vector<std::string>> all;
        for (const auto& launch : launches->all) all.push_back(launch.arguments);
        return all;
    }

    ManualScheduler scheduler;
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    std::shared_ptr<ScriptedChildProcess::Launches> launches = std::make_shared<ScriptedChildProcess::Launches>();
    ScriptedChildProcess::Script script;
    std::vector<std::string> failures;
    std::unique_ptr<MacActionRunner> runner = std::make_unique<MacActionRunner>(
        scheduler,
        MacActionRunner::Dependencies{workspace, std::make_shared<EncodedBookmarks>(), shortcutsTool,
                                      [this] { return std::make_unique<ScriptedChildProcess>(script, launches); },
                                      onQueue(scheduler.makeSerialQueue("background"))});
};

} // namespace lorvo::testing
