// SPDX-License-Identifier: MIT
#pragma once

#include "platform/linux/InputKernel.h"

namespace lorvo {

// The kernel's evdev devices and /dev/uinput, through libevdev.
class LibevdevKernel final : public InputKernel {
public:
    static constexpr std::string_view uinputPath = "/dev/uinput";

    std::expected<std::unique_ptr<InputDevice>, std::string> open(const std::string& devnode) override;
    std::expected<std::unique_ptr<VirtualKeyboard>, std::string> createVirtualKeyboard() override;
    bool mayCreateVirtualKeyboard() const override;
    std::uint64_t eventClockNow() const override;
};

} // namespace lorvo
