#pragma once

#include "platform/Accessibility.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace lorvo {

// Trust on Linux: this user can read the event device of every keyboard and
// write the uinput device, which is what remapping needs and what the opt-in
// udev rule of the help page grants. Keyboards are found in sysfs, as udev
// finds them: event devices whose key capabilities hold Escape, the digits
// and the first letter rows (key codes 1 to 31), apart from our own virtual
// keyboard, which is never read.
class InputDeviceAccess final : public Accessibility {
public:
    struct Paths {
        std::filesystem::path inputClass = "/sys/class/input";
        std::filesystem::path inputDevices = "/dev/input";
        std::filesystem::path uinput = "/dev/uinput";
    };
    // Whether this process may open `file` for reading (R_OK) or writing (W_OK).
    using AccessTest = std::function<bool(const std::filesystem::path& file, int mode)>;

    InputDeviceAccess();
    explicit InputDeviceAccess(Paths paths, AccessTest canAccess = {});

    bool isProcessTrusted() const override;

    // The device nodes of the keyboards attached now.
    std::vector<std::filesystem::path> keyboardDevices() const;
    // Whether a sysfs key-capability text ("120013 0 ... fffffffffffffffe")
    // describes a keyboard.
    static bool isKeyboardCapability(std::string_view keyBits);

private:
    Paths paths_;
    AccessTest canAccess_;
};

} // namespace lorvo
