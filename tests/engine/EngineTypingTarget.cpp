// SPDX-License-Identifier: MIT
#include "EngineTypingTarget.h"

#include "model/KeyCatalog.h"

#include <algorithm>

namespace lorvo::testing {
namespace {

// Plays a keyboard, the engine's owner and an application around one layer engine, and tracks
// which keys the application would see as down. A press or release first changes held_, then
// handle() builds the event from that state, so the order matters for its flags. Engine callbacks
// only append to emitted_; postEmitted() then passes those keys to deliver(), which updates
// applicationDown_. What the engine's disposition leaves of the original event is delivered after
// them.
constexpr std::uint16_t capsLockCode = 57;
constexpr std::uint16_t f18Code = 79;
constexpr std::uint16_t functionCode = 63;
// What the monitor keeps of the physical flags: the modifiers and their sides.
constexpr EventFlags physicalModifierMask{0x9E207F};

struct ModifierBits {
    std::uint16_t code;
    EventFlags device;       // this side
    EventFlags familyDevice; // both sides
    EventFlags family;
};
// Each familyDevice is the union of the two sides, for example 0x8 | 0x10 = 0x18 for codes 55 and
// 54. Code 63 has no side bits, only a family bit.
constexpr std::array<ModifierBits, 9> modifierBits{{
    {55, EventFlags{0x8}, EventFlags{0x18}, EventFlags{0x100000}},
    {54, EventFlags{0x10}, EventFlags{0x18}, EventFlags{0x100000}},
    {58, EventFlags{0x20}, EventFlags{0x60}, EventFlags{0x80000}},
    {61, EventFlags{0x40}, EventFlags{0x60}, EventFlags{0x80000}},
    {59, EventFlags{0x1}, EventFlags{0x2001}, EventFlags{0x40000}},
    {62, EventFlags{0x2000}, EventFlags{0x2001}, EventFlags{0x40000}},
    {56, EventFlags{0x2}, EventFlags{0x6}, EventFlags{0x20000}},
    {60, EventFlags{0x4}, EventFlags{0x6}, EventFlags{0x20000}},
    {63, EventFlags{}, EventFlags{}, EventFlags{0x800000}},
}};

// Returns null for ordinary keys and also for Caps Lock, which has no row here, so callers treat
// that key separately. The pointer refers to the static table and stays valid.
const ModifierBits* modifier(std::uint16_t code) {
    const auto found = std::find_if(modifierBits.begin(), modifierBits.end(),
                                    [code](const ModifierBits& bits) { return bits.code == code; });
    return found == modifierBits.end() ? nullptr : &*found;
}

// Whether an application reading a flags-changed event of this modifier key takes it as down.
bool shownDown(const ModifierBits& bits, EventFlags flags) {
    if (bits.code == functionCode) return flags.intersects(bits.family);
    // Side bits outrank the family bit. With 54 still held, releasing 55 gives flags 0x100010:
    // they meet 0x18 but not 0x8, so 55 reads as up although the family bit is set.
    if (flags.intersects(bits.familyDevice)) return flags.intersects(bits.device);
    // Without side bits the two keys of a pair can't be told apart, so the family bit decides for
    // either.
    return flags.intersects(bits.family);
}

} // namespace

// Computed afresh from held_ and the lock state. Delivered codes count, so Caps Lock arriving as
// F18 adds no flag, while holding 55 adds 0x100008.
EventFlags EngineTypingTarget::physicalFlags() const {
    EventFlags flags = capsLockOn_ ? EventFlags::capsLock : EventFlags{};
    for (const HeldKey& key : held_) {
        if (const ModifierBits* bits = modifier(key.deliveredCode)) flags |= bits->device | bits->family;
    }
    return flags;
}

// The engine is reset before the new profile goes in, so keys emitted under the old one are
// released first. held_ survives, as a reload does not lift fingers.
void EngineTypingTarget::load(const Profile& profile) {
    releaseAll();
    engine_.load(profile);
    remapInstalled_ = profile.requiresCapsLockRemap();
    engine_.isCapsLockRemapped = remapInstalled_;
}

void EngineTypingTarget::press(std::uint16_t physicalCode) {
    const std::uint16_t code = physicalCode == capsLockCode && remapInstalled_ ? f18Code : physicalCode;
    // Recorded before the event is built, so a modifier's own press already carries its flag. The
    // delivered code is stored because the remap may change before the release.
    held_.push_back({physicalCode, code});
    if (code == capsLockCode) {
        // Switched first, so the event shows the new lock state.
        capsLockOn_ = !capsLockOn_;
        handle(KeyEventKind::flagsChanged, code);
    } else {
        handle(modifier(code) ? KeyEventKind::flagsChanged : KeyEventKind::keyDown, code);
    }
}

void EngineTypingTarget::release(std::uint16_t physicalCode) {
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [physicalCode](const HeldKey& key) { return key.physicalCode == physicalCode; });
    // Releasing a key that is not held sends nothing.
    if (found == held_.end()) return;
    // Copied before the erase, which invalidates the iterator. Using the stored code means a press
    // sent as F18 is also released as F18, even if a load in between removed the remap.
    const std::uint16_t code = found->deliveredCode;
    held_.erase(found);
    // Caps Lock reports only its presses, which switch the lock.
    if (code == capsLockCode) return;
    handle(modifier(code) ? KeyEventKind::flagsChanged : KeyEventKind::keyUp, code);
}

void EngineTypingTarget::repeat(std::uint16_t physicalCode) {
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [physicalCode](const HeldKey& key) { return key.physicalCode == physicalCode; });
    // Only held ordinary keys repeat; modifiers and an unmapped Caps Lock send no repeats.
    if (found == held_.end() || modifier(found->deliveredCode) || found->deliveredCode == capsLockCode) return;
    handle(KeyEventKind::keyDown, found->deliveredCode, true);
}

void EngineTypingTarget::handle(KeyEventKind kind, std::uint16_t code, bool isAutorepeat) {
    KeyEvent event;
    event.kind = kind;
    event.keyCode = code;
    event.flags = physicalFlags();
    if (kind != KeyEventKind::flagsChanged) event.flags |= KeyCatalog::implicitFlags(code);
    event.isAutorepeat = isAutorepeat;
    event.timestamp = now_;
    const bool fnDown =
        std::any_of(held_.begin(), held_.end(), [](const HeldKey& key) { return key.deliveredCode == functionCode; });
    event.fnIsDown = fnDown;
    if (kind == KeyEventKind::flagsChanged && modifier(code)) {
        // held_ is already up to date here, so this is true for a press and false once the last
        // entry with that code is gone.
        event.modifierIsDown =
            std::any_of(held_.begin(), held_.end(), [code](const HeldKey& key) { return key.deliveredCode == code; });
    }

    const KeyEventDisposition disposition =
        engine_.handle(event, [this](const SyntheticKey& key) { emitted_.push_back(key); });
    // The monitor posts what the engine emitted before it lets the event go on.
    postEmitted();
    (void)engine_.takePendingActions();
    switch (disposition.kind()) {
    case KeyEventDisposition::Case::pass: deliver(kind, code, event.flags); break;
    case KeyEventDisposition::Case::rewrite:
        deliver(kind, disposition.asRewrite()->keyCode, disposition.asRewrite()->flags);
        break;
    case KeyEventDisposition::Case::replace: {
        const auto& replacement = *disposition.asReplace();
        // Only a flags change may be replaced, and only by a key down or key up. A breach is noted
        // for brokenRule(), and the replacement is still delivered so that the run goes on.
        if (kind != KeyEventKind::flagsChanged || replacement.kind == KeyEventKind::flagsChanged) {
            broken_ = "the engine replaced an event other than a flags change, or replaced it with one";
        }
        deliver(replacement.kind, replacement.keyCode, replacement.flags);
        break;
    }
    // Only the lock state flips; the application receives no event.
    case KeyEventDisposition::Case::toggleNativeCapsLock: capsLockOn_ = !capsLockOn_; break;
    case KeyEventDisposition::Case::drop: break;
    }
}

void EngineTypingTarget::postEmitted() {
    for (const SyntheticKey& key : emitted_) {
        deliver(key.isKeyDown ? KeyEventKind::keyDown : KeyEventKind::keyUp, key.keyCode, key.flags);
    }
    emitted_.clear();
}

void EngineTypingTarget::deliver(KeyEventKind kind, std::uint16_t code, EventFlags flags) {
    // Codes from 128 up have no slot in applicationDown_ and are ignored.
    if (code >= applicationDown_.size()) return;
    switch (kind) {
    case KeyEventKind::keyDown: applicationDown_[code] = true; break;
    case KeyEventKind::keyUp: applicationDown_[code] = false; break;
    case KeyEventKind::flagsChanged:
        // A flags change does not say down or up, so the state is read from the flags. Codes
        // without a table row, such as Caps Lock, change nothing.
        if (const ModifierBits* bits = modifier(code)) applicationDown_[code] = shownDown(*bits, flags);
        break;
    }
}

// Resets the engine and delivers the keys it emits in doing so. Physical keys stay in held_, so
// their later releases still reach the engine.
void EngineTypingTarget::releaseAll() {
    engine_.reset(false, {}, [this](const SyntheticKey& key) { emitted_.push_back(key); });
    postEmitted();
}

void EngineTypingTarget::setApplication(const std::optional<std::string>& bundleIdentifier) {
    engine_.setApplication(bundleIdentifier ? std::optional<std::string_view>(*bundleIdentifier) : std::nullopt);
}

void EngineTypingTarget::setEnabled(bool enabled) {
    if (engine_.isEnabled == enabled) return;
    // The reset comes while the engine is still enabled, and its emitted keys are delivered before
    // the switch.
    if (!enabled) releaseAll();
    engine_.isEnabled = enabled;
}

void EngineTypingTarget::focusChange() {
    // Unlike releaseAll(), this tells the engine which modifiers are physically down. The mask is
    // the union of the table's side and family bits, 0x207F | 0x9E0000.
    engine_.reset(true, physicalFlags() & physicalModifierMask,
                  [this](const SyntheticKey& key) { emitted_.push_back(key); });
    postEmitted();
}

void EngineTypingTarget::swipe(std::string_view direction) {
    const auto assignments = engine_.activeGestureAssignments();
    // With no gestures assigned the engine is not called at all; with some assigned but none for
    // this direction, it is called with null.
    if (assignments.empty()) return;
    const auto found = assignments.find(std::string(direction));
    engine_.performGesture(found == assignments.end() ? nullptr : &found->second, physicalFlags(),
                           [this](const SyntheticKey& key) { emitted_.push_back(key); });
    postEmitted();
    (void)engine_.takePendingActions();
}

std::vector<std::uint16_t> EngineTypingTarget::keysDownAtApplication() {
    std::vector<std::uint16_t> codes;
    for (std::size_t code = 0; code < applicationDown_.size(); ++code) {
        if (applicationDown_[code]) codes.push_back(static_cast<std::uint16_t>(code));
    }
    return codes;
}

// Gathers every leftover into one message instead of stopping at the first, so a failure shows the
// whole state. Two held keys add " 2 held keys;", and nullopt means nothing is left.
std::optional<std::string> EngineTypingTarget::stillActive() {
    std::string what;
    if (!engine_.held().empty()) what += " " + std::to_string(engine_.held().size()) + " held keys;";
    if (!engine_.suppressedUntilRelease().empty()) what += " keys suppressed until released;";
    if (!engine_.activeLayerStates().empty()) what += " triggered layers active;";
    if (!engine_.modifierKeysDown().empty()) what += " modifier keys believed down;";
    if (!engine_.isIdle()) what += " the engine is not idle;";
    if (what.empty()) return std::nullopt;
    return what;
}

// Reading clears the message, so a breach is reported once. If several occur between reads, the
// last one is kept.
std::optional<std::string> EngineTypingTarget::brokenRule() { return std::exchange(broken_, std::nullopt); }

} // namespace lorvo::testing
