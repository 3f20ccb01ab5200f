// SPDX-License-Identifier: MIT
#include "storage/ManualProfileSelectionSource.h"

namespace lorvo {

// Mirrors the store's selected profile in current_ and calls onChange when it differs. start
// subscribes and then refreshes, which picks up a change made since construction; each later store
// change leads to refresh until stop or destruction ends the subscription.
ManualProfileSelectionSource::ManualProfileSelectionSource(std::shared_ptr<ProfileStore> store)
    : store_(std::move(store)), current_(selected(store_->snapshot())) {}

ManualProfileSelectionSource::~ManualProfileSelectionSource() { stop(); }

EffectiveProfile ManualProfileSelectionSource::selected(const ProfileStoreSnapshot& snapshot) {
    const Profile& profile = snapshot.manualProfile();
    return EffectiveProfile{profile, profile.id, ProfileSelectionReason::manual};
}

void ManualProfileSelectionSource::start() {
    if (observerToken_) return;
    std::weak_ptr<ManualProfileSelectionSource*> source = self_;
    observerToken_ = store_->addObserver([source](const ProfileStoreChange&) {
        if (const auto alive = source.lock()) (*alive)->refresh();
    });
    refresh();
}

void ManualProfileSelectionSource::refresh() {
    EffectiveProfile candidate = selected(store_->snapshot());
    if (candidate == current_) return;
    // Stored before the callback, so current() already gives the new profile there, and a nested
    // refresh with an unchanged store returns without calling back again.
    current_ = candidate;
    // The callback gets its own value: it may refresh again while it runs.
    if (onChange) onChange(candidate);
}

void ManualProfileSelectionSource::stop() {
    if (!observerToken_) return;
    store_->removeObserver(*observerToken_);
    observerToken_.reset();
}

} // namespace lorvo
