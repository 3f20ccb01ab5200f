// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ApplicationWindows.h"
#include "platform/DesktopApplications.h"
#include "platform/MainThreadLink.h"
#include "platform/ObserverList.h"
#include "platform/ProgramLauncher.h"
#include "platform/Workspace.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvo {

class FolderWatch;

// The workspace of a Linux desktop: applications are the desktop entries of
// the XDG data folders, known by their desktop-file ids; opening one brings
// its open window to the front, or else starts the program its "Exec=" names,
// as an argument vector (in a terminal for an entry with "Terminal=true");
// files and links open through the desktop's opener (xdg-open) with the path
// or link as its one argument. An identifier is only ever looked up among the
// entries a scan found, so no identifier can make a path or choose a program.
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
        // The session's open windows; none: every open starts the program.
        std::shared_ptr<ApplicationWindows> windows = nullptr;
        // The user's terminal ($TERMINAL: a program's name or path), tried
        // before x-terminal-emulator for an entry that runs in a terminal.
        std::string terminal = defaultTerminal();
    };

    // The programs a terminal entry starts in, in order: `terminal -e COMMAND…`.
    static constexpr std::string_view fallbackTerminal = "x-terminal-emulator";
    static constexpr std::string_view noTerminal =
        "It runs in a terminal, and none is installed. Install a terminal, or name yours in the TERMINAL variable.";

    static std::string defaultSearchPath();
    static std::string defaultTerminal();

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
    // Activates the application's open window when it has one; else starts it.
    void openApplication(const std::filesystem::path& application, LaunchCompletion completion) override;
    void openFile(const std::filesystem::path& file, OpenCompletion completion) override;
    void openURL(const std::string& url, OpenCompletion completion) override;
    std::shared_ptr<Image> icon(const std::filesystem::path& application) override;
    // Told when a file is made, removed or changed in an applications folder
    // (or one of them appears or goes); the folders are watched from the
    // first observer on.
    Subscription observeApplications(std::function<void()> onChange) override;

private:
    bool isLaunchable(const DesktopEntry& entry) const;
    // The desktop-file id of the entry at that location.
    std::optional<std::string> applicationID(const std::filesystem::path& application);
    // The program and arguments that start the entry's command, in a terminal when it asks for one.
    std::expected<std::pair<std::filesystem::path, std::vector<std::string>>, std::string>
    launchCommand(const std::filesystem::path& application, const DesktopEntry& entry) const;
    void open(const std::string& argument, OpenCompletion completion);

    // The entries as last scanned, shared with a scan that runs elsewhere.
    struct IndexState {
        std::vector<std::filesystem::path> folders;
        std::mutex mutex;
        std::shared_ptr<const DesktopApplicationIndex> index;

        std::shared_ptr<const DesktopApplicationIndex> current();
        void refreshIfOutdated();
    };

    Scheduler& scheduler_;
    Options options_;
    std::shared_ptr<MainThreadLink> link_;
    std::shared_ptr<IndexState> indexState_;
    ObserverList<> applicationObservers_;
    std::unique_ptr<FolderWatch> folderWatch_;
};

} // namespace lorvo
