// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// A text as the pickers' searches compare it: decomposed (NFD), with its
// combining marks dropped and its letter case folded, so that "cafe" finds
// "Café" and "MAIL" finds "mail". Nothing is trimmed.
std::u16string foldedForSearch(std::string_view text);

// The names a search keeps: those that contain the search text, both folded.
// An empty search (no characters at all) keeps every name; one space is not
// empty and keeps the names with a space. Names are folded once, when they
// are set, so that each keystroke only compares.
class NameSearch {
public:
    void setNames(const std::vector<std::string_view>& names);
    std::size_t count() const { return folded_.size(); }

    // The positions of the names that match, in the names' order.
    std::vector<std::size_t> matches(std::string_view search) const;

private:
    std::vector<std::u16string> folded_;
};

} // namespace lorvo
