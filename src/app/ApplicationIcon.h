// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"
#include "platform/Workspace.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lorvo {

// Application icons by bundle identifier, 32 × 32 points, each looked up once:
// the first image stored for an identifier is the one it keeps. A failed
// lookup is kept too, until the workspace says that the installed
// applications changed: then the next lookup of it tries again (the
// application may have been installed since). Main thread.
class ApplicationIconCache {
public:
    static constexpr Image::Size iconSize{32, 32};

    // An icon that comes with Lorvo, made when it is first asked for.
    using IconSource = std::function<std::shared_ptr<Image>()>;
    // Identifiers whose icon Lorvo ships, looked up before the workspace: on
    // this desktop the Shortcuts are Lorvo's own, not an installed application.
    using ShippedIcons = std::map<std::string, IconSource, std::less<>>;

    explicit ApplicationIconCache(std::shared_ptr<Workspace> workspace, ShippedIcons shipped = {});

    // The icon of the application: from the cache, else from the workspace,
    // at `url` when one is given, else where the workspace finds the
    // application. None when it is not installed or has no icon.
    std::shared_ptr<Image> cachedIcon(std::string_view bundleID, const std::optional<std::filesystem::path>& url);
    std::size_t count() const { return icons_.size(); }

private:
    // The shipped icon, else the workspace's; none when neither has one.
    std::shared_ptr<Image> lookUp(std::string_view bundleID, const std::optional<std::filesystem::path>& url);
    std::shared_ptr<Image> keep(std::string_view bundleID, std::shared_ptr<Image> icon);

    std::shared_ptr<Workspace> workspace_;
    ShippedIcons shipped_;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> icons_;
    // By identifier, the locations whose lookup failed ("" for the workspace's own).
    std::map<std::string, std::set<std::string>, std::less<>> failures_;
    Subscription applicationsChanged_;
};

// The one icon cache of the process, which every view of an application uses.
class ApplicationIcon {
public:
    // Set up once at start over the session's workspace; until then there are no icons.
    static void install(std::shared_ptr<Workspace> workspace, ApplicationIconCache::ShippedIcons shipped = {});
    static std::shared_ptr<Image> cachedIcon(std::string_view bundleID,
                                             const std::optional<std::filesystem::path>& url = std::nullopt);
};

} // namespace lorvo
