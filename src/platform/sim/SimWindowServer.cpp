// SPDX-License-Identifier: MIT
#include "platform/sim/SimWindowServer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lorvo {
namespace {

// Simulates how a window server turns key presses and scrolling into events and passes them
// through event taps to applications. A pressed key is remapped, added to the held keys and sent
// as an event whose flags are worked out from everything held at that moment. The event visits the
// taps in ascending order until one drops it or it is recorded as delivered. While a callback
// runs, depth_ is above zero: injected events then wait in the session queue and invalidated taps
// stay in the list, until the outermost call drains the one and removes the other.
constexpr std::uint64_t capsLockBit = 0x10000;
constexpr std::uint64_t secondaryFnBit = 0x800000;
constexpr std::uint64_t numericPadBit = 0x200000;
constexpr std::uint16_t capsLockCode = 57;
// The usage page sits in the upper 32 bits and the usage in the lower, so usage 0x04 on this page
// is 0x700000004.
constexpr std::uint64_t keyboardPage = std::uint64_t{7} << 32;
constexpr std::uint64_t appleTopCasePage = std::uint64_t{0xFF} << 32;

// One physical key: its virtual key code, its HID usage and the flags the
// window server puts on every event of that key.
struct KeyInfo {
    std::uint16_t code;
    std::uint64_t usage;
    std::uint64_t implicitFlags;
};

// These flags belong to the key itself: an arrow's events carry 0xA00000 even when Fn is not held.
constexpr std::uint64_t fnKey = secondaryFnBit;
constexpr std::uint64_t arrowKey = secondaryFnBit | numericPadBit;

// Serves lookups by code and by usage, which is how a remapping gets from one key code to another.
// A key that is not listed is never remapped and gets no implicit flags.
constexpr KeyInfo keyTable[] = {
    {0, keyboardPage | 0x04, 0},
    {11, keyboardPage | 0x05, 0},
    {8, keyboardPage | 0x06, 0},
    {2, keyboardPage | 0x07, 0},
    {14, keyboardPage | 0x08, 0},
    {3, keyboardPage | 0x09, 0},
    {5, keyboardPage | 0x0A, 0},
    {4, keyboardPage | 0x0B, 0},
    {34, keyboardPage | 0x0C, 0},
    {38, keyboardPage | 0x0D, 0},
    {40, keyboardPage | 0x0E, 0},
    {37, keyboardPage | 0x0F, 0},
    {46, keyboardPage | 0x10, 0},
    {45, keyboardPage | 0x11, 0},
    {31, keyboardPage | 0x12, 0},
    {35, keyboardPage | 0x13, 0},
    {12, keyboardPage | 0x14, 0},
    {15, keyboardPage | 0x15, 0},
    {1, keyboardPage | 0x16, 0},
    {17, keyboardPage | 0x17, 0},
    {32, keyboardPage | 0x18, 0},
    {9, keyboardPage | 0x19, 0},
    {13, keyboardPage | 0x1A, 0},
    {7, keyboardPage | 0x1B, 0},
    {16, keyboardPage | 0x1C, 0},
    {6, keyboardPage | 0x1D, 0},
    // 1 … 9, 0
    {18, keyboardPage | 0x1E, 0},
    {19, keyboardPage | 0x1F, 0},
    {20, keyboardPage | 0x20, 0},
    {21, keyboardPage | 0x21, 0},
    {23, keyboardPage | 0x22, 0},
    {22, keyboardPage | 0x23, 0},
    {26, keyboardPage | 0x24, 0},
    {28, keyboardPage | 0x25, 0},
    {25, keyboardPage | 0x26, 0},
    {29, keyboardPage | 0x27, 0},
    // return, escape, delete, tab, space and punctuation
    {36, keyboardPage | 0x28, 0},
    {53, keyboardPage | 0x29, 0},
    {51, keyboardPage | 0x2A, 0},
    {48, keyboardPage | 0x2B, 0},
    {49, keyboardPage | 0x2C, 0},
    {27, keyboardPage | 0x2D, 0},
    {24, keyboardPage | 0x2E, 0},
    {33, keyboardPage | 0x2F, 0},
    {30, keyboardPage | 0x30, 0},
    {42, keyboardPage | 0x31, 0},
    {41, keyboardPage | 0x33, 0},
    {39, keyboardPage | 0x34, 0},
    {50, keyboardPage | 0x35, 0},
    {43, keyboardPage | 0x36, 0},
    {47, keyboardPage | 0x37, 0},
    {44, keyboardPage | 0x38, 0},
    {capsLockCode, keyboardPage | 0x39, 0},
    // F1 … F12
    {122, keyboardPage | 0x3A, fnKey},
    {120, keyboardPage | 0x3B, fnKey},
    {99, keyboardPage | 0x3C, fnKey},
    {118, keyboardPage | 0x3D, fnKey},
    {96, keyboardPage | 0x3E, fnKey},
    {97, keyboardPage | 0x3F, fnKey},
    {98, keyboardPage | 0x40, fnKey},
    {100, keyboardPage | 0x41, fnKey},
    {101, keyboardPage | 0x42, fnKey},
    {109, keyboardPage | 0x43, fnKey},
    {103, keyboardPage | 0x44, fnKey},
    {111, keyboardPage | 0x45, fnKey},
    // home, page up, forward delete, end, page down, the arrows
    {115, keyboardPage | 0x4A, arrowKey},
    {116, keyboardPage | 0x4B, arrowKey},
    {117, keyboardPage | 0x4C, fnKey},
    {119, keyboardPage | 0x4D, arrowKey},
    {121, keyboardPage | 0x4E, arrowKey},
    {124, keyboardPage | 0x4F, arrowKey},
    {123, keyboardPage | 0x50, arrowKey},
    {125, keyboardPage | 0x51, arrowKey},
    {126, keyboardPage | 0x52, arrowKey},
    // the keypad: clear, / * - + enter, 1 … 9, 0, the decimal point, =
    {71, keyboardPage | 0x53, numericPadBit},
    {75, keyboardPage | 0x54, numericPadBit},
    {67, keyboardPage | 0x55, numericPadBit},
    {78, keyboardPage | 0x56, numericPadBit},
    {69, keyboardPage | 0x57, numericPadBit},
    {76, keyboardPage | 0x58, numericPadBit},
    {83, keyboardPage | 0x59, numericPadBit},
    {84, keyboardPage | 0x5A, numericPadBit},
    {85, keyboardPage | 0x5B, numericPadBit},
    {86, keyboardPage | 0x5C, numericPadBit},
    {87, keyboardPage | 0x5D, numericPadBit},
    {88, keyboardPage | 0x5E, numericPadBit},
    {89, keyboardPage | 0x5F, numericPadBit},
    {91, keyboardPage | 0x60, numericPadBit},
    {92, keyboardPage | 0x61, numericPadBit},
    {82, keyboardPage | 0x62, numericPadBit},
    {65, keyboardPage | 0x63, numericPadBit},
    {81, keyboardPage | 0x67, numericPadBit},
    // ISO section, F13 … F19, the JIS keys
    {10, keyboardPage | 0x64, 0},
    {105, keyboardPage | 0x68, fnKey},
    {107, keyboardPage | 0x69, fnKey},
    {113, keyboardPage | 0x6A, fnKey},
    {106, keyboardPage | 0x6B, fnKey},
    {64, keyboardPage | 0x6C, fnKey},
    {79, keyboardPage | 0x6D, fnKey},
    {80, keyboardPage | 0x6E, fnKey},
    {94, keyboardPage | 0x87, 0},
    {93, keyboardPage | 0x89, 0},
    {104, keyboardPage | 0x90, 0},
    {102, keyboardPage | 0x91, 0},
    // left Control, Shift, Option, Command, then the right ones, then Fn
    {59, keyboardPage | 0xE0, 0},
    {56, keyboardPage | 0xE1, 0},
    {58, keyboardPage | 0xE2, 0},
    {55, keyboardPage | 0xE3, 0},
    {62, keyboardPage | 0xE4, 0},
    {60, keyboardPage | 0xE5, 0},
    {61, keyboardPage | 0xE6, 0},
    {54, keyboardPage | 0xE7, 0},
    {63, appleTopCasePage | 0x03, 0},
};

const KeyInfo* keyInfo(std::uint16_t code) {
    for (const auto& key : keyTable)
        if (key.code == code) return &key;
    return nullptr;
}

const KeyInfo* keyInfoForUsage(std::uint64_t usage) {
    for (const auto& key : keyTable)
        if (key.usage == usage) return &key;
    return nullptr;
}

// The flags a held modifier key contributes: its generic bit and its device bit.
// Written out here rather than taken from the model's table of sided keys, so
// that the simulated window server checks the engine against an independent
// account of the bits.
std::uint64_t modifierBits(std::uint16_t code) {
    switch (code) {
    // Left Command: 0x100000 is the bit both Command keys share, 0x8 the bit of this key alone.
    case 55: return 0x100008;
    case 54: return 0x100010;
    case 58: return 0x80020;
    case 61: return 0x80040;
    case 59: return 0x40001;
    case 62: return 0x42000;
    case 56: return 0x20002;
    case 60: return 0x20004;
    case 63: return secondaryFnBit;
    // Caps Lock ends up here too, because its flag follows the state of the lock and not the held
    // key; isModifierKey therefore names it separately.
    default: return 0;
    }
}

bool isModifierKey(std::uint16_t code) { return modifierBits(code) != 0 || code == capsLockCode; }

// The device bits of both keys of a modifier's family.
std::uint64_t familyDeviceBits(std::uint16_t code) {
    switch (code) {
    case 55:
    // 0x8 for the left key and 0x10 for the right one together make 0x18.
    case 54: return 0x18;
    case 58:
    case 61: return 0x60;
    case 59:
    case 62: return 0x2001;
    case 56:
    case 60: return 0x6;
    default: return 0;
    }
}

// Whether a flags-changed event shows its modifier key down: its own device bit,
// or the family bit when the event carries no device bit of that family.
bool modifierShownDown(std::uint16_t code, std::uint64_t flags) {
    // Fn has no device bit, so its one flag decides.
    if (code == 63) return (flags & secondaryFnBit) != 0;
    const std::uint64_t bits = modifierBits(code);
    const std::uint64_t device = bits & familyDeviceBits(code);
    // With flags 0x100010 only the right Command key is down: for code 55 the family mask 0x18
    // matches, but its own bit 0x8 is missing, so it counts as up although the shared bit is set.
    if (flags & familyDeviceBits(code)) return (flags & device) != 0;
    // With flags 0x100000 no side is given, so the shared bit decides and either Command key
    // counts as down.
    return (flags & (bits & ~device)) != 0;
}

} // namespace

SimWindowServer::SimWindowServer(SimClock& clock, std::shared_ptr<SimulatedHIDSystem> hidSystem,
                                 std::shared_ptr<HIDUserKeyMapping> userKeyMapping)
    : clock_(clock), hidSystem_(std::move(hidSystem)), userKeyMapping_(std::move(userKeyMapping)) {
    // Starting capacities, not limits.
    held_.reserve(32);
    taps_.reserve(8);
    sessionQueue_.reserve(64);
    delivered_.reserve(256);
}

// Returns the index by which press, release and repeat name this keyboard.
int SimWindowServer::addKeyboard(std::int64_t keyboardType) {
    keyboardTypes_.push_back(keyboardType);
    return static_cast<int>(keyboardTypes_.size() - 1);
}

// Goes from code to usage, through the user's mapping, and back to a code. Caps Lock (57) has
// usage 0x700000039; mapped to 0x7000000E0 it comes out as 59, left Control. A key or destination
// that the table lacks leaves the physical code unchanged.
std::uint16_t SimWindowServer::mappedCode(std::uint16_t physicalCode) const {
    const KeyInfo* key = keyInfo(physicalCode);
    if (!key) return physicalCode;
    const std::uint64_t usage = userKeyMapping_->destination(key->usage);
    if (usage == key->usage) return physicalCode;
    const KeyInfo* destination = keyInfoForUsage(usage);
    return destination ? destination->code : physicalCode;
}

// The pointer leads into held_ and is good only until that vector changes.
const SimWindowServer::HeldKey* SimWindowServer::findHeld(std::uint16_t physicalCode, int keyboard) const {
    for (const auto& key : held_)
        if (key.physicalCode == physicalCode && key.keyboard == keyboard) return &key;
    return nullptr;
}

// Compares delivered codes, so it also finds the same code held through another physical key or on
// another keyboard.
bool SimWindowServer::isHeld(std::uint16_t deliveredCode) const {
    return std::ranges::any_of(held_, [deliveredCode](const auto& key) { return key.deliveredCode == deliveredCode; });
}

std::uint64_t SimWindowServer::modifierFlags() const {
    std::uint64_t flags = hidSystem_->capsLockIsOn() ? capsLockBit : 0;
    for (const auto& key : held_) flags |= modifierBits(key.deliveredCode);
    return flags;
}

Event SimWindowServer::keyEvent(EventType type, std::uint16_t code, int keyboard) const {
    Event event;
    event.type = type;
    event.keyCode = code;
    // Callers update held_ first, so a modifier's press already carries its own bit and its
    // release no longer does, unless another held key supplies it.
    event.flags = modifierFlags();
    if (type != EventType::flagsChanged) {
        if (const KeyInfo* key = keyInfo(code)) event.flags |= key->implicitFlags;
    }
    event.timestamp = clock_.nanoseconds();
    event.keyboardType = keyboardTypes_.at(static_cast<std::size_t>(keyboard));
    return event;
}

void SimWindowServer::press(std::uint16_t physicalCode, int keyboard) {
    if (keyboard < 0 || static_cast<std::size_t>(keyboard) >= keyboardTypes_.size())
        throw std::out_of_range("No such simulated keyboard");
    // A key that is already down is not pressed again; autorepeat goes through repeat.
    if (findHeld(physicalCode, keyboard)) return;
    const std::uint16_t code = mappedCode(physicalCode);
    // The delivered code is fixed here, so the release matches the press even if the mapping
    // changes in between.
    held_.push_back({keyboard, physicalCode, code});
    hidSystem_->setKeyDown(code, true);
    if (code == capsLockCode) {
        // Switched before the event is built, so the event's flags show the new state of the lock.
        hidSystem_->setCapsLockOn(!hidSystem_->capsLockIsOn());
        inject(keyEvent(EventType::flagsChanged, code, keyboard));
    } else if (isModifierKey(code)) {
        inject(keyEvent(EventType::flagsChanged, code, keyboard));
    } else {
        inject(keyEvent(EventType::keyDown, code, keyboard));
    }
}

void SimWindowServer::release(std::uint16_t physicalCode, int keyboard) {
    const HeldKey* found = findHeld(physicalCode, keyboard);
    if (!found) return;
    // Copied first, because the erase below invalidates what found points to.
    const std::uint16_t code = found->deliveredCode;
    held_.erase(held_.begin() + (found - held_.data()));
    // Two physical keys may deliver the same code; the HID state goes up only with the last of
    // them.
    if (!isHeld(code)) hidSystem_->setKeyDown(code, false);
    // Caps Lock reports only its presses, which switch the lock.
    if (code == capsLockCode) return;
    inject(keyEvent(isModifierKey(code) ? EventType::flagsChanged : EventType::keyUp, code, keyboard));
}

void SimWindowServer::repeat(std::uint16_t physicalCode, int keyboard) {
    const HeldKey* found = findHeld(physicalCode, keyboard);
    // Modifiers, Caps Lock included, do not repeat, and neither does a key that is not held.
    if (!found || isModifierKey(found->deliveredCode)) return;
    Event event = keyEvent(EventType::keyDown, found->deliveredCode, keyboard);
    event.autorepeat = 1;
    inject(event);
}

void SimWindowServer::scroll(const ScrollEventForm& form) {
    Event event;
    event.type = EventType::scrollWheel;
    event.flags = modifierFlags();
    event.timestamp = clock_.nanoseconds();
    event.scroll = form;
    inject(event);
}

// Taps

SimWindowServer::Tap* SimWindowServer::findTap(std::uint64_t port) {
    for (auto& tap : taps_)
        if (tap.port == port && !tap.invalid) return &tap;
    return nullptr;
}

const SimWindowServer::Tap* SimWindowServer::findTap(std::uint64_t port) const {
    for (const auto& tap : taps_)
        if (tap.port == port && !tap.invalid) return &tap;
    return nullptr;
}

// A source of 0 means that none has been created for the tap yet, so 0 must not match.
SimWindowServer::Tap* SimWindowServer::findTapBySource(std::uint64_t source) {
    for (auto& tap : taps_)
        if (source != 0 && tap.source == source && !tap.invalid) return &tap;
    return nullptr;
}

bool SimWindowServer::receives(const Tap& tap, EventType type) {
    return !tap.invalid && tap.onRunLoop && tap.enabled && (tap.mask & eventMaskBit(type)) != 0;
}

std::optional<EventTapPort> SimWindowServer::tapCreate(EventTapPlacement placement, EventTapOptions options,
                                                       EventMask mask, EventTapCallback callback, void* userInfo) {
    if (!accessibilityGranted_ || !callback) return std::nullopt;
    Tap tap;
    tap.port = nextPort_++;
    // Head insertions count downwards and tail insertions upwards, so each new head tap comes
    // before the earlier head taps and each new tail tap after the earlier tail taps.
    tap.order = placement == EventTapPlacement::headInsert ? --headOrder_ : ++tailOrder_;
    tap.mask = mask;
    tap.options = options;
    tap.callback = callback;
    tap.userInfo = userInfo;
    // Keeps taps_ sorted by order, which runThroughTaps relies on when it takes the first tap
    // beyond its position.
    const auto position = std::find_if(taps_.begin(), taps_.end(), [&](const Tap& t) { return t.order > tap.order; });
    taps_.insert(position, tap);
    return EventTapPort{tap.port};
}

std::optional<RunLoopSource> SimWindowServer::createRunLoopSource(EventTapPort port) {
    Tap* tap = findTap(port.value);
    if (!tap || runLoopSourceCreationFails_) return std::nullopt;
    // Asking again for the same port returns the same source.
    if (tap->source == 0) tap->source = nextSource_++;
    return RunLoopSource{tap->source};
}

void SimWindowServer::addToMainRunLoop(RunLoopSource source) {
    if (Tap* tap = findTapBySource(source.value)) tap->onRunLoop = true;
}

void SimWindowServer::removeFromMainRunLoop(RunLoopSource source) {
    if (Tap* tap = findTapBySource(source.value)) tap->onRunLoop = false;
}

void SimWindowServer::tapEnable(EventTapPort port, bool enable) {
    if (Tap* tap = findTap(port.value)) tap->enabled = enable;
}

void SimWindowServer::invalidate(EventTapPort port) {
    if (Tap* tap = findTap(port.value)) {
        tap->invalid = true;
        tap->onRunLoop = false;
    }
    // During a callback the tap is only marked, because callers further up still work with the
    // list; drainSessionQueue removes it once the depth is back to zero.
    if (depth_ == 0) removeInvalidTaps();
}

void SimWindowServer::disableTap(EventTapPort port, EventType reason) {
    if (reason != EventType::tapDisabledByTimeout && reason != EventType::tapDisabledByUserInput)
        throw std::invalid_argument("A tap is disabled by timeout or by user input");
    if (Tap* tap = findTap(port.value)) {
        tap->enabled = false;
        // Only noted here; the callback hears of it when deliverTapNotices runs, even though the
        // tap is disabled by then.
        tap->pendingNotice = reason;
    }
}

void SimWindowServer::deliverTapNotices() {
    // Indexed: a callback may add taps while it runs.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (std::size_t i = 0; i < taps_.size(); ++i) {
        if (taps_[i].invalid || !taps_[i].pendingNotice) continue;
        const EventType notice = *taps_[i].pendingNotice;
        // Cleared before the call, so if the callback gets the tap disabled again, that new notice
        // is kept.
        taps_[i].pendingNotice.reset();
        const Tap tap = taps_[i]; // the callback may add or remove taps
        Event empty;
        // Keeps events injected by the callback in the queue and invalidated taps in the list, so
        // the index stays usable until the loop is done.
        ++depth_;
        tap.callback(EventTapProxy{static_cast<std::uint64_t>(tap.order)}, notice, empty, tap.userInfo);
        --depth_;
    }
    drainSessionQueue();
}

bool SimWindowServer::isTapReceiving(EventTapPort port) const {
    const Tap* tap = findTap(port.value);
    return tap && tap->onRunLoop && tap->enabled;
}

std::optional<EventTapProxy> SimWindowServer::proxyOf(EventTapPort port) const {
    const Tap* tap = findTap(port.value);
    if (!tap) return std::nullopt;
    return EventTapProxy{static_cast<std::uint64_t>(tap->order)};
}

std::size_t SimWindowServer::tapCount() const {
    return static_cast<std::size_t>(std::count_if(taps_.begin(), taps_.end(), [](const Tap& t) { return !t.invalid; }));
}

void SimWindowServer::removeInvalidTaps() {
    std::erase_if(taps_, [](const Tap& t) { return t.invalid; });
}

// Events

std::optional<ScrollEventForm> SimWindowServer::scrollEventForm(const Event& event) const {
    if (event.type != EventType::scrollWheel) return std::nullopt;
    return event.scroll;
}

EventSourceRef SimWindowServer::createPrivateEventSource() { return EventSourceRef{nextSource_++}; }

std::optional<Event> SimWindowServer::createKeyboardEvent(EventSourceRef, std::uint16_t keyCode, bool keyDown) {
    if (eventCreationFails_) return std::nullopt;
    Event event;
    // For a modifier keyDown makes no difference to the event: the direction has to be read from
    // the flags, which the caller must set.
    event.type = isModifierKey(keyCode) ? EventType::flagsChanged : keyDown ? EventType::keyDown : EventType::keyUp;
    event.keyCode = keyCode;
    event.timestamp = clock_.nanoseconds();
    // Needs at least one keyboard; the event takes the type of the first.
    event.keyboardType = keyboardTypes_.front();
    return event;
}

// Sends the event on from just behind the tap that the proxy stands for, at once and even in the
// middle of a callback. With taps of order -1, 1 and 2, an event posted from 1 reaches only 2, so
// a tap does not see its own posts.
void SimWindowServer::tapPostEvent(EventTapProxy proxy, const Event& event) {
    ++depth_;
    // Orders can be negative; the proxy holds them as unsigned, and this cast restores the sign.
    runThroughTaps(event, static_cast<std::int64_t>(proxy.value));
    --depth_;
    drainSessionQueue();
}

// Only queued. It enters at the first tap when the queue is next drained, unlike tapPostEvent,
// which delivers directly.
void SimWindowServer::postToSession(const Event& event) { sessionQueue_.push_back(event); }

void SimWindowServer::deliverPostedEvents() { drainSessionQueue(); }

void SimWindowServer::inject(const Event& event) {
    // An event that arrives during a callback waits its turn, so the one under way finishes its
    // walk first.
    if (depth_ > 0) {
        sessionQueue_.push_back(event);
        return;
    }
    // What was posted before this event reaches the stream before it.
    drainSessionQueue();
    ++depth_;
    // The lowest possible position, so the walk starts with the first tap.
    runThroughTaps(event, std::numeric_limits<std::int64_t>::min());
    --depth_;
    drainSessionQueue();
}

void SimWindowServer::drainSessionQueue() {
    if (depth_ > 0) return;
    // Makes nested drains return early and nested injections join the queue, so this loop alone
    // empties it, in order.
    ++depth_;
    while (sessionQueueHead_ < sessionQueue_.size()) {
        // Copied, because a callback may append to the queue and move its storage; the index stays
        // right as the queue grows.
        const Event next = sessionQueue_[sessionQueueHead_++];
        runThroughTaps(next, std::numeric_limits<std::int64_t>::min());
    }
    --depth_;
    sessionQueue_.clear();
    sessionQueueHead_ = 0;
    // No walk is under way at this point, so nothing still points into taps_.
    removeInvalidTaps();
}

void SimWindowServer::runThroughTaps(Event event, std::int64_t after) {
    std::int64_t position = after;
    for (;;) {
        // Taps may come and go while callbacks run, so find the next one afresh each time.
        const Tap* next = nullptr;
        for (const auto& tap : taps_) {
            if (tap.order > position) {
                next = &tap;
                break;
            }
        }
        if (!next) break;
        // Moved on before the check below; otherwise a tap that does not receive this event would
        // be found again forever.
        position = next->order;
        // Uses the event's current type, so a replacement made by an earlier tap decides which
        // later taps see it.
        if (!receives(*next, event.type)) continue;
        // Taken out before the call, because a callback that adds a tap may move taps_ and leave
        // next dangling.
        const EventTapCallback callback = next->callback;
        void* const userInfo = next->userInfo;
        const EventTapProxy proxy{static_cast<std::uint64_t>(position)};
        if (next->options == EventTapOptions::listenOnly) {
            // A listening tap gets a copy and its result is ignored, so it can neither change nor
            // drop the event.
            Event copy = event;
            callback(proxy, event.type, copy, userInfo);
            continue;
        }
        std::optional<Event> result = callback(proxy, event.type, event, userInfo);
        // The tap dropped the event: neither later taps nor the applications see it.
        if (!result) return;
        event = *result;
    }
    reachApplications(event);
}

void SimWindowServer::reachApplications(const Event& event) {
    delivered_.push_back(event);
    // A code outside the table is recorded as delivered but has no key state.
    if (event.keyCode >= applicationDown_.size()) return;
    switch (event.type) {
    case EventType::keyDown: applicationDown_[event.keyCode] = true; break;
    case EventType::keyUp: applicationDown_[event.keyCode] = false; break;
    case EventType::flagsChanged:
        // Caps Lock has no modifier bits, so it never appears as a key down here.
        if (modifierBits(event.keyCode) != 0)
            applicationDown_[event.keyCode] = modifierShownDown(event.keyCode, event.flags);
        break;
    default: break;
    }
}

// The keys applications believe to be down, judged from delivered events and listed in ascending
// order. A dropped key-up leaves its key in this list, though hidKeyState goes by the HID system
// instead.
std::vector<std::uint16_t> SimWindowServer::keysDownAtApplication() const {
    std::vector<std::uint16_t> codes;
    for (std::size_t code = 0; code < applicationDown_.size(); ++code)
        if (applicationDown_[code]) codes.push_back(static_cast<std::uint16_t>(code));
    return codes;
}

bool SimWindowServer::hidKeyState(std::uint16_t keyCode) const { return hidSystem_->isKeyDown(keyCode); }

std::uint64_t SimWindowServer::hidFlagsState() const { return modifierFlags(); }

} // namespace lorvo
