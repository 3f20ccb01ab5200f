// SPDX-License-Identifier: MIT
#include "storage/ProfileStoreError.h"

namespace lorvo {
namespace {

// Gives each store error case its fixed message, which the constructor passes to the base class
// while it keeps the case for kind() and comparison.
const char* messageOf(ProfileStoreError::Case kind) {
    switch (kind) {
    case ProfileStoreError::Case::invalidSnapshot: return "The profile data is incomplete or invalid.";
    case ProfileStoreError::Case::unableToSave: return "Lorvo could not save the profile.";
    }
    return "";
}

} // namespace

ProfileStoreError::ProfileStoreError(Case kind) : Error(messageOf(kind)), case_(kind) {}

} // namespace lorvo
