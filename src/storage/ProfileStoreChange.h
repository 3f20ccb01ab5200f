// SPDX-License-Identifier: MIT
#pragma once

#include "storage/ProfileStoreSnapshot.h"

namespace lorvo {

// What a store's observers are told after a commit that changed the profile
// list or the selection: the library before and after it.
struct ProfileStoreChange {
    ProfileStoreSnapshot previous;
    ProfileStoreSnapshot current;

    friend bool operator==(const ProfileStoreChange&, const ProfileStoreChange&) = default;
};

} // namespace lorvo
