// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

namespace lorvo {

// History data is present but cannot be read. It has no message of its own:
// whoever shows it chooses the text.
class ProfileHistoryError : public Error {
public:
    enum class Case { unreadable };

    static ProfileHistoryError unreadable() { return ProfileHistoryError(); }

    Case kind() const { return Case::unreadable; }

    friend bool operator==(const ProfileHistoryError&, const ProfileHistoryError&) { return true; }

private:
    ProfileHistoryError() : Error("") {}
};

} // namespace lorvo
