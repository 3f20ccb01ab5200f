// SPDX-License-Identifier: MIT
#include "editing/ProfileEditSession.h"

#include <utility>

namespace lorvo {

namespace {

// Sets a flag for the length of a scope and puts the earlier value back, also
// when the scope is left by an exception.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(std::exchange(flag, value)) {}
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

std::string menuTitle(std::string_view verb, const std::optional<std::string>& actionName) {
    std::string title(verb);
    if (actionName && !actionName->empty()) title += " " + *actionName;
    return title;
}

} // namespace

bool sameProfiles(const ProfileList& a, const ProfileList& b) { return a == b; }

ProfileEditSession::ProfileEditSession(ProfileStore& store) : store_(store) { observeStore(); }

ProfileEditSession::~ProfileEditSession() {
    if (observer_) store_.removeObserver(*observer_);
}

void ProfileEditSession::observeStore() {
    if (observer_) return;
    observer_ = store_.addObserver([weak = self_.weak()](const ProfileStoreChange& change) {
        if (const auto self = weak.lock()) (*self)->storeDidChange(change);
    });
}

bool ProfileEditSession::perform(std::string_view actionName, const std::function<bool()>& call) {
    observeStore();
    ProfileStoreSnapshot earlier = store_.snapshot();
    bool succeeded = false;
    {
        const FlagScope editing(editing_, true);
        succeeded = call();
    }
    if (succeeded && groupDepth_ == 0 && !sameProfiles(earlier.profiles, store_.snapshot().profiles)) {
        registerStep(std::move(earlier), actionName);
    }
    return succeeded;
}

void ProfileEditSession::group(std::string_view actionName, const std::function<void()>& writes) {
    observeStore();
    ProfileStoreSnapshot earlier = store_.snapshot();
    ++groupDepth_;
    const auto finish = [&] {
        if (--groupDepth_ == 0 && !sameProfiles(earlier.profiles, store_.snapshot().profiles)) {
            registerStep(std::move(earlier), actionName);
        }
    };
    try {
        writes();
    } catch (...) {
        // What was written before the failure stays one undoable step.
        finish();
        throw;
    }
    finish();
}

void ProfileEditSession::registerStep(ProfileStoreSnapshot snapshot, std::string_view actionName) {
    // A step registered while an undo runs is its redo step; one registered
    // while a redo runs is the undo step again; a new edit makes Redo go away.
    std::deque<Step>& steps = running_ == Running::undo ? redoSteps_ : undoSteps_;
    if (running_ == Running::nothing) redoSteps_.clear();
    steps.push_back({std::move(snapshot), std::string(actionName)});
    if (steps.size() > levelsOfUndo) steps.pop_front();
}

std::optional<std::string> ProfileEditSession::undoActionName() const {
    if (undoSteps_.empty()) return std::nullopt;
    return undoSteps_.back().actionName;
}

std::optional<std::string> ProfileEditSession::redoActionName() const {
    if (redoSteps_.empty()) return std::nullopt;
    return redoSteps_.back().actionName;
}

std::string ProfileEditSession::undoMenuItemTitle() const { return menuTitle("Undo", undoActionName()); }

std::string ProfileEditSession::redoMenuItemTitle() const { return menuTitle("Redo", redoActionName()); }

void ProfileEditSession::undo() { runStep(undoSteps_, Running::undo); }

void ProfileEditSession::redo() { runStep(redoSteps_, Running::redo); }

void ProfileEditSession::runStep(std::deque<Step>& steps, Running running) {
    if (steps.empty() || running_ != Running::nothing) return;
    Step step = std::move(steps.back());
    steps.pop_back();
    running_ = running;
    try {
        apply(step.snapshot, step.actionName);
    } catch (...) {
        running_ = Running::nothing;
        throw;
    }
    running_ = Running::nothing;
}

void ProfileEditSession::apply(const ProfileStoreSnapshot& snapshot, const std::string& actionName) {
    const UUID current = store_.manualProfileID();
    // The selection the user is on stays when the restored list still has it.
    const UUID selected = snapshot.profile(current) ? current : snapshot.manualProfileID;
    const bool written = perform(actionName, [&] { return store_.replaceProfiles(snapshot.profiles, selected); });
    if (written) {
        if (onChange) onChange();
        return;
    }
    // The remaining steps no longer match the store.
    removeAllSteps();
    if (onFailure) onFailure();
}

void ProfileEditSession::storeDidChange(const ProfileStoreChange& change) {
    if (editing_) return;
    if (sameProfiles(change.previous.profiles, change.current.profiles)) return;
    // Someone else changed the profiles (a synced change): the steps would
    // write back snapshots that undo that change too.
    removeAllSteps();
    store_.history().resetSessions();
}

void ProfileEditSession::stop() {
    if (observer_) store_.removeObserver(*observer_);
    observer_.reset();
    store_.history().resetSessions();
    removeAllSteps();
}

void ProfileEditSession::removeAllSteps() {
    undoSteps_.clear();
    redoSteps_.clear();
}

} // namespace lorvo
