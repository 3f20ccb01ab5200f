// SPDX-License-Identifier: MIT
#include "shell/HelpPages.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

// Checks the help page's address at both ends, leaving the installation folder between them open,
// and that repeated calls return the same string object.
TEST(HelpPages, InputAccessSettingsOpenTheShippedHelpPage) {
    const std::string& url = HelpPages::inputAccessAddress();
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_TRUE(url.ends_with("/share/lorvo/help/input-access.html")) << url;
    EXPECT_EQ(&url, &HelpPages::inputAccessAddress()) << "computed once";
}

} // namespace
} // namespace lorvo
