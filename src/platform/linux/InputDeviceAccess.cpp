// SPDX-License-Identifier: MIT
#include "platform/linux/InputDeviceAccess.h"

#include "platform/linux/FileIO.h"
#include "platform/linux/InputKernel.h"

#include <algorithm>
#include <charconv>
#include <unistd.h>

namespace lorvo {

InputDeviceAccess::InputDeviceAccess(OpenKeyboards openKeyboards)
    : InputDeviceAccess(Paths{}, std::move(openKeyboards)) {}

InputDeviceAccess::InputDeviceAccess(Paths paths, OpenKeyboards openKeyboards, AccessTest canAccess)
    : paths_(std::move(paths)), openKeyboards_(std::move(openKeyboards)), canAccess_(std::move(canAccess)) {
    if (!canAccess_) {
        canAccess_ = [](const std::filesystem::path& file, int mode) { return ::access(file.c_str(), mode) == 0; };
    }
}

bool InputDeviceAccess::isKeyboardCapability(std::string_view keyBits) {
    // Words of the bit map, most significant first; key codes 0 to 63 are in the last one.
    while (!keyBits.empty() && (keyBits.back() == '\n' || keyBits.back() == ' ')) keyBits.remove_suffix(1);
    const std::size_t space = keyBits.rfind(' ');
    const std::string_view last = space == std::string_view::npos ? keyBits : keyBits.substr(space + 1);
    unsigned long long word = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), word, 16);
    if (error != std::errc{} || end != last.data() + last.size() || last.empty()) return false;
    constexpr unsigned long long firstKeys = 0xFFFFFFFEull;
    return (word & firstKeys) == firstKeys;
}

std::vector<std::filesystem::path> InputDeviceAccess::keyboardDevices() const {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(paths_.inputClass, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with("event")) continue;
        const auto bits = readFile(entry->path() / "device" / "capabilities" / "key");
        if (!bits || !isKeyboardCapability(*bits)) continue;
        // Our own virtual keyboard types what the tap lets through and is never
        // read, so whether it is readable says nothing about trust.
        if (auto deviceName = readFile(entry->path() / "device" / "name")) {
            while (!deviceName->empty() && deviceName->back() == '\n') deviceName->pop_back();
            if (*deviceName == InputKernel::virtualKeyboardName) continue;
        }
        devices.push_back(paths_.inputDevices / name);
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

bool InputDeviceAccess::isProcessTrusted() const {
    if (!canAccess_(paths_.uinput, W_OK)) return false;
    const auto readable = [&](const std::filesystem::path& device) { return canAccess_(device, R_OK); };
    if (const auto open = openKeyboards_ ? openKeyboards_() : std::vector<std::string>{}; !open.empty())
        return std::all_of(open.begin(), open.end(), readable);
    const auto keyboards = keyboardDevices();
    return keyboards.empty() || std::any_of(keyboards.begin(), keyboards.end(), readable);
}

} // namespace lorvo
