#pragma once

#include "platform/DesktopApplications.h"
#include "platform/MainThreadLink.h"
#include "platform/ProgramLauncher.h"
#include "platform/Workspace.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lorvo {

// The workspace of a Linux desktop: applications are the desktop entries of
// the XDG data folders, known by their desktop-file ids; opening one starts the
// program its "Exec=" names, as an argument vector; files and links open
// through the desktop's opener (xdg-open) with the path or link as its one
// argument. An identifier is only ever looked up among the entries a scan
// found, so no identifier can make a path or choose a program.
class DesktopWorkspace final : public Workspace {
public:
    // Makes the image of an entry's "Icon=" value: a theme icon name or an
    // absolute file; none when there is no such icon.
    using IconLoader = std::function<std::shared_ptr<Image>(const std::string& icon)>;

    struct Options {
        std::vector<std::filesystem::path> folders = applicationFolders();
        // Where bare program names are looked for ($PATH).
        std::string searchPath = defaultSearchPath();
        std::filesystem::path opener = "/usr/bin/xdg-open";
        std::shared_ptr<ProgramLauncher> launcher;
        IconLoader iconLoader;
        // Where the first scan runs, started when the workspace is made, so
        // that the main thread does not wait for it on the first look-up.
        std::shared_ptr<SerialQueue> scanQueue = nullptr;
    };

    static std::string defaultSearchPath();

    DesktopWorkspace(Scheduler& scheduler, Options options);
    ~DesktopWorkspace() override;
    DesktopWorkspace(const DesktopWorkspace&) = delete;
    DesktopWorkspace& operator=(const DesktopWorkspace&) = delete;

    // The entries as last scanned; scans on first use. Any thread.
    std::shared_ptr<const DesktopApplicationIndex> index();
    // Scans again when a folder changed; any thread, meant for a background one.
    void refreshIfOutdated();

    // An application that its entry hides, whose "TryExec" program is
    // missing, or whose command cannot be read counts as not installed. A miss,
    // or an entry whose file has gone since, scans again when the folders
    // changed since the last scan.
    std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) override;
    void openApplication(const std::filesystem::path& application, LaunchCompletion completion) override;
    void openFile(const std::filesystem::path& file, OpenCompletion completion) override;
    void openURL(const std::string& url, OpenCompletion completion) override;
    std::shared_ptr<Image> icon(const std::filesystem::path& application) override;

private:
    bool isLaunchable(const DesktopEntry& entry) const;
    void open(const std::string& argument, OpenCompletion completion);

    // The entries as last scanned, shared with a scan that runs elsewhere.
    struct IndexState {
        std::vector<std::filesystem::path> folders;
        std::mutex mutex;
        std::shared_ptr<const DesktopApplicationIndex> index;

        std::shared_ptr<const DesktopApplicationIndex> current();
        void refreshIfOutdated();
    };

    Options options_;
    std::shared_ptr<MainThreadLink> link_;
    std::shared_ptr<IndexState> indexState_;
};

} // namespace lorvo
