// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

#include <array>
#include <string_view>

namespace lorvo {

// Why a profile is the one in force. Only the user's own choice exists.
enum class ProfileSelectionReason { manual };

template <> struct RawEnumTraits<ProfileSelectionReason> {
    static constexpr std::string_view typeName = "ProfileSelectionReason";
    static constexpr std::array<std::string_view, 1> rawValues{"manual"};
};

} // namespace lorvo
