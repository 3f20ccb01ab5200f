/*
 * Picks one of the two text parsers by the first characters after leading white space, then hands
 * that parser the whole text, unskipped.
 */
#include "engine/PropertyListReader.h"

namespace lorvo::PropertyListReader {

std::optional<PropertyList> read(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::string_view(" \t\r\n").find(text[start]) != std::string_view::npos) ++start;
    const std::string_view rest = text.substr(start);
    if (rest.starts_with("<?") || rest.starts_with("<!") || rest.starts_with("<plist")) return readXML(text);
    return readOpenStep(text);
}

} // namespace lorvo::PropertyListReader
