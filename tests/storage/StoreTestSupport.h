// SPDX-License-Identifier: MIT
#pragma once

#include "StorageTestSupport.h"
#include "base/Date.h"
#include "model/Profile.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileStore.h"

#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// A wall clock that moves only when told, shared by everything that reads it.
class TestClock {
public:
    HistoryClock clock() const {
        return [time = time_] { return *time; };
    }
    Date now() const { return *time_; }
    void advance(double seconds) { *time_ = time_->adding(seconds); }
    void set(Date date) { *time_ = date; }

private:
    std::shared_ptr<Date> time_ = std::make_shared<Date>(Date{750000000});
};

// The same profile under another tap window, so it differs from the original
// in a way every store keeps.
inline Profile withTapWindow(Profile profile, std::int64_t milliseconds) {
    profile.tapThresholdMilliseconds = milliseconds;
    return profile;
}

inline Profile renamed(Profile profile, std::string name) {
    profile.name = std::move(name);
    return profile;
}

// Records every change a store reports.
class ObservedChanges {
public:
    explicit ObservedChanges(ProfileStore& store) : store_(store) {
        token_ = store.addObserver([this](const ProfileStoreChange& change) {
            changes.push_back(change);
            seenDuringCall.push_back(store_.snapshot());
        });
    }
    ~ObservedChanges() { store_.removeObserver(token_); }
    ObservedChanges(const ObservedChanges&) = delete;
    ObservedChanges& operator=(const ObservedChanges&) = delete;

    std::vector<ProfileStoreChange> changes;
    // What the store's snapshot was while each call ran.
    std::vector<ProfileStoreSnapshot> seenDuringCall;

private:
    ProfileStore& store_;
    UUID token_;
};

} // namespace lorvo::testing
