// SPDX-License-Identifier: MIT
#include "editor/LayerNameFieldLook.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

TEST(LayerNameFieldLook, FillsAndShowsThePencilOnlyWhereEditingIsPossible) {
    using Look = LayerNameFieldLook;
    // The second argument decides whether the others count: the same last argument that sets two
    // flags for Nav sets none for Base below.
    EXPECT_EQ(Look::of("Nav", true, false, false), (Look{"Nav", false, false, false}));
    EXPECT_EQ(Look::of("Nav", true, false, true), (Look{"Nav", false, true, true}));
    EXPECT_EQ(Look::of("Nav", true, true, false), (Look{"Nav", false, false, true}));
    EXPECT_EQ(Look::of("Base", false, false, true), (Look{"Base", false, false, false})) << "fixed name: no hover look";
    // An empty name is swapped for the prompt, and the flag beside it tells that prompt from a
    // typed name.
    EXPECT_EQ(Look::of("", true, false, false), (Look{"Name this layer", true, false, false}));
    EXPECT_FALSE(Look::beginsEditing(false));
    EXPECT_TRUE(Look::beginsEditing(true));
}

} // namespace
} // namespace lorvo
