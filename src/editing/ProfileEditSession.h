// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "base/UUID.h"
#include "storage/ProfileStore.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// Makes every change the application model writes to the profile store one
// undoable step, and undoes and redoes by writing whole store snapshots back
// through the store's ordinary replace call, so an undo passes the same
// validation, history recording and change notification as any other edit.
// No differences or inverse operations are recorded: a step is the complete
// snapshot from before the change.
//
// The undo stack is our own rather than a toolkit's: a toolkit command runs
// when it is pushed and its stack cannot safely be cleared from inside an
// undo, and both happen here (a step is registered after its write, and a
// failed undo empties the stack while it runs). Main thread only.
class ProfileEditSession {
public:
    static constexpr std::size_t levelsOfUndo = 100;

    // Observes `store` at once. The store outlives the session.
    explicit ProfileEditSession(ProfileStore& store);
    ~ProfileEditSession();
    ProfileEditSession(const ProfileEditSession&) = delete;
    ProfileEditSession& operator=(const ProfileEditSession&) = delete;

    // Called after an undo or redo could not be written; the steps are gone by then.
    std::function<void()> onFailure;
    // Called after an undo or redo was written.
    std::function<void()> onChange;

    // Starts observing the store unless it already does.
    void observeStore();
    bool isObservingStore() const { return observer_.has_value(); }

    // The edit step: runs `call`, which makes exactly one store call and
    // answers whether it succeeded, as one undoable step named `actionName`.
    // A step is kept only when the call succeeded and changed the profile list
    // (a change of the selection alone is no step). An exception of the call
    // is passed on after the session has cleaned up; it registers nothing.
    bool perform(std::string_view actionName, const std::function<bool()>& call);
    // Makes every edit step run by `writes` one undoable step named
    // `actionName`, holding the snapshot from before the first of them.
    void group(std::string_view actionName, const std::function<void()>& writes);

    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }
    // The name of the step that Undo (Redo) would run now.
    std::optional<std::string> undoActionName() const;
    std::optional<std::string> redoActionName() const;
    // The Edit menu's titles: "Undo Rename Profile", or "Undo" with no step.
    std::string undoMenuItemTitle() const;
    std::string redoMenuItemTitle() const;
    std::size_t undoCount() const { return undoSteps_.size(); }
    std::size_t redoCount() const { return redoSteps_.size(); }
    // Runs the newest undo (redo) step; nothing when there is none.
    void undo();
    void redo();

    // Stops observing, resets the history's checkpoint sessions and empties
    // Undo and Redo, as when the editor closes. The next edit step observes again.
    void stop();
    void removeAllSteps();

    // True only while the session's own store call runs.
    bool isEditing() const { return editing_; }

private:
    struct Step {
        ProfileStoreSnapshot snapshot;
        std::string actionName;
    };
    enum class Running { nothing, undo, redo };

    void apply(const ProfileStoreSnapshot& snapshot, const std::string& actionName);
    void storeDidChange(const ProfileStoreChange& change);
    void registerStep(ProfileStoreSnapshot snapshot, std::string_view actionName);
    void runStep(std::deque<Step>& steps, Running running);

    ProfileStore& store_;
    bool editing_ = false;
    std::optional<UUID> observer_;
    std::deque<Step> undoSteps_; // oldest first
    std::deque<Step> redoSteps_; // oldest first
    Running running_ = Running::nothing;
    int groupDepth_ = 0;
    // The observer's way back to the session, gone with the session.
    LivenessToken<ProfileEditSession> self_{this};
};

// Whether two profile lists hold the same profiles in the same order.
bool sameProfiles(const ProfileList& a, const ProfileList& b);

} // namespace lorvo
