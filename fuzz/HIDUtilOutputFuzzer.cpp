// SPDX-License-Identifier: MIT
// The HID property tool's output: any bytes give a result without fault, and a
// single value reads the same when the tool shows it as the only row of a table.
#include "FuzzCheck.h"

#include "engine/HIDUtilOutputParser.h"

#include "base/UTF8.h"
#include "base/UnicodeText.h"

#include <string>

using namespace lorvo;

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a line after the first might start a table row of its own, which
// would split the value when it is put in a table.
bool mayStartARow(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        if (at + 1 < text.size() && isHexDigit(text[at + 1])) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view output = fuzz::text(data, size);
    const auto entries = parseHIDUtilOutput(output);

    if (!UTF8::isValid(output)) return 0;
    const std::string_view value = UnicodeText::trimmingWhitespace(output);
    if (value.empty() || value.starts_with("RegistryID") || mayStartARow(value)) return 0;
    const std::string table =
        "RegistryID  PrimaryUsagePage  UserKeyMapping\n1000002a1  0x1  " + std::string(value) + "\n";
    fuzz::check(parseHIDUtilOutput(table) == entries, "a value read alone and as a table row differ", table);
    return 0;
}
