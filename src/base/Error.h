// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace lorvo {

// The base of every typed error. `message()` is the text a user may be shown,
// whole: `what()` gives the same text but ends at the first NUL that a stored
// value may have brought into it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

} // namespace lorvo
