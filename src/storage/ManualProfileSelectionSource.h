// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "storage/ProfileSelectionSource.h"
#include "storage/ProfileStore.h"

#include <memory>
#include <optional>

namespace lorvo {

// The profile in force is the store's selected profile, as the user chose
// it. Follows the store through an observer while started; the observer holds
// the source weakly, so the store never keeps a destroyed source's callback
// alive. Destroying the source stops it.
class ManualProfileSelectionSource final : public ProfileSelectionSource {
public:
    // `current()` is the store's selected profile from the start.
    explicit ManualProfileSelectionSource(std::shared_ptr<ProfileStore> store);
    ~ManualProfileSelectionSource() override;
    ManualProfileSelectionSource(const ManualProfileSelectionSource&) = delete;
    ManualProfileSelectionSource& operator=(const ManualProfileSelectionSource&) = delete;

    const EffectiveProfile& current() const override { return current_; }
    // Registers one store observer (none more when already started) and refreshes.
    void start() override;
    void refresh() override;
    // Removes the store observer; harmless when stopped.
    void stop() override;

    bool isStarted() const { return observerToken_.has_value(); }

private:
    static EffectiveProfile selected(const ProfileStoreSnapshot& snapshot);

    std::shared_ptr<ProfileStore> store_;
    std::optional<UUID> observerToken_;
    EffectiveProfile current_;
    // What the store observer refers to; it goes with the source.
    LivenessToken<ManualProfileSelectionSource> self_{this};
};

} // namespace lorvo
