// SPDX-License-Identifier: MIT
#pragma once

#include "app/BackgroundWork.h"
#include "app/Cancellation.h"
#include "app/MacActionError.h"
#include "model/MacAction.h"
#include "platform/Bookmarks.h"
#include "platform/ChildProcess.h"
#include "platform/Scheduler.h"
#include "platform/Workspace.h"

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace lorvo {

// Performs the Mac actions that keys trigger: opens an application, a file or
// folder or a link, or runs a Shortcut. At most one run of an action is in
// flight at a time, so a held or repeatedly tapped key starts nothing many
// times over; failures come back as one line of text through `onFailure`.
// Lives on the main thread; only bookmark resolution and the Shortcuts tool
// run elsewhere, and their results come back to the main thread.
//
// The Shortcut list is kept here as well: the picker asks the one runner of
// the process for it, so the list and its cache are shared.
class MacActionRunner {
public:
    // Keys the actions in flight: a Shortcut by its identifier, whatever key
    // or name started it; every other action by its whole value.
    class ExecutionID {
    public:
        enum class Case { shortcut, action };

        static ExecutionID shortcut(std::string identifier) { return ExecutionID(std::move(identifier)); }
        static ExecutionID action(MacAction action) { return ExecutionID(std::move(action)); }
        // The key `action` runs under.
        static ExecutionID of(const MacAction& action);

        Case kind() const { return static_cast<Case>(value_.index()); }
        // The case index, then the payload.
        std::size_t hash() const;

        friend bool operator==(const ExecutionID&, const ExecutionID&) = default;

    private:
        friend class MacActionRunner;
        explicit ExecutionID(std::string identifier) : value_(std::move(identifier)) {}
        explicit ExecutionID(MacAction action) : value_(std::move(action)) {}

        std::variant<std::string, MacAction> value_;
    };

    struct Dependencies {
        std::shared_ptr<Workspace> workspace;
        // Used on background threads.
        std::shared_ptr<const Bookmarks> bookmarks;
        // The Shortcuts tool, by absolute path, with a new child process for each run.
        std::string shortcutsToolPath;
        std::function<std::unique_ptr<ChildProcess>()> makeProcess;
        // Where bookmark resolution and the tool run.
        BackgroundStarter background;
    };

    using ToolResult = std::expected<std::string, ActionFailure>;
    using ShortcutList = std::vector<NamedActionTarget>;
    using ShortcutListResult = std::expected<ShortcutList, ActionFailure>;

    static constexpr Duration shortcutListTimeout = std::chrono::seconds(15);

    // Where the Shortcuts tool is installed: beside the running `lorvo`
    // executable (given by its absolute path), else in /usr/bin.
    static std::string defaultShortcutsToolPath(const std::optional<std::filesystem::path>& executable);
    static constexpr Duration shortcutListFreshness = std::chrono::seconds(60);

    MacActionRunner(Scheduler& scheduler, Dependencies dependencies);
    ~MacActionRunner();
    MacActionRunner(const MacActionRunner&) = delete;
    MacActionRunner& operator=(const MacActionRunner&) = delete;

    // Called from the key-event path: returns at once, and the action runs on
    // a later turn of the main loop. An incomplete action, or one whose key is
    // already in flight, is ignored without a word.
    void run(const MacAction& action);
    // Asks every action in flight to stop. Each keeps its entry until it has
    // ended, and none reports anything.
    void cancelAll();
    // Told "<title>: <description>" for each failed action.
    std::function<void(const std::string&)> onFailure;

    // Whether an action with this key is in flight.
    bool isRunning(const ExecutionID& key) const;
    std::size_t runningCount() const { return running_.size(); }

    // Runs the Shortcuts tool with `arguments` on a background thread and
    // hands its result to `completion` on the main thread: its output, or why
    // it failed. Cancelling `cancellation` before the launch means the tool
    // never starts; later, it terminates the tool.
    void runShortcuts(std::vector<std::string> arguments, std::optional<Duration> timeout,
                      CancellationToken cancellation, std::function<void(ToolResult)> completion);
    // The user's Shortcuts sorted by name: from the list of the last 60 s
    // unless `refresh`, else listed by the tool (which has 15 s for it). A
    // cached answer reaches `completion` before this returns.
    void shortcuts(bool refresh, CancellationToken cancellation, std::function<void(ShortcutListResult)> completion);

    // One line of the tool's list, "Name (IDENTIFIER)", or none.
    static std::optional<NamedActionTarget> parseShortcutLine(std::string_view line);
    // The whole list the tool printed: the lines that parse, sorted by name;
    // "The shortcut list could not be read…" when there is text but no line parses.
    static ShortcutListResult parseShortcutList(std::string_view output);

private:
    // The key an action runs under, without a copy of the action: the table's
    // keys point at the action their own task holds, and a look-up at the
    // caller's. The key path allocates no key.
    struct KeyOf {
        const MacAction* action;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const ExecutionID& key) const { return key.hash(); }
        std::size_t operator()(KeyOf key) const;
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const ExecutionID& a, const ExecutionID& b) const { return a == b; }
        bool operator()(KeyOf a, KeyOf b) const;
        bool operator()(KeyOf a, const ExecutionID& b) const;
        bool operator()(const ExecutionID& a, KeyOf b) const { return (*this)(b, a); }
    };
    struct Task {
        MacAction action;
        CancellationSource cancellation;
    };
    using Done = std::function<void(std::optional<ActionFailure>)>;

    void start(const std::shared_ptr<Task>& task);
    void finish(const std::shared_ptr<Task>& task);
    void execute(const MacAction& action, const CancellationToken& cancellation, Done done);
    void openFile(const FileActionTarget& target, const CancellationToken& cancellation, Done done);

    Scheduler& scheduler_;
    Dependencies dependencies_;
    std::shared_ptr<MainThreadLink> link_;
    std::unordered_map<KeyOf, std::shared_ptr<Task>, Hash, Equal> running_;
    std::optional<ShortcutList> cachedShortcuts_;
    // Absent: the distant past.
    std::optional<MonotonicTime> shortcutsListedAt_;
    // Callbacks hold it weakly and do nothing once the runner is gone.
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace lorvo
