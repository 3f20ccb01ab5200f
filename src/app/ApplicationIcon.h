#pragma once

#include "platform/Image.h"
#include "platform/Workspace.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// Application icons by bundle identifier, 32 × 32 points, each looked up once:
// the first image stored for an identifier is the one it keeps, and a failed
// lookup is not kept, so a later one tries again (the application may have
// been installed since). Main thread.
class ApplicationIconCache {
public:
    static constexpr Image::Size iconSize{32, 32};

    explicit ApplicationIconCache(std::shared_ptr<Workspace> workspace) : workspace_(std::move(workspace)) {}

    // The icon of the application: from the cache, else from the workspace,
    // at `url` when one is given, else where the workspace finds the
    // application. None when it is not installed or has no icon.
    std::shared_ptr<Image> cachedIcon(std::string_view bundleID, const std::optional<std::filesystem::path>& url);
    std::size_t count() const { return icons_.size(); }

private:
    std::shared_ptr<Workspace> workspace_;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> icons_;
};

// The one icon cache of the process, which every view of an application uses.
class ApplicationIcon {
public:
    // Set up once at start over the session's workspace; until then there are no icons.
    static void install(std::shared_ptr<Workspace> workspace);
    static std::shared_ptr<Image> cachedIcon(std::string_view bundleID,
                                             const std::optional<std::filesystem::path>& url = std::nullopt);
};

} // namespace lorvo
