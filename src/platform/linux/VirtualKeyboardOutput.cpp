#include "platform/linux/VirtualKeyboardOutput.h"

#include "model/KeyCatalog.h"
#include "platform/linux/EvdevKeyCodes.h"
#include "platform/linux/SidedModifiers.h"

namespace lorvo {

void VirtualKeyboardOutput::setDevice(VirtualKeyboard* device) {
    device_ = device;
    down_.reset();
    count_ = 0;
    failed_ = false;
    grabs_.setVirtualKeyboard(device ? device->fd() : -1);
}

void VirtualKeyboardOutput::append(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    // Two entries at a time (an event and its report) always fit after a flush.
    if (count_ + 2 > batch_.size()) flush();
    input_event& event = batch_[count_++];
    event = input_event{};
    event.type = type;
    event.code = code;
    event.value = value;
}

void VirtualKeyboardOutput::setDown(std::uint16_t evdevCode, bool down) {
    down_[evdevCode] = down;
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
    append(EV_KEY, evdevCode, value);
    append(EV_SYN, SYN_REPORT, 0);
    setDown(evdevCode, value != 0);
}

void VirtualKeyboardOutput::releaseModifiersOutside(EventFlags flags) {
    for (const SidedModifierKey& side : sidedModifierKeys) {
        if (flags.contains(side.family)) continue;
        if (const auto code = EvdevKeyCodes::evdevCode(side.keyCode)) writeKey(*code, 0);
    }
}

void VirtualKeyboardOutput::pressModifiersOf(EventFlags flags) {
    const auto& sides = sidedModifierKeys;
    for (const SidedModifierKey& side : sides) {
        if (!flags.contains(side.family)) continue;
        // One key of the family is enough; take the side the flags name, or the left one.
        bool held = false;
        const SidedModifierKey* pick = nullptr;
        for (const SidedModifierKey& member : sides) {
            if (member.family != side.family) continue;
            const auto code = EvdevKeyCodes::evdevCode(member.keyCode);
            if (code && isDown(*code)) held = true;
            if (!pick || (flags.contains(member.device) && !flags.contains(pick->device))) pick = &member;
        }
        if (held) continue;
        if (const auto code = EvdevKeyCodes::evdevCode(pick->keyCode)) writeKey(*code, 1);
    }
}

void VirtualKeyboardOutput::write(const Event& event) {
    if (!device_) return;
    const auto code = EvdevKeyCodes::evdevCode(event.keyCode);
    if (!code) return;
    const EventFlags flags{event.flags};
    switch (event.type) {
    case EventType::keyDown:
        releaseModifiersOutside(flags);
        pressModifiersOf(flags);
        writeKey(*code, event.autorepeat != 0 ? 2 : 1);
        break;
    case EventType::keyUp:
        // A release carries the flags of its press, and a modifier let go of
        // since then must stay up: a key-up only ever releases.
        releaseModifiersOutside(flags);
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
        append(EV_KEY, code, 0);
        append(EV_SYN, SYN_REPORT, 0);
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
