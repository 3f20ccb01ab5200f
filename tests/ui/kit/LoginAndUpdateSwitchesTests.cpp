// SPDX-License-Identifier: MIT
#include "ui/kit/LoginAndUpdateSwitches.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace lorvo::testing {
namespace {

// Passes whole feed addresses to `feedHost` and expects the host alone: leading blanks, user name,
// port, path and query are dropped, an IPv6 host keeps its brackets, and an address without a
// scheme gives an empty string.
TEST(UpdateFeedHost, IsTheHostOfTheFeedAddress) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://updates.lorvo.app/appcast.xml", "updates.lorvo.app"},
        {"  https://updates.lorvo.app", "updates.lorvo.app"},
        {"https://updates.lorvo.app:8443/feed?x=1", "updates.lorvo.app"},
        {"https://reader@updates.lorvo.app/feed", "updates.lorvo.app"},
        {"https://[2001:db8::1]:443/feed", "[2001:db8::1]"},
        {"updates.lorvo.app", ""},
    };
    for (const auto& [feed, host] : cases) EXPECT_EQ(LoginAndUpdateSwitches::feedHost(feed), host) << feed;
}

} // namespace
} // namespace lorvo::testing
