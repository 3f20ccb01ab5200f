#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lorvo {

// What the problem report says of the machine.
namespace SystemDescription {

// The operating system's name and version as os-release gives it in
// PRETTY_NAME ("Debian GNU/Linux 12 (bookworm)"); "Linux" when the file has none.
std::string operatingSystemVersion(const std::filesystem::path& osRelease = "/etc/os-release");
// The value of one os-release line's assignment, its quoting undone.
std::string osReleaseValue(std::string_view assigned);

// The machine's model from the firmware ("ThinkPad X1 Carbon Gen 9"); empty
// when it cannot be read.
std::string machineModel(const std::filesystem::path& productName = "/sys/class/dmi/id/product_name");

} // namespace SystemDescription

} // namespace lorvo
