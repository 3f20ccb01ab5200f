// SPDX-License-Identifier: MIT
#include "platform/linux/VirtualKeyboardOutput.h"

#include "model/KeyCatalog.h"
#include "platform/linux/EvdevKeyCodes.h"
#include "platform/linux/SidedModifiers.h"

#include <bit>

namespace lorvo {

namespace {

// The four families as a set of bits: Shift 1, Control 2, Option 4, Command 8,
// as the family bits of the flags read from Shift's bit up.
constexpr unsigned familyShift = 17;
constexpr std::uint64_t familyBits = EventFlags::shift.rawValue | EventFlags::control.rawValue |
                                     EventFlags::option.rawValue | EventFlags::command.rawValue;
static_assert(familyBits >> familyShift == 0xF);

constexpr unsigned familiesOf(EventFlags flags) {
    return static_cast<unsigned>((flags.rawValue & familyBits) >> familyShift);
}

// For a set of families, the modifier keys (bits as in sidedModifierKeys) that belong to them.
constexpr auto membersOf = [] {
    std::array<std::uint8_t, 16> members{};
    for (unsigned families = 0; families < 16; ++families)
        for (std::size_t i = 0; i < sidedModifierKeys.size(); ++i)
            if (familiesOf(sidedModifierKeys[i].family) & families) members[families] |= std::uint8_t(1u << i);
    return members;
}();

// The families with a key among a set of modifier keys.
constexpr auto familiesWith = [] {
    std::array<std::uint8_t, 256> families{};
    for (unsigned keys = 0; keys < 256; ++keys)
        for (std::size_t i = 0; i < sidedModifierKeys.size(); ++i)
            if (keys & (1u << i)) families[keys] |= static_cast<std::uint8_t>(familiesOf(sidedModifierKeys[i].family));
    return families;
}();

} // namespace

VirtualKeyboardOutput::VirtualKeyboardOutput(InputGrabs& grabs) : grabs_(grabs) {
    for (std::size_t i = 0; i < sidedModifierKeys.size(); ++i) {
        const std::uint16_t code = EvdevKeyCodes::evdevCode(sidedModifierKeys[i].keyCode).value_or(KEY_RESERVED);
        modifierCodes_[i] = code;
        if (code < modifierSlot_.size()) modifierSlot_[code] = static_cast<std::uint8_t>(i + 1);
    }
}

void VirtualKeyboardOutput::setDevice(VirtualKeyboard* device) {
    device_ = device;
    down_.reset();
    modifiersDown_ = 0;
    count_ = 0;
    failed_ = false;
    grabs_.setVirtualKeyboard(device ? device->fd() : -1);
}

void VirtualKeyboardOutput::append(std::uint16_t code, std::int32_t value) {
    // The key and its report go out in the same write.
    if (count_ + 2 > batch_.size()) flush();
    input_event& key = batch_[count_++];
    key = input_event{};
    key.type = EV_KEY;
    key.code = code;
    key.value = value;
    input_event& report = batch_[count_++];
    report = input_event{};
    report.type = EV_SYN;
    report.code = SYN_REPORT;
}

void VirtualKeyboardOutput::setDown(std::uint16_t evdevCode, bool down) {
    down_[evdevCode] = down;
    if (evdevCode < modifierSlot_.size() && modifierSlot_[evdevCode] != 0) {
        const auto bit = static_cast<std::uint8_t>(1u << (modifierSlot_[evdevCode] - 1));
        modifiersDown_ =
            down ? static_cast<std::uint8_t>(modifiersDown_ | bit) : static_cast<std::uint8_t>(modifiersDown_ & ~bit);
    }
    grabs_.keyChanged(evdevCode, down);
}

void VirtualKeyboardOutput::writeKey(std::uint16_t evdevCode, std::int32_t value) {
    if (!device_ || evdevCode >= KEY_CNT) return;
    const bool down = down_[evdevCode];
    if (value == 0) {
        if (!down) return;
    } else {
        if (releasesOnly_) return;
        // A repeat of a key the keyboard does not hold presses it; a press of
        // a key it holds already would be dropped by the kernel.
        if (value == 2 && !down) value = 1;
        if (value == 1 && down) return;
    }
    append(evdevCode, value);
    setDown(evdevCode, value != 0);
}

void VirtualKeyboardOutput::releaseModifiersOutside(EventFlags flags) {
    // In the order of sidedModifierKeys: Command, Option, Control, Shift, left before right.
    for (unsigned keys = modifiersDown_ & ~membersOf[familiesOf(flags)] & 0xFFu; keys != 0; keys &= keys - 1)
        writeKey(modifierCodes_[static_cast<std::size_t>(std::countr_zero(keys))], 0);
}

void VirtualKeyboardOutput::pressModifiersOf(EventFlags flags) {
    // One key of each family the flags want and none holds is enough; the
    // side the flags name, or the left one. Family by family, as sidedModifierKeys has them.
    const unsigned missing = familiesOf(flags) & ~familiesWith[modifiersDown_];
    if (missing == 0) return;
    for (std::size_t left = 0; left < sidedModifierKeys.size(); left += 2) {
        const SidedModifierKey& leftKey = sidedModifierKeys[left];
        if (!(missing & familiesOf(leftKey.family))) continue;
        const bool right = flags.contains(leftKey.sibling) && !flags.contains(leftKey.device);
        writeKey(modifierCodes_[left + (right ? 1 : 0)], 1);
    }
}

void VirtualKeyboardOutput::write(const Event& event) {
    if (!device_) return;
    const auto code = EvdevKeyCodes::evdevCode(event.keyCode);
    if (!code) return;
    const EventFlags flags{event.flags};
    // Nothing down and nothing wanted, as for most keys: the modifiers are in line already.
    const bool modifiersInPlay = (modifiersDown_ | familiesOf(flags)) != 0;
    switch (event.type) {
    case EventType::keyDown:
        if (modifiersInPlay) {
            releaseModifiersOutside(flags);
            pressModifiersOf(flags);
        }
        writeKey(*code, event.autorepeat != 0 ? 2 : 1);
        break;
    case EventType::keyUp:
        // A release carries the flags of its press, and a modifier let go of
        // since then must stay up: a key-up only ever releases.
        if (modifiersInPlay) releaseModifiersOutside(flags);
        writeKey(*code, 0);
        break;
    case EventType::flagsChanged:
        // Caps Lock reports its presses only; its release follows the physical key.
        if (event.keyCode == KeyCatalog::capsLockCode) {
            writeKey(*code, 1);
        } else if (isModifierKey(event.keyCode) && modifierShownDown(event.keyCode, flags)) {
            writeKey(*code, 1);
        } else if (isModifierKey(event.keyCode)) {
            // A modifier let go of is a key-up as well: what is still down
            // that the flags no longer name goes up with it (such as the
            // other side of its family, pressed for a key meanwhile).
            writeKey(*code, 0);
            releaseModifiersOutside(flags);
        }
        break;
    default: break;
    }
}

void VirtualKeyboardOutput::releaseAll() {
    for (std::uint16_t code = 0; code < KEY_CNT; ++code)
        if (down_[code]) writeKey(code, 0);
}

void VirtualKeyboardOutput::releaseAllAgain() {
    const auto wasDown = down_;
    for (std::uint16_t code = 0; code < KEY_CNT; ++code) {
        if (!wasDown[code]) continue;
        append(code, 0);
        setDown(code, false);
    }
}

bool VirtualKeyboardOutput::flush() {
    if (count_ == 0) return !failed_;
    const std::size_t count = count_;
    count_ = 0;
    if (!device_ || failed_) return false;
    if (!device_->write(std::span<const input_event>(batch_.data(), count))) failed_ = true;
    return !failed_;
}

} // namespace lorvo
