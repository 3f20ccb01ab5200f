#include "platform/linux/DesktopWorkspace.h"

#include "platform/linux/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace lorvo {

std::string DesktopWorkspace::defaultSearchPath() {
    const char* path = std::getenv("PATH");
    return path && path[0] ? path : "/usr/local/bin:/usr/bin:/bin";
}

DesktopWorkspace::DesktopWorkspace(Scheduler& scheduler, Options options)
    : options_(std::move(options)), link_(std::make_shared<MainThreadLink>(scheduler)),
      indexState_(std::make_shared<IndexState>()) {
    indexState_->folders = options_.folders;
    if (options_.scanQueue) {
        // Holds the entries, not the workspace: a workspace gone by then is not touched.
        options_.scanQueue->async([state = indexState_] { state->current(); });
    }
}

DesktopWorkspace::~DesktopWorkspace() { link_->sever(); }

std::shared_ptr<const DesktopApplicationIndex> DesktopWorkspace::IndexState::current() {
    {
        std::lock_guard lock(mutex);
        if (index) return index;
    }
    auto scanned = DesktopApplicationIndex::scan(folders);
    std::lock_guard lock(mutex);
    if (!index) index = std::move(scanned);
    return index;
}

void DesktopWorkspace::IndexState::refreshIfOutdated() {
    if (!current()->isOutdated()) return;
    auto scanned = DesktopApplicationIndex::scan(folders);
    std::lock_guard lock(mutex);
    index = std::move(scanned);
}

std::shared_ptr<const DesktopApplicationIndex> DesktopWorkspace::index() { return indexState_->current(); }

void DesktopWorkspace::refreshIfOutdated() { indexState_->refreshIfOutdated(); }

bool DesktopWorkspace::isLaunchable(const DesktopEntry& entry) const {
    if (!entry.command()) return false;
    if (const auto tryExec = entry.string("TryExec")) return findProgram(*tryExec, options_.searchPath).has_value();
    return true;
}

std::optional<std::filesystem::path> DesktopWorkspace::urlForApplication(std::string_view bundleIdentifier) {
    // Found, and its file is still there.
    const auto present = [](const DesktopApplicationIndex::Application* application) {
        std::error_code error;
        return application && std::filesystem::exists(application->path, error);
    };
    auto current = index();
    const DesktopApplicationIndex::Application* application = current->find(bundleIdentifier);
    bool isPresent = present(application);
    if (!isPresent && current->isOutdated()) {
        refreshIfOutdated();
        current = index();
        application = current->find(bundleIdentifier);
        isPresent = present(application);
    }
    if (!isPresent || !isLaunchable(application->entry)) return std::nullopt;
    return application->path;
}

void DesktopWorkspace::openApplication(const std::filesystem::path& application, LaunchCompletion completion) {
    const auto entry = readDesktopFile(application);
    if (!entry) {
        completion(std::unexpected(entry.error()));
        return;
    }
    const auto command = entry->command();
    if (!command) {
        completion(std::unexpected("The desktop entry " + application.string() + " has no command that can be run."));
        return;
    }
    const auto program = findProgram(command->front(), options_.searchPath);
    if (!program) {
        completion(std::unexpected(command->front() + ": " + describeSystemError(ENOENT)));
        return;
    }
    const std::vector<std::string> arguments(command->begin() + 1, command->end());
    auto started = options_.launcher->start(*program, arguments, nullptr);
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
    if (url.empty() || url.front() == '-') {
        completion(false);
        return;
    }
    open(url, std::move(completion));
}

void DesktopWorkspace::open(const std::string& argument, OpenCompletion completion) {
    auto shared = std::make_shared<OpenCompletion>(std::move(completion));
    auto started = options_.launcher->start(options_.opener, {argument}, [link = link_, shared](int status) {
        link->post([shared, status] { (*shared)(status == 0); });
    });
    if (!started) (*shared)(false);
}

std::shared_ptr<Image> DesktopWorkspace::icon(const std::filesystem::path& application) {
    if (!options_.iconLoader) return nullptr;
    const auto entry = readDesktopFile(application);
    if (!entry) return nullptr;
    const auto icon = entry->string("Icon");
    if (!icon || icon->empty()) return nullptr;
    return options_.iconLoader(*icon);
}

} // namespace lorvo
