// SPDX-License-Identifier: MIT
#include "platform/linux/EvdevEventSystem.h"

#include "model/KeyCatalog.h"
#include "platform/linux/EvdevKeyCodes.h"
#include "platform/linux/FatalSignalRelease.h"
#include "platform/linux/SidedModifiers.h"

#include <algorithm>

namespace lorvo {
namespace {

constexpr std::uint16_t noKey = 0xFFFF;
// A key without a virtual key code: written to the virtual keyboard as it came.
constexpr std::uint16_t passedThrough = 0xFFFE;
constexpr std::uint16_t fnCode = 63;
// The sided modifier keys' codes run from 54 (right Command) to 62, Fn's is 63.
constexpr std::uint16_t lowestModifierCode = 54;

// The flags every event of a key carries whatever is held, as the window
// server sets them: function keys and forward delete SecondaryFn, the
// navigation keys that and NumericPad, the keypad NumericPad.
EventFlags keyFlags(std::uint16_t code) {
    switch (code) {
    // F1 … F19, forward delete
    case 122:
    case 120:
    case 99:
    case 118:
    case 96:
    case 97:
    case 98:
    case 100:
    case 101:
    case 109:
    case 103:
    case 111:
    case 105:
    case 107:
    case 113:
    case 106:
    case 64:
    case 79:
    case 80:
    case 117: return EventFlags::secondaryFn;
    // home, page up, end, page down, the arrows
    case 115:
    case 116:
    case 119:
    case 121:
    case 123:
    case 124:
    case 125:
    case 126: return EventFlags::secondaryFn | EventFlags::numericPad;
    // the keypad
    case 65:
    case 67:
    case 69:
    case 71:
    case 75:
    case 76:
    case 78:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 91:
    case 92: return EventFlags::numericPad;
    default: return {};
    }
}

} // namespace

struct EvdevEventSystem::Keyboard {
    std::uint64_t id = 0;
    KeyboardNode node;
    std::unique_ptr<InputDevice> device;
    TimerHandle watch;
    bool grabbed = false;
    // For every kernel key pressed while held: the virtual key code it went
    // out as, `passedThrough`, or `noKey`.
    std::array<std::uint16_t, KEY_CNT> delivered{};
    Keyboard() { delivered.fill(noKey); }
};

// The HID system over the key state: any thread may ask for a key; the lock
// state is read and set on the main thread.
class EvdevEventSystem::HID final : public HIDSystem {
public:
    HID(std::shared_ptr<KeyState> state, std::weak_ptr<EvdevEventSystem*> owner)
        : state_(std::move(state)), owner_(std::move(owner)) {}

    std::unique_ptr<HIDSystemConnection> openConnection() override {
        if (owner_.expired()) return nullptr;
        return std::make_unique<Connection>(owner_);
    }
    bool isKeyDown(std::uint16_t keyCode) const override {
        return keyCode < state_->held.size() && state_->held[keyCode].load(std::memory_order_relaxed) != 0;
    }

private:
    class Connection final : public HIDSystemConnection {
    public:
        explicit Connection(std::weak_ptr<EvdevEventSystem*> owner) : owner_(std::move(owner)) {}
        std::optional<bool> capsLockState() override {
            const auto owner = owner_.lock();
            if (!owner) return std::nullopt;
            return (*owner)->keyState_->capsLockOn.load();
        }
        bool setCapsLockState(bool on) override {
            const auto owner = owner_.lock();
            return owner && (*owner)->setCapsLock(on);
        }

    private:
        std::weak_ptr<EvdevEventSystem*> owner_;
    };

    std::shared_ptr<KeyState> state_;
    std::weak_ptr<EvdevEventSystem*> owner_;
};

EvdevEventSystem::EvdevEventSystem(Scheduler& scheduler, InputKernel& kernel, KeyboardDevices& keyboards,
                                   std::shared_ptr<HIDUserKeyMapping> userKeyMapping, std::shared_ptr<Log> log)
    : scheduler_(scheduler), kernel_(kernel), keyboardDevices_(keyboards), userKeyMapping_(std::move(userKeyMapping)),
      log_(std::move(log), std::string(logCategory)), keyState_(std::make_shared<KeyState>()), output_(grabs_),
      unreadableKeyboards_(log_) {
    hid_ = std::make_shared<HID>(keyState_, self_);
    sessionQueue_.reserve(64);
    keyboards_.reserve(8);
    hotplugWatch_ = keyboardDevices_.observe(
        self_.guard([](EvdevEventSystem& self, const KeyboardNode& node) { self.keyboardAttached(node); }),
        self_.guard([](EvdevEventSystem& self, const KeyboardNode& node) { self.keyboardRemoved(node); }));
}

EvdevEventSystem::~EvdevEventSystem() {
    watchdog_.reset();
    self_.end();
    hotplugWatch_.cancel();
    tap_.reset();
    closeEverything();
}

// State

std::shared_ptr<HIDSystem> EvdevEventSystem::hidSystem() const { return hid_; }

double EvdevEventSystem::systemUptime() const { return static_cast<double>(kernel_.eventClockNow()) / 1e9; }

std::size_t EvdevEventSystem::heldKeyboardCount() const {
    return static_cast<std::size_t>(
        std::count_if(keyboards_.begin(), keyboards_.end(), [](const auto& keyboard) { return keyboard->grabbed; }));
}

std::vector<std::string> EvdevEventSystem::openKeyboardNodes() const {
    std::vector<std::string> nodes;
    const std::lock_guard lock(keyboardListMutex_);
    for (const auto& keyboard : keyboards_)
        if (!keyboard->node.devnode.empty()) nodes.push_back(keyboard->node.devnode);
    return nodes;
}

std::optional<std::string> EvdevEventSystem::virtualKeyboardDevnode() const {
    if (!virtualKeyboard_) return std::nullopt;
    return std::string(virtualKeyboard_->devnode());
}

bool EvdevEventSystem::receiving() const {
    return tap_ && !tap_->invalid && tap_->onRunLoop && tap_->enabled && sessionActive_;
}

void EvdevEventSystem::setSessionActive(bool active) {
    if (sessionActive_ == active) return;
    sessionActive_ = active;
    finishTurn();
}

// Holding the keyboards

bool EvdevEventSystem::ensureVirtualKeyboard() {
    if (virtualKeyboard_) return true;
    // Before anything can be held: a process that dies of a signal lets go at once.
    FatalSignalRelease::install();
    auto created = kernel_.createVirtualKeyboard();
    if (!created) {
        if (virtualKeyboardFailure_ != created.error()) {
            log_.error("Could not create the virtual keyboard: %{public}s", created.error());
            virtualKeyboardFailure_ = created.error();
        }
        return false;
    }
    virtualKeyboardFailure_.reset();
    virtualKeyboard_ = std::move(*created);
    output_.setDevice(virtualKeyboard_.get());
    feedbackWatch_ = scheduler_.watchReadable(virtualKeyboard_->fd(),
                                              self_.guard([](EvdevEventSystem& self) { self.serviceFeedback(); }));
    return true;
}

void EvdevEventSystem::destroyVirtualKeyboard() {
    if (!virtualKeyboard_) return;
    output_.releaseAll();
    output_.flush();
    feedbackWatch_.cancel();
    output_.setDevice(nullptr);
    virtualKeyboard_.reset();
}

void EvdevEventSystem::finishTurn() {
    if (depth_ > 0) return;
    drainSessionQueue();
    updateHolds();
    if (!output_.flush() && output_.hasDevice()) virtualKeyboardFailed();
}

void EvdevEventSystem::updateHolds() {
    if (!receiving() || virtualKeyboardBroken_) {
        // Nothing is held while the tap does not take events: each key the
        // virtual keyboard still holds is released, every keyboard let go of and closed.
        closeAllKeyboards();
        if (!tap_ || tap_->invalid || !sessionActive_ || virtualKeyboardBroken_) destroyVirtualKeyboard();
        return;
    }
    // The virtual keyboard comes first: without it a grab would swallow the typing.
    if (!ensureVirtualKeyboard()) {
        virtualKeyboardFailed();
        return;
    }
    if (!keyboardsListed_) {
        keyboardsListed_ = true;
        for (const KeyboardNode& node : keyboardDevices_.keyboards()) openKeyboard(node);
    }
    for (auto& keyboard : keyboards_)
        if (!keyboard->grabbed) tryGrab(*keyboard);
}

void EvdevEventSystem::keyboardAttached(const KeyboardNode& node) {
    if (!receiving() || !keyboardsListed_) return;
    openKeyboard(node);
    if (Keyboard* keyboard = findKeyboard(node.devnode)) tryGrab(*keyboard);
}

void EvdevEventSystem::keyboardRemoved(const KeyboardNode& node) {
    unreadableKeyboards_.succeeded(node.devnode);
    Keyboard* keyboard = findKeyboard(node.devnode);
    if (!keyboard) return;
    dropKeyboard(*keyboard);
    finishTurn();
}

EvdevEventSystem::Keyboard* EvdevEventSystem::findKeyboard(std::uint64_t id) {
    for (auto& keyboard : keyboards_)
        if (keyboard->id == id) return keyboard.get();
    return nullptr;
}

EvdevEventSystem::Keyboard* EvdevEventSystem::findKeyboard(const std::string& devnode) {
    for (auto& keyboard : keyboards_)
        if (keyboard->node.devnode == devnode) return keyboard.get();
    return nullptr;
}

void EvdevEventSystem::openKeyboard(const KeyboardNode& node) {
    if (findKeyboard(node.devnode)) return;
    if (node.name == InputKernel::virtualKeyboardName) return;
    auto opened = kernel_.open(node.devnode);
    if (!opened) {
        // Skipped, and named once: it is looked at again whenever the keyboards are.
        unreadableKeyboards_.errorAbout(
            node.devnode, "A keyboard that cannot be read is left to the desktop: %{public}s (%{public}s): %{public}s",
            node.name, node.devnode, opened.error());
        return;
    }
    unreadableKeyboards_.succeeded(node.devnode);
    auto device = std::move(*opened);
    // Our own device, found by its name when udev could not tell it.
    if (device->name() == InputKernel::virtualKeyboardName) return;
    auto keyboard = std::make_unique<Keyboard>();
    keyboard->id = nextKeyboardID_++;
    keyboard->node = node;
    keyboard->device = std::move(device);
    const std::uint64_t id = keyboard->id;
    keyboard->watch = scheduler_.watchReadable(keyboard->device->fd(),
                                               self_.guard([id](EvdevEventSystem& self) { self.serviceKeyboard(id); }));
    // The first keyboard with a Caps Lock light tells the lock state until the desktop does.
    if (keyboards_.empty() && !capsLockKnown_) {
        if (const auto light = keyboard->device->led(LED_CAPSL)) {
            keyState_->capsLockOn = *light;
            capsLockKnown_ = true;
        }
    }
    const std::lock_guard lock(keyboardListMutex_);
    keyboards_.push_back(std::move(keyboard));
}

void EvdevEventSystem::tryGrab(Keyboard& keyboard) {
    if (keyboard.grabbed || !receiving() || !output_.hasDevice()) return;
    // A key down now would lose its release to the grab: wait until all are up.
    if (keyboard.device->anyKeyDown()) return;
    if (!keyboard.device->grab()) {
        log_.error("Could not take a keyboard for remapping");
        return;
    }
    keyboard.grabbed = true;
    keyboard.delivered.fill(noKey);
    grabs_.grabbed(keyboard.device->fd());
    keyboard.device->setLED(LED_CAPSL, keyState_->capsLockOn.load());
}

void EvdevEventSystem::letGo(Keyboard& keyboard) {
    if (!keyboard.grabbed) return;
    forgetHeldKeys(keyboard);
    keyboard.device->ungrab();
    grabs_.ungrabbed(keyboard.device->fd());
    keyboard.grabbed = false;
}

void EvdevEventSystem::forgetHeldKeys(Keyboard& keyboard) {
    for (std::uint16_t code = 0; code < KEY_CNT; ++code) {
        const std::uint16_t delivered = keyboard.delivered[code];
        keyboard.delivered[code] = noKey;
        if (delivered == noKey) continue;
        if (delivered == passedThrough) {
            output_.writeKey(code, 0);
        } else if (delivered < keyState_->held.size()) {
            keyState_->held[delivered].fetch_sub(1, std::memory_order_relaxed);
            heldCountChanged(delivered);
        }
    }
}

void EvdevEventSystem::dropKeyboard(Keyboard& keyboard) {
    // Its keys down finish through the tap, as if released, so that nothing
    // stays down anywhere.
    if (keyboard.grabbed) {
        const std::uint64_t now = kernel_.eventClockNow();
        {
            // What these releases set off only lets go of keys.
            const ReleasesOnly releasing(output_);
            for (std::uint16_t code = 0; code < KEY_CNT; ++code)
                if (keyboard.delivered[code] != noKey) release(keyboard, code, now);
            drainSessionQueue();
        }
        keyboard.grabbed = false;
        grabs_.ungrabbed(keyboard.device->fd());
    }
    const std::uint64_t id = keyboard.id;
    ++keyboardsDropped_;
    if (depth_ > 0) {
        // Being read right now: closed once the read is over.
        keyboard.watch.cancel();
        {
            const std::lock_guard lock(keyboardListMutex_);
            keyboard.node.devnode.clear();
        }
        dropPending_ = true;
        return;
    }
    const std::lock_guard lock(keyboardListMutex_);
    std::erase_if(keyboards_, [id](const auto& k) { return k->id == id; });
}

void EvdevEventSystem::closeAllKeyboards() {
    ++keyboardsDropped_;
    for (auto& keyboard : keyboards_) letGo(*keyboard);
    output_.releaseAll();
    {
        const std::lock_guard lock(keyboardListMutex_);
        keyboards_.clear();
    }
    keyboardsListed_ = false;
}

void EvdevEventSystem::closeEverything() {
    closeAllKeyboards();
    destroyVirtualKeyboard();
}

void EvdevEventSystem::serviceKeyboard(std::uint64_t id) {
    grabs_.serviced();
    if (grabs_.takeWatchdogRelease()) recoverFromWatchdogRelease();
    Keyboard* keyboard = findKeyboard(id);
    if (!keyboard) return;
    ++depth_;
    input_event event{};
    bool gone = false;
    std::uint64_t dropsSeen = keyboardsDropped_;
    for (;;) {
        const InputReadStatus status = keyboard->device->next(event);
        if (status == InputReadStatus::again) break;
        if (status == InputReadStatus::gone) {
            gone = true;
            break;
        }
        if (event.type == EV_KEY) {
            if (keyboard->grabbed) {
                handleKey(*keyboard, event);
            } else if (event.value == 0 && !keyboard->device->anyKeyDown()) {
                // The last key held at grab time is up: the keyboard is free to take.
                tryGrab(*keyboard);
            }
        }
        // Callbacks may have dropped the keyboard; then it is found afresh.
        if (keyboardsDropped_ != dropsSeen) {
            dropsSeen = keyboardsDropped_;
            keyboard = findKeyboard(id);
        }
        if (!keyboard || keyboard->node.devnode.empty()) break;
    }
    --depth_;
    if (gone && keyboard && !keyboard->node.devnode.empty()) {
        log_.error("A keyboard could no longer be read: %{public}s", keyboard->node.name);
        dropKeyboard(*keyboard);
    }
    if (dropPending_ && depth_ == 0) {
        dropPending_ = false;
        const std::lock_guard lock(keyboardListMutex_);
        std::erase_if(keyboards_, [](const auto& k) { return k->node.devnode.empty(); });
    }
    finishTurn();
}

void EvdevEventSystem::serviceFeedback() {
    if (!virtualKeyboard_) return;
    input_event event{};
    for (;;) {
        const InputReadStatus status = virtualKeyboard_->readFeedback(event);
        if (status != InputReadStatus::event) break;
        if (event.type == EV_LED && event.code == LED_CAPSL) setCapsLockLight(event.value != 0);
    }
}

void EvdevEventSystem::setCapsLockLight(bool on) {
    keyState_->capsLockOn = on;
    capsLockKnown_ = true;
    // The desktop's own light writes stop at a grabbed keyboard: pass them on.
    for (auto& keyboard : keyboards_)
        if (keyboard->grabbed) keyboard->device->setLED(LED_CAPSL, on);
}

bool EvdevEventSystem::setCapsLock(bool on) {
    if (!output_.hasDevice()) return false;
    if (keyState_->capsLockOn.load() == on) return true;
    // A press and release of Caps Lock on the virtual keyboard: the desktop
    // switches its lock and answers with the light.
    const bool wasDown = output_.isDown(KEY_CAPSLOCK);
    if (wasDown) output_.writeKey(KEY_CAPSLOCK, 0);
    output_.writeKey(KEY_CAPSLOCK, 1);
    output_.writeKey(KEY_CAPSLOCK, 0);
    if (!output_.flush()) {
        virtualKeyboardFailed();
        return false;
    }
    keyState_->capsLockOn = on;
    return true;
}

void EvdevEventSystem::virtualKeyboardFailed() {
    log_.error("The virtual keyboard failed; every keyboard is let go of");
    virtualKeyboardBroken_ = true;
    // The grabs go first: typing must reach the desktop again at once.
    for (auto& keyboard : keyboards_) letGo(*keyboard);
    if (depth_ == 0) {
        ++keyboardsDropped_;
        {
            const std::lock_guard lock(keyboardListMutex_);
            keyboards_.clear();
        }
        keyboardsListed_ = false;
    }
    feedbackWatch_.cancel();
    output_.setDevice(nullptr);
    virtualKeyboard_.reset();
    deliverNoticeLater(EventType::tapDisabledByUserInput);
}

void EvdevEventSystem::recoverFromWatchdogRelease() {
    // The watchdog ungrabbed every keyboard behind our back.
    for (auto& keyboard : keyboards_) {
        if (!keyboard->grabbed) continue;
        forgetHeldKeys(*keyboard);
        keyboard->device->forgetGrab();
        keyboard->grabbed = false;
    }
    output_.releaseAllAgain();
    log_.error("The input loop stalled; every keyboard was let go of");
    deliverNoticeLater(EventType::tapDisabledByUserInput);
}

void EvdevEventSystem::startWatchdog(Duration timeout, std::function<std::int64_t()> busySince) {
    if (watchdog_) return;
    std::weak_ptr<EvdevEventSystem*> weak = self_;
    Scheduler* scheduler = &scheduler_;
    // On the watchdog's thread: only the hand-over to this event system's loop.
    watchdog_ = std::make_unique<InputWatchdog>(
        grabs_,
        [weak, scheduler] {
            scheduler->post([weak] {
                const auto alive = weak.lock();
                if (alive && (*alive)->grabs_.takeWatchdogRelease()) (*alive)->recoverFromWatchdogRelease();
            });
        },
        timeout, std::move(busySince));
}

void EvdevEventSystem::deliverNoticeLater(EventType notice) {
    if (!tap_ || tap_->invalid) return;
    tap_->enabled = false;
    std::weak_ptr<EvdevEventSystem*> weak = self_;
    const std::uint64_t port = tap_->port;
    scheduler_.post([weak, port, notice] {
        const auto alive = weak.lock();
        if (!alive) return;
        EvdevEventSystem& self = **alive;
        if (!self.tap_ || self.tap_->invalid || self.tap_->port != port) return;
        Event empty;
        {
            // The tap lets go of what it held (the grabs are gone already, and
            // the keys the user still holds reach the desktop directly): what
            // it posts now only releases, even where the flags it gives
            // still show a modifier the user holds.
            const ReleasesOnly releasing(self.output_);
            ++self.depth_;
            self.tap_->callback(EventTapProxy{port}, notice, empty, self.tap_->userInfo);
            --self.depth_;
            self.drainSessionQueue();
        }
        self.finishTurn();
    });
}

// Keys

std::uint16_t EvdevEventSystem::mappedCode(std::uint16_t virtualCode) {
    if (!userKeyMapping_) return virtualCode;
    // The mapping changes seldom: look it up again only when it did.
    const std::uint64_t version = userKeyMapping_->version();
    if (version != mappingVersion_) {
        mappingVersion_ = version;
        for (std::uint16_t code = 0; code < mapped_.size(); ++code) {
            mapped_[code] = code;
            const auto usage = EvdevKeyCodes::usage(code);
            if (!usage) continue;
            const std::uint64_t destination = userKeyMapping_->destination(*usage);
            if (destination == *usage) continue;
            if (const auto to = EvdevKeyCodes::virtualCodeForUsage(destination)) mapped_[code] = *to;
        }
    }
    return virtualCode < mapped_.size() ? mapped_[virtualCode] : virtualCode;
}

void EvdevEventSystem::heldCountChanged(std::uint16_t code) {
    // Only the modifier keys and Fn make flags.
    if (code < lowestModifierCode || code > fnCode) return;
    EventFlags flags;
    for (const SidedModifierKey& side : sidedModifierKeys)
        if (keyState_->held[side.keyCode].load(std::memory_order_relaxed) != 0) flags |= side.family | side.device;
    if (keyState_->held[fnCode].load(std::memory_order_relaxed) != 0) flags |= EventFlags::secondaryFn;
    modifierFlags_ = flags;
}

EventFlags EvdevEventSystem::heldModifierFlags() const {
    return keyState_->capsLockOn.load() ? modifierFlags_ | EventFlags::capsLock : modifierFlags_;
}

Event EvdevEventSystem::keyEvent(EventType type, std::uint16_t code, std::uint64_t time) const {
    Event event;
    event.type = type;
    event.keyCode = code;
    EventFlags flags = heldModifierFlags();
    if (type != EventType::flagsChanged) flags |= keyFlags(code);
    event.flags = flags.rawValue;
    event.timestamp = time;
    // The kernel does not tell a keyboard's physical shape.
    event.keyboardType = 0;
    return event;
}

void EvdevEventSystem::handleKey(Keyboard& keyboard, const input_event& event) {
    const std::uint64_t time = eventTime(event);
    switch (event.value) {
    case 0: release(keyboard, event.code, time); break;
    case 1: press(keyboard, event.code, time); break;
    case 2: repeat(keyboard, event.code, time); break;
    default: break;
    }
}

void EvdevEventSystem::press(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time) {
    if (evdevCode >= KEY_CNT || keyboard.delivered[evdevCode] != noKey) return;
    const auto physical = EvdevKeyCodes::virtualCode(evdevCode);
    if (!physical) {
        keyboard.delivered[evdevCode] = passedThrough;
        drainSessionQueue();
        output_.writeKey(evdevCode, 1);
        return;
    }
    const std::uint16_t code = mappedCode(*physical);
    keyboard.delivered[evdevCode] = code;
    keyState_->held[code].fetch_add(1, std::memory_order_relaxed);
    heldCountChanged(code);
    if (code == KeyCatalog::capsLockCode) {
        // The lock switches as the key goes down, as the light will show.
        const bool wasOn = keyState_->capsLockOn.load();
        keyState_->capsLockOn = !wasOn;
        deliver(keyEvent(EventType::flagsChanged, code, time));
        // Swallowed on the way: the desktop never saw it, its lock stays.
        if (!output_.isDown(KEY_CAPSLOCK)) keyState_->capsLockOn = wasOn;
    } else if (isModifierKey(code)) {
        deliver(keyEvent(EventType::flagsChanged, code, time));
    } else {
        deliver(keyEvent(EventType::keyDown, code, time));
    }
}

void EvdevEventSystem::repeat(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time) {
    if (evdevCode >= KEY_CNT) return;
    const std::uint16_t code = keyboard.delivered[evdevCode];
    if (code == noKey) return;
    if (code == passedThrough) {
        drainSessionQueue();
        output_.writeKey(evdevCode, 2);
        return;
    }
    if (code == KeyCatalog::capsLockCode || isModifierKey(code)) return;
    Event event = keyEvent(EventType::keyDown, code, time);
    event.autorepeat = 1;
    deliver(event);
}

void EvdevEventSystem::release(Keyboard& keyboard, std::uint16_t evdevCode, std::uint64_t time) {
    if (evdevCode >= KEY_CNT) return;
    const std::uint16_t code = keyboard.delivered[evdevCode];
    if (code == noKey) return;
    keyboard.delivered[evdevCode] = noKey;
    if (code == passedThrough) {
        drainSessionQueue();
        output_.writeKey(evdevCode, 0);
        return;
    }
    keyState_->held[code].fetch_sub(1, std::memory_order_relaxed);
    heldCountChanged(code);
    if (code == KeyCatalog::capsLockCode) {
        // Caps Lock reports only its presses; the virtual keyboard lets it go
        // when the physical key does, unless another keyboard still holds it.
        if (keyState_->held[code].load(std::memory_order_relaxed) == 0) output_.writeKey(KEY_CAPSLOCK, 0);
        return;
    }
    deliver(keyEvent(isModifierKey(code) ? EventType::flagsChanged : EventType::keyUp, code, time));
}

// The stream

void EvdevEventSystem::deliver(Event event) {
    if (depth_ > 1) {
        // A key read while a callback runs (a keyboard dropped inside it) waits its turn.
        sessionQueue_.push_back(event);
        return;
    }
    drainSessionQueue();
    ++depth_;
    runThroughTap(event, false);
    --depth_;
    drainSessionQueue();
}

void EvdevEventSystem::runThroughTap(Event& event, bool afterTap) {
    if (afterTap || !tap_ || tap_->invalid || !tap_->onRunLoop || !tap_->enabled ||
        (tap_->mask & eventMaskBit(event.type)) == 0) {
        output_.write(event);
        return;
    }
    const EventTapCallback callback = tap_->callback;
    void* const userInfo = tap_->userInfo;
    const EventTapProxy proxy{tap_->port};
    if (tap_->options == EventTapOptions::listenOnly) {
        Event copy = event;
        callback(proxy, event.type, copy, userInfo);
        output_.write(event);
        return;
    }
    const std::optional<Event> result = callback(proxy, event.type, event, userInfo);
    if (result) output_.write(*result);
}

void EvdevEventSystem::drainPosts() {
    draining_ = true;
    ++depth_;
    for (std::size_t i = 0; i < sessionQueue_.size(); ++i) {
        Event next = sessionQueue_[i];
        runThroughTap(next, false);
    }
    --depth_;
    sessionQueue_.clear();
    draining_ = false;
}

// EventSystem

std::optional<EventTapPort> EvdevEventSystem::tapCreate(EventTapPlacement, EventTapOptions options, EventMask mask,
                                                        EventTapCallback callback, void* userInfo) {
    if (!callback || (tap_ && !tap_->invalid)) return std::nullopt;
    virtualKeyboardBroken_ = false;
    // Made and checked before any keyboard is held: without write access to
    // uinput there is no tap at all.
    if (!ensureVirtualKeyboard()) return std::nullopt;
    Tap tap;
    tap.port = nextPort_++;
    tap.mask = mask;
    tap.options = options;
    tap.callback = callback;
    tap.userInfo = userInfo;
    tap_ = tap;
    return EventTapPort{tap.port};
}

std::optional<RunLoopSource> EvdevEventSystem::createRunLoopSource(EventTapPort port) {
    if (!tap_ || tap_->invalid || tap_->port != port.value) return std::nullopt;
    if (tap_->source == 0) tap_->source = nextSource_++;
    return RunLoopSource{tap_->source};
}

void EvdevEventSystem::addToMainRunLoop(RunLoopSource source) {
    if (!tap_ || tap_->invalid || source.value == 0 || tap_->source != source.value) return;
    tap_->onRunLoop = true;
    finishTurn();
}

void EvdevEventSystem::removeFromMainRunLoop(RunLoopSource source) {
    if (!tap_ || tap_->invalid || source.value == 0 || tap_->source != source.value) return;
    tap_->onRunLoop = false;
    finishTurn();
}

void EvdevEventSystem::tapEnable(EventTapPort port, bool enable) {
    if (!tap_ || tap_->invalid || tap_->port != port.value) return;
    tap_->enabled = enable;
    // Enabled again after a failure: the virtual keyboard is made anew.
    if (enable) virtualKeyboardBroken_ = false;
    finishTurn();
}

void EvdevEventSystem::invalidate(EventTapPort port) {
    if (!tap_ || tap_->invalid || tap_->port != port.value) return;
    tap_->invalid = true;
    tap_->onRunLoop = false;
    finishTurn();
}

std::optional<ScrollEventForm> EvdevEventSystem::scrollEventForm(const Event& event) const {
    if (event.type != EventType::scrollWheel) return std::nullopt;
    return event.scroll;
}

EventSourceRef EvdevEventSystem::createPrivateEventSource() { return EventSourceRef{nextSource_++}; }

std::optional<Event> EvdevEventSystem::createKeyboardEvent(EventSourceRef, std::uint16_t keyCode, bool keyDown) {
    if (!EvdevKeyCodes::evdevCode(keyCode)) return std::nullopt;
    Event event;
    event.type = (keyCode == KeyCatalog::capsLockCode || isModifierKey(keyCode)) ? EventType::flagsChanged
                 : keyDown                                                       ? EventType::keyDown
                                                                                 : EventType::keyUp;
    event.keyCode = keyCode;
    event.timestamp = kernel_.eventClockNow();
    return event;
}

void EvdevEventSystem::tapPostEvent(EventTapProxy, const Event& event) {
    // After our one tap the event reaches the desktop.
    output_.write(event);
    if (depth_ == 0) finishTurn();
}

void EvdevEventSystem::postToSession(const Event& event) {
    sessionQueue_.push_back(event);
    if (depth_ > 0) return;
    // Outside a callback (a timer of the monitor): on the next turn of the
    // main loop, in posting order.
    if (drainScheduled_) return;
    drainScheduled_ = true;
    scheduler_.post(self_.guard([](EvdevEventSystem& self) {
        self.drainScheduled_ = false;
        self.finishTurn();
    }));
}

bool EvdevEventSystem::hidKeyState(std::uint16_t keyCode) const {
    return keyCode < keyState_->held.size() && keyState_->held[keyCode].load(std::memory_order_relaxed) != 0;
}

std::uint64_t EvdevEventSystem::hidFlagsState() const { return heldModifierFlags().rawValue; }

} // namespace lorvo
