// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopWorkspace.h"

#include "platform/linux/FolderWatch.h"
#include "platform/linux/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace lorvo {

// Finds applications through an index of desktop entries, and starts them, or opens files and
// URLs, through a launcher. The index is scanned once, by the background queue or the first lookup
// that needs it, and again only when a lookup misses and the folders have changed. An application
// counts as opened once its process has started, while a file or URL waits for the exit status of
// the opener. That status comes back through a link which the destructor severs.
std::string DesktopWorkspace::defaultSearchPath() {
    const char* path = std::getenv("PATH");
    return path && path[0] ? path : "/usr/local/bin:/usr/bin:/bin";
}

// An empty result means no preference, and `launchCommand` then goes on to the fallback terminal.
std::string DesktopWorkspace::defaultTerminal() {
    const char* terminal = std::getenv("TERMINAL");
    return terminal ? terminal : "";
}

DesktopWorkspace::DesktopWorkspace(Scheduler& scheduler, Options options)
    : scheduler_(scheduler), options_(std::move(options)), link_(std::make_shared<MainThreadLink>(scheduler)),
      indexState_(std::make_shared<IndexState>()) {
    indexState_->folders = options_.folders;
    if (options_.scanQueue) {
        // Holds the entries, not the workspace: a workspace gone by then is not touched.
        options_.scanQueue->async([state = indexState_] { state->current(); });
    }
}

// Exit handlers hold the link themselves, so it can outlive the workspace; it is severed before
// any member is destroyed.
DesktopWorkspace::~DesktopWorkspace() { link_->sever(); }

std::shared_ptr<const DesktopApplicationIndex> DesktopWorkspace::IndexState::current() {
    {
        std::lock_guard lock(mutex);
        if (index) return index;
    }
    // Scans without the lock, so that reading the folders holds up nobody who needs the mutex. Two
    // threads may both scan; the first to finish stores its index, and the other drops its own and
    // returns the stored one.
    auto scanned = DesktopApplicationIndex::scan(folders);
    std::lock_guard lock(mutex);
    if (!index) index = std::move(scanned);
    return index;
}

void DesktopWorkspace::IndexState::refreshIfOutdated() {
    if (!current()->isOutdated()) return;
    auto scanned = DesktopApplicationIndex::scan(folders);
    std::lock_guard lock(mutex);
    // Replaces the pointer and leaves the old index as it was, so callers that still hold it can
    // go on reading.
    index = std::move(scanned);
}

std::shared_ptr<const DesktopApplicationIndex> DesktopWorkspace::index() { return indexState_->current(); }

void DesktopWorkspace::refreshIfOutdated() { indexState_->refreshIfOutdated(); }

bool DesktopWorkspace::isLaunchable(const DesktopEntry& entry) const {
    if (!entry.command()) return false;
    // An entry may name a program that must be present for it to count as installed, even if its
    // own command could be found.
    if (const auto tryExec = entry.string("TryExec")) return findProgram(*tryExec, options_.searchPath).has_value();
    return true;
}

std::optional<std::filesystem::path> DesktopWorkspace::urlForApplication(std::string_view bundleIdentifier) {
    // Found, and its file is still there.
    const auto present = [](const DesktopApplicationIndex::Application* application) {
        std::error_code error;
        return application && std::filesystem::exists(application->path, error);
    };
    // `application` points into this index, so `current` must be held for as long as the pointer
    // is used, and both are fetched anew after a refresh.
    auto current = index();
    const DesktopApplicationIndex::Application* application = current->find(bundleIdentifier);
    bool isPresent = present(application);
    // Only a miss pays for this check. It covers an application installed since the scan as well
    // as one whose file has moved.
    if (!isPresent && current->isOutdated()) {
        refreshIfOutdated();
        current = index();
        application = current->find(bundleIdentifier);
        isPresent = present(application);
    }
    // `isPresent` also implies that the pointer is not null.
    if (!isPresent || !isLaunchable(application->entry)) return std::nullopt;
    return application->path;
}

std::optional<std::string> DesktopWorkspace::applicationID(const std::filesystem::path& application) {
    for (const auto& known : index()->applications()) {
        if (known.path == application) return known.id;
    }
    // An entry installed after the scan is not in the index, but its id follows from its place in
    // a folder. The first folder that yields one wins.
    for (const auto& folder : options_.folders) {
        if (auto id = desktopFileID(folder, application)) return id;
    }
    return std::nullopt;
}

std::expected<std::pair<std::filesystem::path, std::vector<std::string>>, std::string>
DesktopWorkspace::launchCommand(const std::filesystem::path& application, const DesktopEntry& entry) const {
    auto command = entry.command();
    if (!command)
        return std::unexpected("The desktop entry " + application.string() + " has no command that can be run.");
    const auto program = findProgram(command->front(), options_.searchPath);
    if (!program) return std::unexpected(command->front() + ": " + describeSystemError(ENOENT));
    std::vector<std::string> arguments(command->begin() + 1, command->end());
    if (!entry.flag("Terminal")) return std::pair{*program, std::move(arguments)};
    // The terminal runs the program itself, named after "-e" with its arguments.
    for (const std::string_view terminal : {std::string_view(options_.terminal), fallbackTerminal}) {
        if (terminal.empty()) continue;
        const auto found = findProgram(terminal, options_.searchPath);
        if (!found) continue;
        // With xterm, a program /usr/bin/top and the arguments -d 5, this runs xterm -e
        // /usr/bin/top -d 5.
        std::vector<std::string> inTerminal{"-e", program->string()};
        inTerminal.insert(inTerminal.end(), arguments.begin(), arguments.end());
        return std::pair{*found, std::move(inTerminal)};
    }
    return std::unexpected(std::string(noTerminal));
}

void DesktopWorkspace::openApplication(const std::filesystem::path& application, LaunchCompletion completion) {
    const auto entry = readDesktopFile(application);
    if (!entry) {
        completion(std::unexpected(entry.error()));
        return;
    }
    // An entry that runs in a terminal has no window of its own to find.
    if (options_.windows && !entry->flag("Terminal")) {
        // Bringing a window forward replaces the launch; if there is none to activate, the
        // application is started as usual.
        if (const auto id = applicationID(application); id && options_.windows->activate(*id)) {
            completion({});
            return;
        }
    }
    const auto command = launchCommand(application, *entry);
    if (!command) {
        completion(std::unexpected(command.error()));
        return;
    }
    // No exit handler: the completion reports whether the process started, not how it ended.
    auto started = options_.launcher->start(command->first, command->second, nullptr);
    if (!started) {
        completion(std::unexpected(started.error()));
        return;
    }
    completion({});
}

void DesktopWorkspace::openFile(const std::filesystem::path& file, OpenCompletion completion) {
    // Only an absolute path: nothing handed to the opener may read as one of its options.
    if (!file.is_absolute()) {
        completion(false);
        return;
    }
    open(file.string(), std::move(completion));
}

void DesktopWorkspace::openURL(const std::string& url, OpenCompletion completion) {
    // A leading "-" would be read by the opener as an option.
    if (url.empty() || url.front() == '-') {
        completion(false);
        return;
    }
    open(url, std::move(completion));
}

void DesktopWorkspace::open(const std::string& argument, OpenCompletion completion) {
    // Shared because two paths may need it: the exit handler, and the failure below when nothing
    // was started.
    auto shared = std::make_shared<OpenCompletion>(std::move(completion));
    // Captures the link and the completion but not `this`, as the opener may exit after the
    // workspace is gone.
    auto started = options_.launcher->start(options_.opener, {argument}, [link = link_, shared](int status) {
        link->post([shared, status] { (*shared)(status == 0); });
    });
    if (!started) (*shared)(false);
}

Subscription DesktopWorkspace::observeApplications(std::function<void()> onChange) {
    // The folders are watched only from the first observer on, and one watch serves all observers.
    // It may hold `this` because the workspace owns it.
    if (!folderWatch_) {
        folderWatch_ =
            std::make_unique<FolderWatch>(scheduler_, options_.folders, [this] { applicationObservers_.notify(); });
    }
    return applicationObservers_.add(std::move(onChange));
}

std::shared_ptr<Image> DesktopWorkspace::icon(const std::filesystem::path& application) {
    // Null means no icon to show, whether the loader, a readable entry or its Icon value is
    // lacking.
    if (!options_.iconLoader) return nullptr;
    const auto entry = readDesktopFile(application);
    if (!entry) return nullptr;
    const auto icon = entry->string("Icon");
    if (!icon || icon->empty()) return nullptr;
    return options_.iconLoader(*icon);
}

} // namespace lorvo
