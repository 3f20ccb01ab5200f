// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lorvo {

// What the problem report says of the machine.
namespace SystemDescription {

// The running kernel's release (uname -r); empty when it cannot be told.
std::string kernelRelease();

// The distribution's name and version as os-release gives it in PRETTY_NAME,
// and the kernel's release: "Debian GNU/Linux 12 (bookworm), kernel
// 6.1.0-18-amd64". Either is left out when unknown; "unknown" when both are.
std::string operatingSystemVersion(const std::filesystem::path& osRelease = "/etc/os-release",
                                   std::string_view kernel = kernelRelease());
// The value of one os-release line's assignment, its quoting undone.
std::string osReleaseValue(std::string_view assigned);

// The machine's model from the firmware ("ThinkPad X1 Carbon Gen 9"); empty
// when it cannot be read.
std::string machineModel(const std::filesystem::path& productName = "/sys/class/dmi/id/product_name");

} // namespace SystemDescription

} // namespace lorvo
