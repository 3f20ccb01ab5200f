// SPDX-License-Identifier: MIT
#include "platform/sim/SimPasteboard.h"

namespace lorvo {

// Keeps one text per type in a map and logs calls in order. Clearing empties the map and raises
// the change count, while `setString` only adds or replaces a type, so other types stay unless
// cleared first.
std::int64_t SimPasteboard::clearContents() {
    calls_.emplace_back("clear");
    contents_.clear();
    return ++changeCount_;
}

bool SimPasteboard::setString(std::string_view text, std::string_view type) {
    calls_.push_back("set " + std::string(type));
    // The call is already logged, so a refused write shows in `calls` while the contents stay
    // unchanged.
    if (refusesWrites_) return false;
    contents_.insert_or_assign(std::string(type), std::string(text));
    return true;
}

std::optional<std::string> SimPasteboard::string(std::string_view type) const {
    const auto found = contents_.find(type);
    if (found == contents_.end()) return std::nullopt;
    return found->second;
}

// Raises the count once and leaves `calls_` alone, so the log holds only calls made through the
// pasteboard interface.
void SimPasteboard::writeFromElsewhere(std::string_view text, std::string_view type) {
    contents_.clear();
    ++changeCount_;
    contents_.insert_or_assign(std::string(type), std::string(text));
}

} // namespace lorvo
