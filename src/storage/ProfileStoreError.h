// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <cstddef>
#include <functional>

namespace lorvo {

// Why a store refused a library; `what()` is the message shown to the user.
class ProfileStoreError : public Error {
public:
    enum class Case { invalidSnapshot, unableToSave };

    // "The profile data is incomplete or invalid."
    static ProfileStoreError invalidSnapshot() { return ProfileStoreError(Case::invalidSnapshot); }
    // "Lorvo could not save the profile."
    static ProfileStoreError unableToSave() { return ProfileStoreError(Case::unableToSave); }

    Case kind() const { return case_; }

    friend bool operator==(const ProfileStoreError& a, const ProfileStoreError& b) { return a.case_ == b.case_; }

private:
    explicit ProfileStoreError(Case kind);

    Case case_;
};

} // namespace lorvo

template <> struct std::hash<lorvo::ProfileStoreError> {
    std::size_t operator()(const lorvo::ProfileStoreError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
