// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The application's own description, fixed when it is built (the entries a
// bundle's information list would hold). An absent entry is one the build
// did not set.
struct BundleInfo {
    // The application's identifier, "app.lorvo".
    std::optional<std::string> identifier;
    // The name shown to users, when it differs from "Lorvo".
    std::optional<std::string> displayName;
    // The version users see ("0.1.0") and the build number.
    std::optional<std::string> shortVersion;
    std::optional<std::string> version;
    // The address of the update feed; absent: the build configures none.
    std::optional<std::string> updateFeed;
    // Where problem reports are mailed.
    std::string supportAddress;
    // The address of the issue tracker, where users get help (the history
    // page links to it); empty: the build names none.
    std::string issueTracker;

    // The running application's.
    static const BundleInfo& main();

    // The identifier, or "app.lorvo" when there is none.
    std::string identifierOrDefault() const;
};

// The application's name for users: the display name, else "Lorvo".
std::string appDisplayName(const BundleInfo& bundle = BundleInfo::main());

} // namespace lorvo
