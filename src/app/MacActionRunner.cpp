// SPDX-License-Identifier: MIT
#include "app/MacActionRunner.h"

#include "app/NaturalOrder.h"
#include "app/ShortcutProcess.h"
#include "base/UnicodeText.h"
#include "model/Hashing.h"

#include <filesystem>
#include <system_error>

namespace lorvo {
namespace {

// The leading 0 tags shortcuts and the 1 in actionHash tags other actions. ExecutionID::hash and
// Hash both go through these two helpers, so a lookup by either key form gets the same hash for
// the same action.
std::size_t shortcutHash(std::string_view identifier) {
    std::size_t seed = 0;
    hashCombine(seed, 0);
    hashCombine(seed, identifier);
    return seed;
}

std::size_t actionHash(const MacAction& action) {
    std::size_t seed = 0;
    hashCombine(seed, 1);
    hashCombine(seed, action);
    return seed;
}

ActionFailure unavailable(std::string_view message) {
    return ActionFailure::from(MacActionError::unavailable(message));
}

// What the background resolution of a file action hands back.
struct ResolvedFile {
    // Holds the resolver's error text when resolving failed; `exists` then stays false without the
    // disk having been asked.
    std::expected<ResolvedBookmark, std::string> bookmark;
    bool exists = false;
};

} // namespace

// A shortcut is identified by its id alone, so two shortcut actions that differ only in name count
// as the same execution. Other actions are identified by their whole value.
MacActionRunner::ExecutionID MacActionRunner::ExecutionID::of(const MacAction& action) {
    if (const NamedActionTarget* target = action.asShortcut()) return shortcut(target->id);
    return MacActionRunner::ExecutionID::action(action);
}

std::size_t MacActionRunner::ExecutionID::hash() const {
    if (const auto* identifier = std::get_if<std::string>(&value_)) return shortcutHash(*identifier);
    return actionHash(std::get<MacAction>(value_));
}

// Must agree with ExecutionID::hash and with Equal: a shortcut hashes by id only, because Equal
// ignores its other fields. Hashing the whole action here would let equal keys land in different
// buckets.
std::size_t MacActionRunner::Hash::operator()(KeyOf key) const {
    if (const NamedActionTarget* target = key.action->asShortcut()) return shortcutHash(target->id);
    return actionHash(*key.action);
}

bool MacActionRunner::Equal::operator()(KeyOf a, KeyOf b) const {
    const NamedActionTarget* first = a.action->asShortcut();
    const NamedActionTarget* second = b.action->asShortcut();
    // As soon as one side is a shortcut, both must be and their ids must match. A shortcut never
    // equals an action of another kind.
    if (first || second) return first && second && first->id == second->id;
    return *a.action == *b.action;
}

// Lets isRunning search the map with an ExecutionID although its keys are pointers to actions. The
// alternative held in `value_` tells the kinds apart: a string is a shortcut id, a MacAction is
// anything else.
bool MacActionRunner::Equal::operator()(KeyOf a, const ExecutionID& b) const {
    if (const NamedActionTarget* target = a.action->asShortcut()) {
        const auto* identifier = std::get_if<std::string>(&b.value_);
        return identifier && *identifier == target->id;
    }
    const auto* action = std::get_if<MacAction>(&b.value_);
    return action && *action == *a.action;
}

// The tool is expected beside the executable: /opt/lorvo/bin/lorvo gives
// /opt/lorvo/bin/lorvo-shortcuts. A missing or relative path falls back to the fixed location, as
// its parent would depend on the working directory.
std::string MacActionRunner::defaultShortcutsToolPath(const std::optional<std::filesystem::path>& executable) {
    if (executable && executable->is_absolute()) return (executable->parent_path() / "lorvo-shortcuts").string();
    return "/usr/bin/lorvo-shortcuts";
}

MacActionRunner::MacActionRunner(Scheduler& scheduler, Dependencies dependencies)
    : scheduler_(scheduler), dependencies_(std::move(dependencies)),
      link_(std::make_shared<MainThreadLink>(scheduler)) {}

// Background work shares ownership of the link and can outlast the runner, so the link is severed
// explicitly instead of being left to its last owner.
MacActionRunner::~MacActionRunner() { link_->sever(); }

// Ignores an incomplete action and one that is already running. The task is entered in `running_`
// before it is posted, so a second call made before the start is ignored too.
void MacActionRunner::run(const MacAction& action) {
    if (!action.isComplete()) return;
    if (running_.find(KeyOf{&action}) != running_.end()) return;

    auto task = std::make_shared<Task>(Task{action, CancellationSource()});
    // The key points into the task, not at the caller's action, which may be gone after this call.
    // The entry's own shared pointer keeps that address valid.
    running_.emplace(KeyOf{&task->action}, task);
    scheduler_.post([alive = std::weak_ptr(liveness_), this, task] {
        if (alive.expired()) return;
        start(task);
    });
}

// Only signals the tasks. Each entry stays until finish removes it, so isRunning remains true and
// a new run of the same action is ignored until then.
void MacActionRunner::cancelAll() {
    for (auto& [key, task] : running_) task->cancellation.cancel();
}

bool MacActionRunner::isRunning(const ExecutionID& key) const { return running_.contains(key); }

void MacActionRunner::start(const std::shared_ptr<Task>& task) {
    // Catches a cancellation that came between run and this later turn; the action ends without
    // being executed or reported.
    if (task->cancellation.isCancelled()) {
        finish(task);
        return;
    }
    execute(task->action, task->cancellation.token(),
            [alive = std::weak_ptr(liveness_), this, task](std::optional<ActionFailure> failure) {
                if (alive.expired()) return;
                // A failure after cancellation is not reported. The entry is still in `running_`
                // during onFailure, so a handler that runs the same action again at once is
                // ignored.
                if (failure && !task->cancellation.isCancelled() && onFailure) {
                    onFailure(task->action.title() + ": " + failure->description);
                    // The owner may have let the runner go while it was told.
                    if (alive.expired()) return;
                }
                finish(task);
            });
}

void MacActionRunner::finish(const std::shared_ptr<Task>& task) {
    const auto entry = running_.find(KeyOf{&task->action});
    // Comparing the task as well as the key keeps a late or repeated completion from removing a
    // newer run of the same action.
    if (entry != running_.end() && entry->second == task) running_.erase(entry);
}

// Calls `done` with no value for success and with a failure otherwise. Applications and links do
// not look at the token; a cancellation during them only silences the failure in start's
// completion.
void MacActionRunner::execute(const MacAction& action, const CancellationToken& cancellation, Done done) {
    switch (action.kind()) {
    case MacAction::Case::application: {
        const auto location = dependencies_.workspace->urlForApplication(action.asApplication()->id);
        if (!location) {
            done(unavailable(MacActionError::applicationNotFound));
            return;
        }
        dependencies_.workspace->openApplication(*location, [done](std::expected<void, std::string> opened) {
            done(opened ? std::nullopt : std::optional(ActionFailure::error(opened.error())));
        });
        return;
    }
    case MacAction::Case::file: openFile(*action.asFile(), cancellation, std::move(done)); return;
    case MacAction::Case::url: {
        const std::string& address = *action.asURL();
        // Checked again here: only a web address with a host is handed over.
        if (!MacAction::url(address).isComplete()) {
            done(unavailable(MacActionError::linkNotOpened));
            return;
        }
        dependencies_.workspace->openURL(address, [done](bool opened) {
            done(opened ? std::nullopt : std::optional(unavailable(MacActionError::linkNotOpened)));
        });
        return;
    }
    case MacAction::Case::shortcut:
        runShortcuts({"run", action.asShortcut()->id}, std::nullopt, cancellation,
                     [done](ToolResult result) { done(result ? std::nullopt : std::optional(result.error())); });
        return;
    }
}

void MacActionRunner::openFile(const FileActionTarget& target, const CancellationToken& cancellation, Done done) {
    auto arrived = [alive = std::weak_ptr(liveness_), this, cancellation, done](ResolvedFile file) {
        if (alive.expired()) return;
        // A cancelled action ends here quietly.
        if (cancellation.isCancelled()) {
            done(std::nullopt);
            return;
        }
        // Must come before the existence check: after a failed resolution `exists` is false as
        // well, and the resolver's own message would be replaced by the file-not-found one.
        if (!file.bookmark) {
            done(ActionFailure::error(file.bookmark.error()));
            return;
        }
        if (!file.exists) {
            done(unavailable(MacActionError::fileNotFound));
            return;
        }
        dependencies_.workspace->openFile(file.bookmark->path, [done](bool opened) {
            done(opened ? std::nullopt : std::optional(unavailable(MacActionError::fileNotFound)));
        });
    };
    // Resolving, and looking whether the item is there, may wait on the file
    // system, so both happen away from the main thread.
    dependencies_.background([bookmarks = dependencies_.bookmarks, bookmark = target.bookmark, link = link_,
                              arrived = std::move(arrived)]() mutable {
        ResolvedFile file{bookmarks->resolve(bookmark)};
        if (file.bookmark) {
            std::error_code error;
            // The error_code overload does not throw; a path that cannot be examined counts as
            // absent and ends as fileNotFound.
            file.exists = std::filesystem::exists(file.bookmark->path, error);
        }
        link->post([arrived = std::move(arrived), file = std::move(file)]() mutable { arrived(std::move(file)); });
    });
}

// Completes at once if already cancelled, otherwise through the link after the tool has run in the
// background.
void MacActionRunner::runShortcuts(std::vector<std::string> arguments, std::optional<Duration> timeout,
                                   CancellationToken cancellation, std::function<void(ToolResult)> completion) {
    auto process = std::make_shared<ShortcutProcess>(dependencies_.shortcutsToolPath, dependencies_.makeProcess());
    // Kept until the result is back: the tool is cancelled with the caller for the whole run.
    auto registration =
        std::make_shared<CancellationRegistration>(cancellation.onCancel([weak = std::weak_ptr(process)] {
            // Held weakly so that the registration does not keep the process object alive.
            if (const auto running = weak.lock()) running->cancel();
        }));
    // Checked after registering, so a cancellation arriving in between is not missed.
    if (cancellation.isCancelled()) {
        completion(std::unexpected(ActionFailure::cancellation()));
        return;
    }
    dependencies_.background([process, arguments = std::move(arguments), timeout, link = link_,
                              completion = std::move(completion), registration = std::move(registration)]() mutable {
        ToolResult result = process->run(arguments, timeout);
        link->post([completion = std::move(completion), result = std::move(result),
                    registration = std::move(registration)]() mutable { completion(std::move(result)); });
    });
}

void MacActionRunner::shortcuts(bool refresh, CancellationToken cancellation,
                                std::function<void(ShortcutListResult)> completion) {
    // A fresh cached list is delivered before this call returns, without looking at the token;
    // otherwise the tool is run and the answer comes later. Callers must cope with both.
    if (!refresh && cachedShortcuts_ && shortcutsListedAt_ &&
        scheduler_.now() - *shortcutsListedAt_ < shortcutListFreshness) {
        completion(*cachedShortcuts_);
        return;
    }
    runShortcuts({"list", "--show-identifiers"}, shortcutListTimeout, std::move(cancellation),
                 [alive = std::weak_ptr(liveness_), this, completion = std::move(completion)](ToolResult output) {
                     if (alive.expired()) return;
                     if (!output) {
                         completion(std::unexpected(output.error()));
                         return;
                     }
                     ShortcutListResult list = parseShortcutList(*output);
                     // Only a readable list replaces the cache. After a failure the earlier list
                     // and its time stay, and its age still counts from when it was read.
                     if (list) {
                         cachedShortcuts_ = *list;
                         shortcutsListedAt_ = scheduler_.now();
                     }
                     completion(std::move(list));
                 });
}

// Splits at the last " (" so that names may contain parentheses: "Tea (hot) (ID)" gives the name
// "Tea (hot)" and the identifier "ID". The line is accepted only if that identifier parses as a
// UUID.
std::optional<NamedActionTarget> MacActionRunner::parseShortcutLine(std::string_view line) {
    const std::size_t open = line.rfind(" (");
    if (open == std::string_view::npos || !line.ends_with(')')) return std::nullopt;
    const std::size_t start = open + 2;
    if (line.size() - 1 < start) return std::nullopt;
    const std::string_view identifier = line.substr(start, line.size() - 1 - start);
    if (!UUID::parse(identifier)) return std::nullopt;
    return NamedActionTarget{std::nullopt, std::string(identifier), std::string(line.substr(0, open))};
}

MacActionRunner::ShortcutListResult MacActionRunner::parseShortcutList(std::string_view output) {
    ShortcutList list;
    std::size_t start = 0;
    // For "a\nb" the starts are 0, 2 and 4, and 4 is past the size 3, which ends the loop. A
    // trailing newline only yields an empty line, which is skipped.
    while (start <= output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        if (end > start) {
            if (auto shortcut = parseShortcutLine(output.substr(start, end - start))) list.push_back(*shortcut);
        }
        start = end + 1;
    }
    sortByNaturalName(list, [](const NamedActionTarget& target) -> std::string_view { return target.name; });
    // Blank output is a valid empty list, while text without one readable line is an error.
    // Unreadable lines among readable ones are dropped silently.
    if (list.empty() && !UnicodeText::trimmingWhitespace(output).empty()) {
        return std::unexpected(unavailable(MacActionError::shortcutListUnreadable));
    }
    return list;
}

} // namespace lorvo
