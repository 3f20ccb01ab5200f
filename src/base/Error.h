#pragma once

#include <stdexcept>
#include <string>

namespace lorvo {

// The base of every typed error. `what()` is the text a user may be shown.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

} // namespace lorvo
