// SPDX-License-Identifier: MIT
#include "app/AccessibilityManager.h"

namespace lorvo {

AccessibilityManager::AccessibilityManager(Scheduler& scheduler, std::shared_ptr<Accessibility> accessibility)
    : scheduler_(scheduler), accessibility_(std::move(accessibility)),
      lastKnownState_(accessibility_->isProcessTrusted()) {}

AccessibilityManager::~AccessibilityManager() { stopPolling(); }

void AccessibilityManager::startPolling() {
    if (pollTimer_.isActive()) return;
    pollTimer_ = scheduler_.scheduleRepeating(pollInterval, [weak = self_.weak()] {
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

} // namespace lorvo
