#include "model/EventFlags.h"

#include "model/TriggerKey.h"

namespace lorvo {
namespace {

struct Side {
    EventFlags device;
    EventFlags otherDevice;
    EventFlags family;
};

// The device bit of a sided modifier key, the other side's, and the family bit.
std::optional<Side> sideOf(TriggerKey::Case key) {
    using C = TriggerKey::Case;
    switch (key) {
    case C::leftCommand: return Side{EventFlags::leftCommand, EventFlags::rightCommand, EventFlags::command};
    case C::rightCommand: return Side{EventFlags::rightCommand, EventFlags::leftCommand, EventFlags::command};
    case C::leftOption: return Side{EventFlags::leftOption, EventFlags::rightOption, EventFlags::option};
    case C::rightOption: return Side{EventFlags::rightOption, EventFlags::leftOption, EventFlags::option};
    case C::leftControl: return Side{EventFlags::leftControl, EventFlags::rightControl, EventFlags::control};
    case C::rightControl: return Side{EventFlags::rightControl, EventFlags::leftControl, EventFlags::control};
    case C::leftShift: return Side{EventFlags::leftShift, EventFlags::rightShift, EventFlags::shift};
    case C::rightShift: return Side{EventFlags::rightShift, EventFlags::leftShift, EventFlags::shift};
    default: return std::nullopt;
    }
}

} // namespace

EventFlags EventFlags::removingModifierKey(std::uint16_t keyCode) const {
    const auto trigger = TriggerKey::fromModifierKeyCode(keyCode);
    if (!trigger) return *this;
    if (trigger->kind() == TriggerKey::Case::function) return subtracting(secondaryFn);
    const auto side = sideOf(trigger->kind());
    if (!side) return *this;
    EventFlags result = subtracting(side->device);
    // The other key of the family still held keeps the family bit.
    if (!result.intersects(side->otherDevice)) result = result.subtracting(side->family);
    return result;
}

} // namespace lorvo
