// SPDX-License-Identifier: MIT
#include "history/ProfileHistoryView.h"

#include "history/HistoryTexts.h"

#include <utility>

namespace lorvo {

ProfileHistoryView::ProfileHistoryView(AppModel& model, const UUID& profileID, std::function<void()> onClose,
                                       ProfileHistory history, ProfileHistoryBrowser::Services services)
    : model_(model), profileID_(profileID), history_(std::move(history)), lastProfile_(profile()) {
    browser_ = std::make_unique<ProfileHistoryBrowser>(
        lastProfile_, history_, std::nullopt, [this](const ProfileHistoryEntry& entry) { return restore(entry); },
        std::move(onClose), services);
    // The store outlives this view, which stops observing it when it goes.
    storeObserver_ = model_.profileStore().addObserver([this](const ProfileStoreChange&) { profileMayHaveChanged(); });
}

ProfileHistoryView::~ProfileHistoryView() { model_.profileStore().removeObserver(storeObserver_); }

std::optional<Profile> ProfileHistoryView::profile() const {
    for (Profile& candidate : model_.profileStore().profiles()) {
        if (candidate.id == profileID_) return std::move(candidate);
    }
    return std::nullopt;
}

void ProfileHistoryView::reloadHistory() { history_ = model_.history(profileID_); }

void ProfileHistoryView::profileMayHaveChanged() {
    std::optional<Profile> current = profile();
    if (current == lastProfile_) return;
    lastProfile_ = std::move(current);
    reloadHistory();
    browser_->update(lastProfile_, history_);
}

std::optional<std::string> ProfileHistoryView::restore(const ProfileHistoryEntry& entry) {
    const bool restored = model_.restore(entry);
    if (restored) return std::nullopt;
    std::optional<std::string> message = model_.errorMessage();
    std::optional<std::string> shown = takeRestoreFailure(restored, message);
    model_.setErrorMessage(std::move(message));
    return shown;
}

std::optional<std::string> ProfileHistoryView::takeRestoreFailure(bool restored,
                                                                  std::optional<std::string>& errorMessage) {
    if (restored) return std::nullopt;
    std::string shown = errorMessage.value_or(std::string(HistoryTexts::refusedRestore));
    errorMessage.reset();
    return shown;
}

} // namespace lorvo
