// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Accessibility.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lorvo {

// Trust on Linux: what the tap needs, which the opt-in udev rule of the help
// page grants. This user can write the uinput device and still read every
// keyboard the tap has open; while it has none open, at least one keyboard
// attached is readable (or none is attached). A keyboard attached later that
// cannot be read is skipped by the tap and never takes trust away.
// Keyboards are found in sysfs, as udev finds them: event devices whose key
// capabilities hold Escape, the digits and the first letter rows (key codes 1
// to 31), apart from our own virtual keyboard, which is never read.
class InputDeviceAccess final : public Accessibility {
public:
    struct Paths {
        std::filesystem::path inputClass = "/sys/class/input";
        std::filesystem::path inputDevices = "/dev/input";
        std::filesystem::path uinput = "/dev/uinput";
    };
    // Whether this process may open `file` for reading (R_OK) or writing (W_OK).
    using AccessTest = std::function<bool(const std::filesystem::path& file, int mode)>;
    // The device nodes of the keyboards the tap has open now.
    using OpenKeyboards = std::function<std::vector<std::string>()>;

    explicit InputDeviceAccess(OpenKeyboards openKeyboards = {});
    InputDeviceAccess(Paths paths, OpenKeyboards openKeyboards, AccessTest canAccess = {});

    bool isProcessTrusted() const override;

    // The device nodes of the keyboards attached now.
    std::vector<std::filesystem::path> keyboardDevices() const;
    // Whether a sysfs key-capability text ("120013 0 ... fffffffffffffffe")
    // describes a keyboard.
    static bool isKeyboardCapability(std::string_view keyBits);

private:
    Paths paths_;
    OpenKeyboards openKeyboards_;
    AccessTest canAccess_;
};

} // namespace lorvo
