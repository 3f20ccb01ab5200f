// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The help pages installed with the application, in share/lorvo/help/.
namespace lorvo::HelpPages {

inline constexpr std::string_view inputAccess = "help/input-access.html";
inline constexpr std::string_view sync = "help/sync.html";

// The file URL of `page` as installed with the application (or in the source
// tree of a build), with "#section" after it when one is named. Not found only
// in a broken installation: the installed place is then the best guess.
std::string address(std::string_view page, std::string_view section = {});

// The address that every "open settings" control of input access opens: the
// page that says how to grant it; computed once.
const std::string& inputAccessAddress();

} // namespace lorvo::HelpPages
