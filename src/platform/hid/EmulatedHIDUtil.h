// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace lorvo {

// The HID property tool, emulated in process for the commands the application
// uses:
//   property --get <key>    prints the property's value in the text
//                           property-list form, or "(null)" when it is not set;
//   property --set <JSON>   sets every property of the JSON object; text that
//                           is not a JSON object, or a "UserKeyMapping" that is
//                           not a list of objects, is refused with status 1.
// The user key mapping lives in the shared HIDUserKeyMapping, which
// the HID layer (evdev, or the simulated one) obeys. Tests can make the tool fail in every way the
// application has to survive.
class EmulatedHIDUtil final : public EmulatedTool {
public:
    static constexpr std::string_view executablePath = "/usr/bin/hidutil";
    static constexpr std::string_view userKeyMappingKey = "UserKeyMapping";

    // A HID service row of the table form.
    struct TableService {
        std::uint64_t registryID = 0;
        // The text shown for this service; none shows the current value.
        std::optional<std::string> value;
    };

    explicit EmulatedHIDUtil(std::shared_ptr<HIDUserKeyMapping> mapping);

    // Faults; each stays until it is set back (0, false, none, no services).
    // A non-zero status makes a get print nothing, or a set change nothing,
    // and exit with it.
    void setGetExitStatus(int status);
    void setSetExitStatus(int status);
    // A set exits with 0 and changes nothing.
    void setIgnoresWrites(bool ignores);
    // A get prints this text in place of the value.
    void setOutput(std::optional<std::string> output);
    // A get prints the table form with one row per service.
    void setTable(std::vector<TableService> services);

    ToolResult run(std::span<const std::string> arguments) override;

    // The text property-list form the tool prints for a value.
    static std::string describe(const Json& value);

private:
    ToolResult get(const std::string& key) const;
    ToolResult set(const std::string& text);
    std::string valueText(const std::string& key) const;

    std::shared_ptr<HIDUserKeyMapping> mapping_;
    mutable std::mutex mutex_;
    int getExitStatus_ = 0;
    int setExitStatus_ = 0;
    bool ignoresWrites_ = false;
    std::optional<std::string> output_;
    std::vector<TableService> table_;
    std::map<std::string, Json> otherProperties_;
};

} // namespace lorvo
