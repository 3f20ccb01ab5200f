// SPDX-License-Identifier: MIT
#include "plist/PropertyListReader.h"

namespace lorvo::PropertyListReader {

std::optional<PropertyList> read(std::string_view bytes) {
    if (bytes.starts_with("bplist")) return readBinary(bytes);
    std::size_t start = 0;
    while (start < bytes.size() && std::string_view(" \t\r\n").find(bytes[start]) != std::string_view::npos) ++start;
    const std::string_view rest = bytes.substr(start);
    // The blanks are skipped only to choose a form; the reader gets all the bytes. A '<' alone
    // does not mean XML, since "<0a1b>" is data in the old text form.
    if (rest.starts_with("<?") || rest.starts_with("<!") || rest.starts_with("<plist")) return readXML(bytes);
    return readOpenStep(bytes);
}

} // namespace lorvo::PropertyListReader
