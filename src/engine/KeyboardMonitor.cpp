// SPDX-License-Identifier: MIT
#include "engine/KeyboardMonitor.h"

#include "base/OptionalText.h"
#include "engine/CapsLockRemapper.h"
#include "model/KeyCatalog.h"

#include <cmath>

namespace lorvo {
namespace {

// The nine modifier keys and Caps Lock: never counted among the pressed keys.
bool isModifierOrCapsLock(std::uint16_t code) {
    return code == functionKeyCode || code == KeyCatalog::capsLockCode || sidedModifierKey(code) != nullptr;
}

KeyEventKind kindOf(EventType type) {
    switch (type) {
    case EventType::keyDown: return KeyEventKind::keyDown;
    case EventType::keyUp: return KeyEventKind::keyUp;
    default: return KeyEventKind::flagsChanged;
    }
}

} // namespace

bool KeyboardMonitor::Status::isIdle(double uptime) const {
    // running_ is loaded first because publishStatus stores it last: seeing its value with acquire
    // makes the values stored before it visible too.
    if (!isRunning()) return true;
    const double swipe = swipeLastTime_.load(std::memory_order_acquire);
    // NaN stands for no captured swipe. Once the last scroll event is older than the time-out, the
    // swipe no longer counts and keysIdle_, which leaves the swipe out, decides alone.
    if (!std::isnan(swipe) && uptime - swipe <= SwipeRecognizer::sequenceTimeout) return false;
    return keysIdle_.load(std::memory_order_acquire);
}

KeyboardMonitor::KeyboardMonitor(EventSystem& events, TrackpadContacts& trackpad, CapsLockRemapper& remapper,
                                 std::shared_ptr<Log> log, const Profile& profile, bool isEnabled)
    : events_(events), trackpad_(trackpad), remapper_(remapper), log_(std::move(log), std::string(logCategory)),
      hasGestureMappings_(profile.hasGestures()), engine_(isEnabled), eventSource_(events.createPrivateEventSource()),
      startFailures_(log_) {
    // Sized up front so that holding back scroll events in the tap callback need not allocate.
    pendingScrollEvents_.reserve(SwipeRecognizer::maximumHeldEvents + 1);
    lastActiveLayerStates_.reserve(LayerEngine::maskedLayerLimit);
    emitted_.reserve(32);
    engine_.load(profile);
    engine_.isCapsLockRemapped = false;
    publishStatus();
}

KeyboardMonitor::~KeyboardMonitor() {
    // The owner is going away: tell it nothing more.
    onCapsLockReleased = nullptr;
    onStopped = nullptr;
    onIdle = nullptr;
    onKeyboardTypeChanged = nullptr;
    onAction = nullptr;
    onActionHandle = nullptr;
    onTapInvalidated = nullptr;
    onActiveLayersChanged = nullptr;
    // stop runs releaseAll and removeTap, both of which call back the owner; that is why the
    // callbacks are cleared before it.
    stop(false, true);
}

// Lifecycle

bool KeyboardMonitor::start() {
    // A start while a stop is still waiting for keys to be released calls that stop off: the tap
    // is still there, so it is kept and the start succeeds at once.
    stopWhenReleased_ = false;
    waitingForRemapRemoval_ = false;
    if (tap_) return true;

    const auto tap = events_.tapCreate(EventTapPlacement::headInsert, EventTapOptions::defaultTap, tapEventMask,
                                       &KeyboardMonitor::tapCallback, this);
    if (!tap) {
        startRefused();
        publishStatus();
        return false;
    }
    const auto source = events_.createRunLoopSource(*tap);
    if (!source) {
        // A tap that never runs would only stall the stream: give it up.
        events_.invalidate(*tap);
        log_.error("Could not add the keyboards to the main loop");
        publishStatus();
        return false;
    }
    events_.addToMainRunLoop(*source);
    events_.tapEnable(*tap, true);

    recognizer_.reset();
    // Keys already down are taken from the physical state. They count as pressed, and also as
    // unseen, since the engine never got their key-down; handleKey lets their repeats and release
    // through untouched.
    pressedKeys_.clear();
    for (std::uint16_t code = 0; code < 128; ++code)
        if (!isModifierOrCapsLock(code) && events_.hidKeyState(code)) pressedKeys_.insert(code);
    unseenKeys_ = pressedKeys_;
    physicalModifiers_ = EventFlags{events_.hidFlagsState()} & physicalModifierMask;
    tap_ = tap;
    runLoopSource_ = source;
    // captureWanted asks for a tap, so this has to come after tap_ is set.
    updateTrackpadCapture();
    startFailures_.succeeded();
    log_.info("Keyboards taken");
    publishStatus();
    return true;
}

void KeyboardMonitor::startRefused() {
    startFailures_.error("Could not take the keyboards; input access is likely missing");
}

// With `immediately` the tap goes now, whatever is held and whether or not the remap is still in
// place. Otherwise stopWhenReleased_ stays set, and finishKeyEvent, resynchronize or
// capsLockRemapRemoved removes the tap once the last condition is met. Without a tap nothing
// happens, and onStopped is not called.
void KeyboardMonitor::stop(bool waitingForRemapRemoval, bool immediately) {
    if (!tap_) return;
    engine_.isEnabled = false;
    stopWhenReleased_ = true;
    waitingForRemapRemoval_ = waitingForRemapRemoval;
    trackpad_.setCapturing(false);
    recognizer_.reset();
    releaseAll();
    if (immediately)
        removeTap();
    else
        removeTapIfReleased();
    publishStatus();
}

void KeyboardMonitor::setEnabled(bool enabled) {
    if (engine_.isEnabled == enabled) return;
    // Only switching off releases what is held. releaseAll also calls onIdle, so that handler
    // still sees isEnabled() as true.
    if (!enabled) releaseAll();
    engine_.isEnabled = enabled;
    updateTrackpadCapture();
    publishStatus();
}

void KeyboardMonitor::setProfile(const Profile& profile) {
    // Compiled for the application last given, so that its overrides are in force as soon as the
    // profile is loaded.
    setProfile(LayerEngine::compile(profile, optionalView(applicationID_)));
}

void KeyboardMonitor::setProfile(LayerEngine::CompiledProfile profile) {
    // What the old profile holds is let go before the new one replaces it; afterwards the engine
    // could no longer tell which keys to release.
    releaseAll();
    hasGestureMappings_ = profile.hasGestures();
    engine_.load(std::move(profile));
    updateTrackpadCapture();
    publishActiveLayers();
    publishStatus();
}

void KeyboardMonitor::setApplication(const std::optional<std::string>& bundleID) {
    // The assignments of a swipe were fixed when it began, under the previous application, so they
    // must not fire in the new one. The same identifier again leaves the swipe alone.
    if (bundleID != applicationID_) cancelSwipe();
    applicationID_ = bundleID;
    engine_.setApplication(optionalView(bundleID));
    updateTrackpadCapture();
    publishStatus();
}

void KeyboardMonitor::resetGestures() {
    cancelSwipe();
    recognizer_.reset();
    // Capturing is switched off and then, if still wanted, on again, which is what restarts the
    // contacts.
    trackpad_.setCapturing(false);
    updateTrackpadCapture();
    publishStatus();
}

void KeyboardMonitor::handleFocusChange() {
    // Read before the reset, so that onIdle is called only on the change from busy to idle.
    // releaseAll, in contrast, calls it each time.
    const bool wasIdle = isIdle();
    cancelSwipe();
    std::vector<SyntheticKey> keys;
    // Unlike releaseAll, this hands the engine the modifiers the user is holding, and it leaves
    // modifierPresses_ and the last keyboard type alone.
    engine_.reset(true, physicalModifiers_, [&](const SyntheticKey& key) { keys.push_back(key); });
    postKeys(keys, std::nullopt);
    publishActiveLayers();
    publishStatus();
    if (!wasIdle && isIdle() && onIdle) onIdle();
}

void KeyboardMonitor::resynchronize() {
    // Remembered first, because pressedKeys_ is rebuilt below and a missed F18 release shows only
    // by comparing before and after.
    const bool wasF18Held = isF18Held();
    releaseAll();
    KeyCodeSet down;
    for (std::uint16_t code = 0; code < 128; ++code)
        if (events_.hidKeyState(code)) down.insert(code);
    // Keys the engine still tracks but whose release was missed are dropped here, before the rest
    // are sorted into seen and unseen.
    engine_.forgetKeysNotDown(down);
    pressedKeys_.clear();
    unseenKeys_.clear();
    down.forEach([&](std::uint16_t code) {
        if (isModifierOrCapsLock(code)) return;
        pressedKeys_.insert(code);
        // A key the engine passed on or is suppressing has to reach it again on release, so only
        // keys it does not track count as unseen.
        if (!engine_.nativePresses().contains(code) && !engine_.suppressedUntilRelease().contains(code))
            unseenKeys_.insert(code);
    });
    physicalModifiers_ = EventFlags{events_.hidFlagsState()} & physicalModifierMask;
    // A missed release may have been the last thing a waiting stop needed.
    removeTapIfReleased();
    publishStatus();
    if (wasF18Held && !isF18Held() && onCapsLockReleased) onCapsLockReleased();
    if (isIdle() && onIdle) onIdle();
}

void KeyboardMonitor::capsLockRemapInstalled() {
    capsLockRemapIsInstalled_ = true;
    engine_.isCapsLockRemapped = true;
    publishStatus();
}

void KeyboardMonitor::capsLockRemapRemoved() {
    capsLockRemapIsInstalled_ = false;
    engine_.isCapsLockRemapped = false;
    // Cleared before the check below: the remap no longer holds the stop back, only keys still
    // can.
    waitingForRemapRemoval_ = false;
    if (stopWhenReleased_ && holdsNothingForStop()) removeTap();
    publishStatus();
}

bool KeyboardMonitor::isIdle() const {
    if (!tap_) return true;
    // The clock is read only for a swipe in progress: this runs twice a key event.
    const TrackpadSequence& sequence = recognizer_.sequence();
    // Both flags are tested first, so the clock is left unread when no captured swipe has its
    // fingers down.
    if (sequence.isCaptured && sequence.isTouching && recognizer_.holdsSwipe(events_.systemUptime())) return false;
    if (!engine_.isIdle()) return false;
    return pressedKeys_.empty() && physicalModifiers_.isEmpty();
}

bool KeyboardMonitor::isF18Held() const { return pressedKeys_.contains(KeyCatalog::f18Code); }

bool KeyboardMonitor::holdsNothingForStop() const {
    // Ordinary keys held down do not delay a stop. Keys the engine holds or suppresses do, because
    // without the tap their release would reach applications that never saw the matching press;
    // F18 does as well.
    return engine_.held().empty() && engine_.suppressedUntilRelease().empty() && !isF18Held();
}

void KeyboardMonitor::releaseAll() {
    cancelSwipe();
    // Forgotten so that the next key-down reports its keyboard type again, even if it is the same
    // one.
    lastKeyboardType_.reset();
    // Taken before the reset, which switches the layers off. With an active mask of 0b101 and a
    // base mask of 0b001 the rest is 0b100, so a layer beyond the base was on.
    const bool layersWereOn = (engine_.activeMask() & ~engine_.baseMask()) != 0 || !lastActiveLayerStates_.empty();
    std::vector<SyntheticKey> keys;
    engine_.reset(false, EventFlags{}, [&](const SyntheticKey& key) { keys.push_back(key); });
    postKeys(keys, std::nullopt);
    // Modifier presses still outstanding after the engine's own keys have been posted are released
    // last, so no modifier is left down.
    for (const SyntheticKey& release : modifierPresses_.releaseAll(heldFlags()))
        postOwnEvent(release.keyCode, release.flags, release.isKeyDown, std::nullopt);
    lastActiveLayerStates_.clear();
    // The list has just been emptied, so the owner is told that no layer is on.
    if (layersWereOn && onActiveLayersChanged) onActiveLayersChanged(lastActiveLayerStates_);
    if (onIdle) onIdle();
}

void KeyboardMonitor::removeTap() {
    // Also makes a second call harmless: with the tap gone it returns before onStopped.
    if (!tap_ || !runLoopSource_) return;
    events_.tapEnable(*tap_, false);
    events_.removeFromMainRunLoop(*runLoopSource_);
    events_.invalidate(*tap_);
    tap_.reset();
    runLoopSource_.reset();
    pressedKeys_.clear();
    unseenKeys_.clear();
    physicalModifiers_ = EventFlags{};
    // An empty set means no key is down, so the engine drops every key it tracks; with the tap
    // gone it would not see their releases.
    engine_.forgetKeysNotDown(KeyCodeSet{});
    stopWhenReleased_ = false;
    waitingForRemapRemoval_ = false;
    // An owner may have switched remapping on again while the stop waited.
    updateTrackpadCapture();
    log_.info("Keyboards given back");
    // Published before onStopped, so that an owner reading the status from its handler finds the
    // monitor stopped.
    publishStatus();
    if (onStopped) onStopped();
}

void KeyboardMonitor::removeTapIfReleased() {
    if (stopWhenReleased_ && !waitingForRemapRemoval_ && holdsNothingForStop()) removeTap();
}

void KeyboardMonitor::publishActiveLayers() {
    // Most key events leave the layers alone: the engine's count says so at once.
    if (engine_.activeLayerStatesVersion() == comparedLayerStatesVersion_) return;
    comparedLayerStatesVersion_ = engine_.activeLayerStatesVersion();
    // The version can move while the list ends up the same, for instance when a layer goes on and
    // off between two calls; the owner is then not called.
    if (engine_.activeLayerStates() == lastActiveLayerStates_) return;
    lastActiveLayerStates_ = engine_.activeLayerStates();
    if (onActiveLayersChanged) onActiveLayersChanged(lastActiveLayerStates_);
}

bool KeyboardMonitor::captureWanted() const { return tap_ && engine_.isEnabled && hasGestureMappings_; }

void KeyboardMonitor::updateTrackpadCapture() { trackpad_.setCapturing(captureWanted()); }

// The tap callback

std::optional<Event> KeyboardMonitor::tapCallback(EventTapProxy proxy, EventType type, Event& event, void* monitor) {
    // Without a monitor the event goes through unchanged.
    if (!monitor) return event;
    return static_cast<KeyboardMonitor*>(monitor)->handle(proxy, type, event);
}

std::optional<Event> KeyboardMonitor::handle(EventTapProxy proxy, EventType type, Event& event) {
    switch (type) {
    case EventType::keyDown:
    case EventType::keyUp:
    // The key road brings the status up to date as it finishes.
    case EventType::flagsChanged: return handleKey(proxy, type, event);
    case EventType::scrollWheel: {
        std::optional<Event> result = handleScroll(event, proxy);
        publishStatus();
        return result;
    }
    case EventType::tapDisabledByTimeout:
    case EventType::tapDisabledByUserInput:
        recoverDisabledTap(type);
        publishStatus();
        // These notices are not input, so there is nothing to let through.
        return std::nullopt;
    default: return event;
    }
}

void KeyboardMonitor::recoverDisabledTap(EventType notice) {
    // Scroll events may have been missed while the tap was off, so a sequence under way cannot be
    // continued.
    recognizer_.reset();
    if (notice == EventType::tapDisabledByTimeout) {
        log_.error("Keyboards let go after a time-out; taking them again");
        if (tap_) events_.tapEnable(*tap_, true);
        resynchronize();
        return;
    }
    log_.error("Keyboards let go by the system");
    resynchronize();
    // resynchronize may have completed a waiting stop and removed the tap, hence the test. Here
    // the state is rebuilt before the tap is enabled, and the owner hears of it last; after a
    // time-out the tap is enabled first and the owner is not told.
    if (tap_) events_.tapEnable(*tap_, true);
    if (onTapInvalidated) onTapInvalidated();
}

EventFlags KeyboardMonitor::repairedSideBits(EventFlags flags) const {
    // Only a family bit can call for a repair; most keys come with none.
    if (!flags.intersects(hyperFlags)) return flags;
    // Judged on the flags as delivered, so both sides of a family can come back.
    EventFlags repaired = flags;
    for (const SidedModifierKey& key : sidedModifierKeys) {
        // A side is added only if the family bit is set, neither side bit of that family came with
        // the event, and that key is physically down. If one side bit was delivered, the family is
        // left as it is.
        if (!flags.intersects(key.familyDevices()) && flags.contains(key.family) && events_.hidKeyState(key.keyCode))
            repaired |= key.device;
    }
    return repaired;
}

// The side bits decide if there are any: with only the right Shift bit set, left Shift is up. With
// just the family bit the physical key state is asked, and without either the key is up. A code
// that is no sided modifier and not Fn gives nullopt.
std::optional<bool> KeyboardMonitor::modifierIsDown(std::uint16_t keyCode, EventFlags repaired) const {
    if (keyCode == functionKeyCode) return repaired.contains(EventFlags::secondaryFn);
    const SidedModifierKey* key = sidedModifierKey(keyCode);
    if (!key) return std::nullopt;
    if (repaired.intersects(key->familyDevices())) return repaired.contains(key->device);
    if (repaired.contains(key->family)) return events_.hidKeyState(keyCode);
    return false;
}

void KeyboardMonitor::updateKeyState(const KeyEvent& keyEvent, const Event& event) {
    if (keyEvent.kind == KeyEventKind::keyDown) {
        const std::int64_t type = event.keyboardType;
        // A type outside 1 to 32767 is ignored and the last one kept; the owner is called only
        // when the type changes.
        if (type >= 1 && type <= 32767 && lastKeyboardType_ != static_cast<std::uint32_t>(type)) {
            lastKeyboardType_ = static_cast<std::uint32_t>(type);
            if (onKeyboardTypeChanged) onKeyboardTypeChanged(*lastKeyboardType_);
        }
        pressedKeys_.insert(keyEvent.keyCode);
    } else if (keyEvent.kind == KeyEventKind::keyUp) {
        pressedKeys_.erase(keyEvent.keyCode);
    }
    physicalModifiers_ = EventFlags{event.flags} & physicalModifierMask;
    // Function and navigation keys carry SecondaryFn whether or not Fn is held.
    if (KeyCatalog::implicitFlags(keyEvent.keyCode).contains(EventFlags::secondaryFn)) {
        // For an arrow key pressed without Fn the delivered bit is removed here and not put back.
        // If it stayed, physicalModifiers_ would not be empty after the release and isIdle would
        // report busy.
        physicalModifiers_ = physicalModifiers_.subtracting(EventFlags::secondaryFn);
        if (keyEvent.fnIsDown.value_or(false)) physicalModifiers_ |= EventFlags::secondaryFn;
    }
}

std::optional<Event> KeyboardMonitor::handleKey(EventTapProxy proxy, EventType type, Event& event) {
    // Own events come back through the tap with the marker. They go to the engine as synthetic,
    // and leave the pressed keys and physical modifiers untouched.
    const bool isOwn = event.sourceUserData == ownEventMarker;
    const EventFlags delivered{event.flags};

    KeyEvent keyEvent;
    keyEvent.kind = kindOf(type);
    keyEvent.keyCode = event.keyCode;
    keyEvent.flags = isOwn ? delivered : repairedSideBits(delivered);
    keyEvent.isAutorepeat = event.autorepeat != 0;
    keyEvent.isSynthetic = isOwn;
    keyEvent.timestamp = event.timestamp;
    if (type == EventType::flagsChanged) keyEvent.modifierIsDown = modifierIsDown(event.keyCode, keyEvent.flags);
    if (!isOwn) keyEvent.fnIsDown = events_.hidKeyState(functionKeyCode);

    // As the last event or operation left it (every one brings the status up to date).
    const bool wasIdle = idleFollowsTheClock_ ? isIdle() : idle_;
    // Taken before updateKeyState, which may remove F18 from the pressed keys; finishKeyEvent
    // compares the two.
    const bool wasF18Held = isF18Held();
    if (!isOwn) {
        updateKeyState(keyEvent, event);
        // For a key held since before the start, repeats pass here without the engine, and so does
        // the release, which also takes it off the list. The next press is then handled as usual.
        if (type != EventType::flagsChanged && unseenKeys_.contains(keyEvent.keyCode)) {
            // A fresh press means its release was missed too: from now on the engine sees it.
            if (type == EventType::keyUp || !keyEvent.isAutorepeat) unseenKeys_.erase(keyEvent.keyCode);
            if (type == EventType::keyUp || keyEvent.isAutorepeat) {
                finishKeyEvent(wasF18Held, wasIdle);
                return event;
            }
        }
    }

    // The engine's keys are collected first and posted after it has returned, but before the
    // disposition is applied to the event that caused them.
    emitted_.clear();
    const KeyEventDisposition disposition =
        engine_.handle(keyEvent, [this](const SyntheticKey& key) { emitted_.push_back(key); });
    for (std::size_t i = 0; i < emitted_.size(); ++i) {
        const SyntheticKey key = emitted_[i];
        postKey(key.keyCode, key.flags, key.isKeyDown, proxy);
    }
    emitted_.clear();

    if (!gestureAssignments_.empty()) {
        for (const auto& [direction, assignment] : gestureAssignments_) {
            // A swipe belongs to the layers that were on when it began. If one of them has gone
            // off, the whole swipe is dropped.
            if (!engine_.isLayerActive(assignment.layerID)) {
                cancelSwipe();
                // cancelSwipe has emptied the map this loop runs over, so the loop must not go on.
                break;
            }
        }
    }
    deliverPendingActions();
    publishActiveLayers();
    std::optional<Event> result = applyDisposition(disposition, keyEvent, event, proxy);
    finishKeyEvent(wasF18Held, wasIdle);
    return result;
}

std::optional<Event> KeyboardMonitor::applyDisposition(const KeyEventDisposition& disposition, const KeyEvent& keyEvent,
                                                       Event& event, EventTapProxy proxy) {
    // A remapped key whose output needs modifiers the user does not hold goes
    // out as an own event wrapped in modifier presses; its release unwraps it.
    const auto postedInstead = [&](KeyEventKind kind, std::uint16_t code, EventFlags flags) {
        // Without presses made for any key, none are for this one.
        const auto hasPresses = [&] { return !modifierPresses_.isEmpty() && !modifierPresses_.outputs(code).empty(); };
        // Only a first press is wrapped. Repeats fall through to the ordinary rewrite or
        // replacement, since the modifiers are already down by then.
        if (kind == KeyEventKind::keyDown && !keyEvent.isAutorepeat && needsPresses(flags) && !hasPresses()) {
            postKey(code, flags, true, proxy);
            return true;
        }
        // The release is judged by the presses made earlier, not by the flags now: if the user has
        // since pressed the modifier as well, the presses are still taken back.
        if (kind == KeyEventKind::keyUp && hasPresses()) {
            postKey(code, flags, false, proxy);
            return true;
        }
        return false;
    };

    switch (disposition.kind()) {
    case KeyEventDisposition::Case::rewrite: {
        const auto& rewrite = *disposition.asRewrite();
        // A rewrite keeps the kind of the physical event; the replacement below brings its own,
        // which may differ.
        if (postedInstead(keyEvent.kind, rewrite.keyCode, rewrite.flags)) return std::nullopt;
        event.keyCode = rewrite.keyCode;
        event.flags = (rewrite.flags | KeyCatalog::implicitFlags(rewrite.keyCode)).rawValue;
        return event;
    }
    case KeyEventDisposition::Case::replace: {
        const auto& replace = *disposition.asReplace();
        if (postedInstead(replace.kind, replace.keyCode, replace.flags)) return std::nullopt;
        auto created =
            events_.createKeyboardEvent(eventSource_, replace.keyCode, replace.kind == KeyEventKind::keyDown);
        // If no event can be created the original is swallowed all the same, so the unmapped key
        // does not get through.
        if (!created) return std::nullopt;
        created->flags = (replace.flags | KeyCatalog::implicitFlags(replace.keyCode)).rawValue;
        created->timestamp = event.timestamp;
        created->sourceUserData = ownEventMarker;
        return created;
    }
    case KeyEventDisposition::Case::pass: return event;
    case KeyEventDisposition::Case::drop: return std::nullopt;
    case KeyEventDisposition::Case::toggleNativeCapsLock:
        if (!remapper_.toggleNativeCapsLock()) log_.error("Could not toggle the native Caps Lock state");
        return std::nullopt;
    }
    return event;
}

void KeyboardMonitor::finishKeyEvent(bool wasF18Held, bool wasIdle) {
    // Comes before the two reads below: removing the tap clears the pressed keys, which changes
    // both answers.
    removeTapIfReleased();
    const bool f18Held = isF18Held();
    const bool idle = isIdle();
    publishStatus(idle, f18Held);
    if (wasF18Held && !f18Held && onCapsLockReleased) onCapsLockReleased();
    if (!wasIdle && idle && onIdle) onIdle();
}

void KeyboardMonitor::publishStatus() { publishStatus(isIdle(), isF18Held()); }

void KeyboardMonitor::publishStatus(bool idle, bool f18Held) {
    const auto& sequence = recognizer_.sequence();
    const bool swipeHeld = tap_ && sequence.isCaptured && sequence.isTouching;
    // Idle but for the swipe: what isIdle says once the swipe is old enough.
    const bool keysIdle =
        idle || (swipeHeld && engine_.isIdle() && pressedKeys_.empty() && physicalModifiers_.isEmpty());
    idle_ = idle;
    idleFollowsTheClock_ = swipeHeld;
    status_.keysIdle_.store(keysIdle, std::memory_order_relaxed);
    status_.swipeLastTime_.store(swipeHeld ? sequence.lastTime : std::numeric_limits<double>::quiet_NaN(),
                                 std::memory_order_relaxed);
    status_.f18Held_.store(f18Held, std::memory_order_relaxed);
    status_.enabled_.store(engine_.isEnabled, std::memory_order_relaxed);
    status_.remapInstalled_.store(capsLockRemapIsInstalled_, std::memory_order_relaxed);
    // Stored last with release order. A reader that loads running_ first with acquire and sees
    // this value also sees the relaxed stores above.
    status_.running_.store(tap_.has_value(), std::memory_order_release);
}

// Posting

EventFlags KeyboardMonitor::heldFlags() const { return physicalModifiers_.removing(engine_.consumedModifierKeys()); }

bool KeyboardMonitor::needsPresses(EventFlags flags) const {
    const EventFlags wanted = flags & hyperFlags;
    // For Command and Shift wanted with only Shift held, Command is left over and presses are
    // needed. With both held, or no modifier wanted, they are not.
    return !wanted.isEmpty() && wanted.subtracting(heldFlags()) != EventFlags{};
}

// Modifiers go down before the key and come up after it, so the key's own events lie inside them:
// a Command-C with Command not held is Command down, C down, then C up, Command up.
void KeyboardMonitor::postKey(std::uint16_t keyCode, EventFlags flags, bool isDown,
                              std::optional<EventTapProxy> proxy) {
    const EventFlags held = heldFlags();
    if (isDown) {
        for (const SyntheticKey& press : modifierPresses_.press(keyCode, flags, held))
            postOwnEvent(press.keyCode, press.flags, true, proxy);
        postOwnEvent(keyCode, flags, true, proxy);
    } else {
        postOwnEvent(keyCode, flags, false, proxy);
        for (const SyntheticKey& release : modifierPresses_.release(keyCode, held))
            postOwnEvent(release.keyCode, release.flags, false, proxy);
    }
}

void KeyboardMonitor::postOwnEvent(std::uint16_t keyCode, EventFlags flags, bool isDown,
                                   std::optional<EventTapProxy> proxy) {
    auto event = events_.createKeyboardEvent(eventSource_, keyCode, isDown);
    // An event that cannot be created is skipped; the other events of the sequence are still
    // posted.
    if (!event) return;
    event->flags = (flags | KeyCatalog::implicitFlags(keyCode)).rawValue;
    event->sourceUserData = ownEventMarker;
    if (proxy)
        events_.tapPostEvent(*proxy, *event);
    else
        events_.postToSession(*event);
}

void KeyboardMonitor::postKeys(const std::vector<SyntheticKey>& keys, std::optional<EventTapProxy> proxy) {
    for (const SyntheticKey& key : keys) postKey(key.keyCode, key.flags, key.isKeyDown, proxy);
}

void KeyboardMonitor::deliverPendingActions() {
    // One at a time, each held while it runs: a handler may load another profile.
    while (std::shared_ptr<const MacAction> action = engine_.takeNextPendingAction()) {
        if (onActionHandle)
            onActionHandle(std::move(action));
        else if (onAction)
            onAction(*action);
    }
}

// Two-finger swipes

void KeyboardMonitor::cancelSwipe() {
    // Scroll events held back so far are discarded here, not given back to the stream.
    gestureAssignments_.clear();
    pendingScrollEvents_.clear();
    recognizer_.cancel();
}

std::optional<Event> KeyboardMonitor::handleScroll(Event& event, EventTapProxy proxy) {
    // A sequence already captured is followed to its end even if remapping has been switched off
    // meanwhile.
    if (!recognizer_.sequence().isCaptured && (!engine_.isEnabled || !hasGestureMappings_)) return event;
    if (event.sourceUserData == ownEventMarker) return event;
    const auto form = events_.scrollEventForm(event);
    // Scrolling without precise deltas, such as that of an ordinary wheel, is no swipe and passes.
    if (!form || !form->hasPreciseScrollingDeltas) return event;
    const auto phase = classifyScrollPhase(*form);
    if (!phase) return event;

    const bool wasIdle = isIdle();
    TrackpadGestureSet mapped;
    if (*phase == ScrollSequencePhase::began) {
        pendingScrollEvents_.clear();
        gestureAssignments_.clear();
        // The assignments are fixed for the whole swipe at its beginning. Without a recent
        // two-finger contact none are taken, so `mapped` stays empty.
        if (trackpad_.hasRecentTwoFingerContact()) gestureAssignments_ = engine_.activeGestureAssignments();
        for (const auto& [direction, assignment] : gestureAssignments_)
            if (const auto gesture = fromRawValue<TrackpadGesture>(direction)) mapped.insert(*gesture);
    }

    const SwipeStep step =
        recognizer_.advance(*phase, *form, events_.systemUptime(), mapped, pendingScrollEvents_.size());
    if (step.outcome == SwipeStep::Outcome::giveBack) {
        // Posted in the order they came, ahead of the current event, which is returned below; the
        // application gets the sequence complete and in order.
        for (const Event& held : pendingScrollEvents_) events_.tapPostEvent(proxy, held);
        pendingScrollEvents_.clear();
    } else if (step.holdsEvent) {
        pendingScrollEvents_.push_back(event);
    } else {
        pendingScrollEvents_.clear();
    }

    if (step.fired && !gestureAssignments_.empty()) {
        const auto found = gestureAssignments_.find(std::string(rawValue(*step.fired)));
        std::vector<SyntheticKey> keys;
        // The flags are those of the scroll event. A gesture without an assignment is passed as
        // null, and the engine's keys are posted only after it has returned.
        engine_.performGesture(found != gestureAssignments_.end() ? &found->second : nullptr, EventFlags{event.flags},
                               [&](const SyntheticKey& key) { keys.push_back(key); });
        postKeys(keys, std::nullopt);
        deliverPendingActions();
        publishActiveLayers();
    }

    if (!wasIdle && isIdle() && onIdle) onIdle();
    if (step.outcome == SwipeStep::Outcome::swallow) return std::nullopt;
    return event;
}

} // namespace lorvo
