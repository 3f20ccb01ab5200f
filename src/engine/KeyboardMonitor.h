// SPDX-License-Identifier: MIT
#pragma once

#include "engine/GestureAssignment.h"
#include "engine/KeyCodeSet.h"
#include "engine/KeyEvent.h"
#include "engine/KeyEventDisposition.h"
#include "engine/LayerActivity.h"
#include "engine/LayerEngine.h"
#include "engine/MonitorCallbacks.h"
#include "engine/SwipeRecognizer.h"
#include "engine/TrackpadContacts.h"
#include "model/EventFlags.h"
#include "model/MacAction.h"
#include "model/ModifierPresses.h"
#include "model/Profile.h"
#include "model/SyntheticKey.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class CapsLockRemapper;

// The bridge between the window server's event stream and the layer engine.
// It owns one session event tap: every key-down, key-up and flags-changed
// event becomes a KeyEvent for the engine, whose disposition is applied to
// the event; the engine's extra keys and the modifier presses around them are
// posted as the monitor's own events; scroll events go to the two-finger swipe
// recogniser. Queued Mac actions and layer activity go to the owner through
// the `on…` callbacks.
//
// One thread: the tap's callback runs on the loop the event system delivers
// on (the main loop on the simulated machine, the input thread on Linux), and
// every owner operation runs there between callbacks; only `status()` and
// `startRefused()` are for other threads. The event path allocates nothing in
// steady state and logs only failures.
class KeyboardMonitor : public MonitorCallbacks {
public:
    // Every event the monitor creates carries this in its source user data.
    static constexpr std::int64_t ownEventMarker = 0x4C6F7276; // "Lorv"
    // Key down, key up, flags changed, scroll wheel.
    static constexpr EventMask tapEventMask = 0x401C00;
    // SecondaryFn, the four generic modifier bits, right Control and the device bits.
    static constexpr EventFlags physicalModifierMask{0x9E207F};
    static constexpr std::string_view logCategory = "tap";

    // What the owner may read from another thread while the monitor runs on
    // its own: brought up to date at the end of every event and every operation.
    class Status {
    public:
        bool isRunning() const { return running_.load(std::memory_order_acquire); }
        bool isEnabled() const { return enabled_.load(std::memory_order_acquire); }
        bool isF18Held() const { return f18Held_.load(std::memory_order_acquire); }
        bool capsLockRemapIsInstalled() const { return remapInstalled_.load(std::memory_order_acquire); }
        // KeyboardMonitor::isIdle as it stood at the last update, at `uptime`
        // (a captured swipe keeps the monitor busy until it is old enough).
        bool isIdle(double uptime) const;

    private:
        friend class KeyboardMonitor;
        std::atomic<bool> running_{false};
        std::atomic<bool> enabled_{false};
        std::atomic<bool> f18Held_{false};
        std::atomic<bool> remapInstalled_{false};
        // Idle but for a swipe in progress.
        std::atomic<bool> keysIdle_{true};
        // The last scroll event of a captured swipe whose fingers are down; NaN without one.
        std::atomic<double> swipeLastTime_{std::numeric_limits<double>::quiet_NaN()};
    };

    // Each queued Mac action as a handle that keeps the layers it lies in
    // alive, for an owner that runs it later on another thread: copies
    // nothing. When set, onAction is not called.
    std::function<void(std::shared_ptr<const MacAction>)> onActionHandle;

    KeyboardMonitor(EventSystem& events, TrackpadContacts& trackpad, CapsLockRemapper& remapper,
                    std::shared_ptr<Log> log, const Profile& profile, bool isEnabled);
    // Stops at once (without waiting for the remap) and calls back nobody.
    ~KeyboardMonitor();
    KeyboardMonitor(const KeyboardMonitor&) = delete;
    KeyboardMonitor& operator=(const KeyboardMonitor&) = delete;

    // Installs the tap, or keeps the one there is; false when the tap cannot
    // be created (usually the Accessibility permission is missing). It leaves
    // remapping as it is: after a stop, which switched it off, the owner
    // switches it on with setEnabled(true) before starting again, as the
    // controller does before every start.
    bool start();
    // Switches remapping off, releases everything and removes the tap, at once
    // or once nothing is held any more (and, when asked, once the Caps Lock
    // remap has been removed).
    void stop(bool waitingForRemapRemoval, bool immediately);
    void setEnabled(bool enabled);
    void setProfile(const Profile& profile);
    // The same with a profile compiled on another thread (LayerEngine::compile
    // for the application last given), so that this thread does not compile.
    void setProfile(LayerEngine::CompiledProfile profile);
    // The bundle identifier of the frontmost application.
    void setApplication(const std::optional<std::string>& bundleID);
    // Drops the swipe in progress and restarts the trackpad contacts.
    void resetGestures();
    void handleFocusChange();
    // Rebuilds the key state from the physical state after events were missed.
    void resynchronize();
    // The owner installed the Caps Lock remap / removed it.
    void capsLockRemapInstalled();
    void capsLockRemapRemoved();

    // Nothing held, no layer beyond the base on and no captured swipe in progress
    // (always true without a tap): the moment to apply synced changes.
    bool isIdle() const;
    bool isF18Held() const;
    bool isRunning() const { return tap_.has_value(); }
    bool isEnabled() const { return engine_.isEnabled; }
    bool capsLockRemapIsInstalled() const { return capsLockRemapIsInstalled_; }
    const Status& status() const { return status_; }
    // A start that the owner knows would fail (the event system said so from
    // its own thread): logged as a failed start is. Any thread.
    void startRefused();

    // The tap callback: the event to let through (this one, changed, or
    // another), or nothing to swallow it.
    std::optional<Event> handle(EventTapProxy proxy, EventType type, Event& event);
    // Posts one own key event with the modifier presses or releases it needs;
    // through the proxy inside the tap callback, else at the session.
    void postKey(std::uint16_t keyCode, EventFlags flags, bool isDown, std::optional<EventTapProxy> proxy);

    const LayerEngine& engine() const { return engine_; }
    const KeyCodeSet& pressedKeys() const { return pressedKeys_; }
    const KeyCodeSet& unseenKeys() const { return unseenKeys_; }
    EventFlags physicalModifiers() const { return physicalModifiers_; }
    const ModifierPresses& modifierPresses() const { return modifierPresses_; }
    const TrackpadSequence& gestureSequence() const { return recognizer_.sequence(); }
    const std::map<std::string, GestureAssignment>& gestureAssignments() const { return gestureAssignments_; }
    std::size_t pendingScrollEventCount() const { return pendingScrollEvents_.size(); }
    std::optional<std::uint32_t> lastKeyboardType() const { return lastKeyboardType_; }

private:
    static std::optional<Event> tapCallback(EventTapProxy proxy, EventType type, Event& event, void* monitor);

    std::optional<Event> handleKey(EventTapProxy proxy, EventType type, Event& event);
    std::optional<Event> applyDisposition(const KeyEventDisposition& disposition, const KeyEvent& keyEvent,
                                          Event& event, EventTapProxy proxy);
    std::optional<Event> handleScroll(Event& event, EventTapProxy proxy);
    void recoverDisabledTap(EventType notice);
    void finishKeyEvent(bool wasF18Held, bool wasIdle);
    void publishStatus();
    void publishStatus(bool idle, bool f18Held);

    EventFlags repairedSideBits(EventFlags flags) const;
    std::optional<bool> modifierIsDown(std::uint16_t keyCode, EventFlags repaired) const;
    void updateKeyState(const KeyEvent& keyEvent, const Event& event);
    // The modifiers the user holds, without those the engine has taken for itself.
    EventFlags heldFlags() const;
    bool needsPresses(EventFlags flags) const;
    void postOwnEvent(std::uint16_t keyCode, EventFlags flags, bool isDown, std::optional<EventTapProxy> proxy);
    void postKeys(const std::vector<SyntheticKey>& keys, std::optional<EventTapProxy> proxy);
    void deliverPendingActions();
    void publishActiveLayers();

    void cancelSwipe();
    void releaseAll();
    void removeTap();
    void removeTapIfReleased();
    bool holdsNothingForStop() const;
    bool captureWanted() const;
    void updateTrackpadCapture();

    EventSystem& events_;
    TrackpadContacts& trackpad_;
    CapsLockRemapper& remapper_;
    Logger log_;
    bool hasGestureMappings_ = false;
    SwipeRecognizer recognizer_;
    std::map<std::string, GestureAssignment> gestureAssignments_;
    std::vector<Event> pendingScrollEvents_;
    std::optional<std::string> applicationID_;
    LayerEngine engine_;
    std::optional<EventTapPort> tap_;
    std::optional<RunLoopSource> runLoopSource_;
    EventSourceRef eventSource_;
    KeyCodeSet pressedKeys_;
    // Keys that went down while the tap could not see them (before it started,
    // or while the system had it disabled) and that the engine does not track:
    // applications saw them go down, so they pass untouched until released.
    KeyCodeSet unseenKeys_;
    EventFlags physicalModifiers_;
    ModifierPresses modifierPresses_;
    bool stopWhenReleased_ = false;
    bool waitingForRemapRemoval_ = false;
    bool capsLockRemapIsInstalled_ = false;
    std::optional<std::uint32_t> lastKeyboardType_;
    std::vector<LayerActivity> lastActiveLayerStates_;
    // The engine's version of its layer states when they were last compared.
    std::uint64_t comparedLayerStatesVersion_ = ~std::uint64_t{0};
    // isIdle() as the status has it: what a key event starts from, unless
    // a swipe in progress makes it a matter of the clock.
    bool idle_ = true;
    bool idleFollowsTheClock_ = false;
    // What the engine emits during one key event, posted once it has answered.
    std::vector<SyntheticKey> emitted_;
    // A failed start is logged once until a start succeeds: the owner retries every second.
    RetryLog startFailures_;
    Status status_;
};

} // namespace lorvo
