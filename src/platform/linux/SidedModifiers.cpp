#include "platform/linux/SidedModifiers.h"

#include "model/TriggerKey.h"

namespace lorvo {

const std::array<SidedModifier, 8>& sidedModifiers() {
    static const std::array<SidedModifier, 8> table = [] {
        constexpr EventFlags generic =
            EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;
        std::array<SidedModifier, 8> keys{};
        std::size_t count = 0;
        for (const TriggerKey::Case key : TriggerKey::modifierKeys()) {
            if (key == TriggerKey::Case::capsLock || key == TriggerKey::Case::function) continue;
            const std::uint16_t code = TriggerKey::physicalKeyCode(key);
            // Taken off flags holding only generic bits, a key takes its family
            // bit; taken off flags holding everything, only its device bit.
            keys[count++] = {code, EventFlags{generic.rawValue ^ generic.removingModifierKey(code).rawValue},
                             EventFlags{allModifierBits.rawValue ^ allModifierBits.removingModifierKey(code).rawValue}};
        }
        return keys;
    }();
    return table;
}

} // namespace lorvo
