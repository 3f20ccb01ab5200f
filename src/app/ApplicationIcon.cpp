// SPDX-License-Identifier: MIT
#include "app/ApplicationIcon.h"

namespace lorvo {
namespace {

// Finds application icons and remembers successes and failures alike, behind one process-wide
// cache that the static functions reach. A request goes through the stored icons, the recorded
// failures, the shipped icons and last the workspace. An icon is stored under its identifier
// alone, a failure under identifier and location.
std::unique_ptr<ApplicationIconCache>& sharedCache() {
    static std::unique_ptr<ApplicationIconCache> cache;
    return cache;
}

} // namespace

ApplicationIconCache::ApplicationIconCache(std::shared_ptr<Workspace> workspace, ShippedIcons shipped)
    : workspace_(std::move(workspace)), shipped_(std::move(shipped)) {
    // The subscription is the cache's own: it ends with it.
    if (workspace_) applicationsChanged_ = workspace_->observeApplications([this] { failures_.clear(); });
}

std::shared_ptr<Image> ApplicationIconCache::cachedIcon(std::string_view bundleID,
                                                        const std::optional<std::filesystem::path>& url) {
    // The location plays no part here: once an icon is stored, a request with another `url` gets
    // the same image.
    if (const auto found = icons_.find(bundleID); found != icons_.end()) return found->second;
    // A failure is kept for the location it was looked up at (none: the workspace's).
    const std::string location = url ? url->string() : std::string();
    // After a failure at /a, a request for /b still looks, while a second one for /a ends here.
    if (const auto failed = failures_.find(bundleID); failed != failures_.end() && failed->second.contains(location)) {
        return nullptr;
    }
    auto icon = lookUp(bundleID, url);
    if (!icon) {
        failures_[std::string(bundleID)].insert(location);
        return nullptr;
    }
    return keep(bundleID, std::move(icon));
}

std::shared_ptr<Image> ApplicationIconCache::lookUp(std::string_view bundleID,
                                                    const std::optional<std::filesystem::path>& url) {
    if (const auto source = shipped_.find(bundleID); source != shipped_.end()) {
        // An empty source, or one that makes no image, falls through to the workspace.
        if (auto icon = source->second ? source->second() : nullptr) return icon;
    }
    if (!workspace_) return nullptr;
    std::optional<std::filesystem::path> location = url;
    // The workspace is asked for a location only when the caller gave none; a given one that
    // yields no icon is not searched for elsewhere.
    if (!location) location = workspace_->urlForApplication(bundleID);
    if (!location) return nullptr;
    return workspace_->icon(*location);
}

std::shared_ptr<Image> ApplicationIconCache::keep(std::string_view bundleID, std::shared_ptr<Image> icon) {
    // The caller has ruled out null. The size is set on the shared image itself, not on a copy.
    icon->setSize(iconSize);
    icons_.emplace(std::string(bundleID), icon);
    return icon;
}

void ApplicationIcon::install(std::shared_ptr<Workspace> workspace, ApplicationIconCache::ShippedIcons shipped) {
    // A second call replaces the cache together with its icons and failures.
    sharedCache() = std::make_unique<ApplicationIconCache>(std::move(workspace), std::move(shipped));
}

std::shared_ptr<Image> ApplicationIcon::cachedIcon(std::string_view bundleID,
                                                   const std::optional<std::filesystem::path>& url) {
    auto& cache = sharedCache();
    if (!cache) return nullptr;
    return cache->cachedIcon(bundleID, url);
}

} // namespace lorvo
