#include "app/AccessibilityManager.h"

#include "platform/linux/InstalledFiles.h"

namespace lorvo {

AccessibilityManager::AccessibilityManager(Scheduler& scheduler, std::shared_ptr<Accessibility> accessibility)
    : scheduler_(scheduler), accessibility_(std::move(accessibility)),
      lastKnownState_(accessibility_->isProcessTrusted()), self_(std::make_shared<AccessibilityManager*>(this)) {}

AccessibilityManager::~AccessibilityManager() { stopPolling(); }

void AccessibilityManager::startPolling() {
    if (pollTimer_.isActive()) return;
    pollTimer_ = scheduler_.scheduleRepeating(pollInterval, [weak = std::weak_ptr<AccessibilityManager*>(self_)] {
        if (const auto alive = weak.lock()) (*alive)->poll();
    });
}

void AccessibilityManager::poll() {
    const bool trusted = accessibility_->isProcessTrusted();
    if (trusted == lastKnownState_) return;
    lastKnownState_ = trusted;
    if (onChange) onChange(trusted);
}

void AccessibilityManager::stopPolling() { pollTimer_.cancel(); }

const std::string& AccessibilityManager::settingsURL() {
    static const std::string url = [] {
        const auto page = InstalledFiles::sharedFile(helpPage, InstalledFiles::executablePath());
        // Not found only in a broken installation; the installed place is then the best guess.
        const std::filesystem::path path =
            page.value_or(std::filesystem::path(LORVO_INSTALL_PREFIX) / "share" / "lorvo" / std::string(helpPage));
        return InstalledFiles::fileURL(path);
    }();
    return url;
}

} // namespace lorvo
